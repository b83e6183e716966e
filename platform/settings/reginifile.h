#pragma once
// The program's settings store: one INI file per key in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), so the key
// "Conversion Kemto" is the file "Conversion Kemto.ini". Sections are INI
// groups and every value is kept as text: integers as decimal text, Booleans
// as "0" or "1". An object is made for each read or write and dropped right
// after; dropping it writes its changes to disk.

#include "platform/core/exceptions.h"

#include <QSettings>
#include <QString>
#include <memory>

namespace kemto::settings {

// The settings file could not be written; the message says why, in the
// system's words. What was stored before stays as it was.
class ESettingsNotSaved : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* programKey = "Conversion Kemto";

class TRegIniFile {
public:
    // Opens the key, creating it (an empty file) when it is missing.
    explicit TRegIniFile(const QString& key = QString::fromUtf8(programKey));
    ~TRegIniFile();
    TRegIniFile(const TRegIniFile&) = delete;
    TRegIniFile& operator=(const TRegIniFile&) = delete;

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal text, or hexadecimal after "0x"; the default when the value is
    // missing or is no number that fits an int.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // An integer that is not 0.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);

    bool ValueExists(const QString& section, const QString& ident) const;

    // Writes pending changes now; raises ESettingsNotSaved when the file
    // cannot be written.
    void UpdateFile();

    QString FileName() const { return fileName_; }

    // The folder that holds the settings files, read from the environment
    // each time (tests point XDG_CONFIG_HOME at a temporary folder).
    static QString configDirectory();

private:
    QString fileName_;
    std::unique_ptr<QSettings> ini_;
};

// The text of an integer setting: optional sign, then decimal digits or "0x"
// and hexadecimal digits, blanks around it ignored. False when it is none.
bool parseSettingInteger(const QString& text, int& value);

} // namespace kemto::settings
