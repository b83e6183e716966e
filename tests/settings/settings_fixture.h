/*
 * Points XDG_CONFIG_HOME at a fresh folder before the test body and puts the earlier state back
 * afterwards, so a settings object belongs inside the body. Tests plant or inspect the settings
 * file as raw bytes, without going through the settings class.
 */
#pragma once
// A temporary settings folder (XDG_CONFIG_HOME) for the life of one test.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kemto::test {

class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        // qgetenv gives an empty array for an unset variable as well as an empty one; the flag
        // tells TearDown which to restore.
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    void TearDown() override
    {
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString iniPath() const { return QDir(dir_.path()).filePath(QStringLiteral("Conversion Kemto.ini")); }

    void writeIni(const QByteArray& text) const
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QByteArray readIni() const
    {
        QFile f(iniPath());
        // The marker tells an absent file from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir_;

private:
    QByteArray oldConfig_;
    bool hadConfig_ = false;
};

} // namespace kemto::test
