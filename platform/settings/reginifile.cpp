#include "platform/settings/reginifile.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace kemto::settings {

namespace {

QString groupKey(const QString& section, const QString& ident) { return section + QLatin1Char('/') + ident; }

// Why the settings file cannot be written, in the system's words. QSettings
// tells only that it could not, so the steps of its write are tried again
// on their own: the file opened for writing (its contents untouched), then
// a new file beside it written to the file's size and put on disk.
std::string writeProblem(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT)
        return std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
    QByteArray pattern = QFile::encodeName(QFileInfo(fileName).absolutePath() + QStringLiteral("/.settings-XXXXXX"));
    fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return std::strerror(errno);
    std::string reason;
    const std::string block(static_cast<size_t>(std::max<qint64>(QFileInfo(fileName).size(), 0)) + 4096, '\n');
    for (size_t done = 0; done < block.size() && reason.empty();) {
        const ssize_t w = ::write(fd, block.data() + done, block.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            reason = std::strerror(errno);
        else
            done += static_cast<size_t>(w);
    }
    if (reason.empty() && ::fsync(fd) != 0)
        reason = std::strerror(errno);
    ::close(fd);
    ::unlink(pattern.constData());
    return reason.empty() ? "the write failed, and a second try to learn why did not (try again)" : reason;
}

} // namespace

QString TRegIniFile::configDirectory()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rule: a relative path in XDG_CONFIG_HOME is invalid and ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

TRegIniFile::TRegIniFile(const QString& key)
{
    const QString dir = configDirectory();
    fileName_ = QDir(dir).filePath(key + QStringLiteral(".ini"));
    if (!QFile::exists(fileName_)) {
        if (!QDir().mkpath(dir))
            throw Exception("Cannot create the settings folder " + dir.toStdString());
        QFile file(fileName_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw Exception("Cannot create the settings file " + fileName_.toStdString() + ": "
                            + file.errorString().toStdString());
    }
    ini_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
}

TRegIniFile::~TRegIniFile()
{
    // A destructor must not throw; a failed write shows in the next read.
    ini_->sync();
}

void TRegIniFile::UpdateFile()
{
    ini_->sync();
    if (ini_->status() != QSettings::NoError)
        throw ESettingsNotSaved("Cannot write the settings file " + fileName_.toStdString() + ": "
                                + writeProblem(fileName_));
}

bool TRegIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return ini_->contains(groupKey(section, ident));
}

QString TRegIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    const QVariant v = ini_->value(groupKey(section, ident));
    if (!v.isValid())
        return def;
    // An unquoted text with commas, as a hand-edited file may hold, comes
    // back from the INI reader as a list; it is still one value.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

bool parseSettingInteger(const QString& text, int& value)
{
    long long v = 0;
    if (numtext::readInteger(text.trimmed().toStdString(), v, numtext::IntegerForm::decimalOrHex)
            != numtext::ReadStatus::ok
        || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

int TRegIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    if (!ValueExists(section, ident))
        return def;
    int value = 0;
    return parseSettingInteger(ReadString(section, ident, QString()), value) ? value : def;
}

bool TRegIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    ini_->setValue(groupKey(section, ident), value);
}

void TRegIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::fromStdString(numtext::integerText(value)));
}

void TRegIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kemto::settings
