/*
 * Builds a private program directory for each test by copying the catalogue tables from the build
 * folder, then points the environment at it and at an empty settings folder. Windows must be
 * created after SetUp, since the variables change at its end.
 */
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QFile>

namespace kemto::test {

QString builtProgramDir() { return QStringLiteral(KEMTO_PROGRAM_DIR); }

void ProgramDirFixture::SetUp()
{
    prog_ = std::make_unique<QTemporaryDir>();
    config_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(prog_->isValid() && config_->isValid());
    const QDir built(builtProgramDir());
    // Both spellings are listed because file names may be case-sensitive; each copy keeps its
    // name.
    const QStringList tables = built.entryList({"*.dbf", "*.DBF"}, QDir::Files);
    ASSERT_FALSE(tables.isEmpty()) << "no catalogue tables in " << builtProgramDir().toStdString();
    for (const QString& t : tables)
        ASSERT_TRUE(QFile::copy(built.filePath(t), QDir(prog_->path()).filePath(t)));
    // Saved before the overwrite below, for TearDown to put back.
    oldHome_ = qgetenv("KEMTO_HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("KEMTO_HOME", prog_->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config_->path().toUtf8());
}

void ProgramDirFixture::TearDown()
{
    qputenv("KEMTO_HOME", oldHome_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
}

QString ProgramDirFixture::settingsFile() const
{
    return QDir(config_->path()).filePath(QStringLiteral("Conversion Kemto.ini"));
}

} // namespace kemto::test
