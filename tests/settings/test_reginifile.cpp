/*
 * Exercises the INI settings class through real files: tests write with one object and read with
 * another, or compare the raw bytes, so that values held in memory cannot pass for saved ones.
 * Environment variables choose the settings folder and the program directory, and the tests change
 * them before the object or call that reads them. The last group makes a save fail on purpose and
 * checks both the message and the file left behind.
 */
#include "platform/settings/reginifile.h"
#include "tests/settings/settings_fixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cctype>
#include <functional>
#include <string>

#include <csignal>
#include <sys/resource.h>

#include "platform/settings/programdir.h"

using kemto::settings::TRegIniFile;

namespace {

class SettingsRegIni : public kemto::test::SettingsFolder {};

TEST_F(SettingsRegIni, MissingKeyGivesDefaultsAndIsCreatedEmpty)
{
    ASSERT_FALSE(QFile::exists(iniPath()));
    {
        // The inner block ends the object's life before the file is examined, so anything written
        // at its destruction is seen too.
        TRegIniFile ini;
        EXPECT_EQ(ini.FileName(), iniPath());
        EXPECT_EQ(ini.ReadString("Filters", "GCFilter", "234567"), "234567");
        EXPECT_EQ(ini.ReadInteger("Rounding", "Rounding", 0), 0);
        EXPECT_EQ(ini.ReadInteger("Accuracy", "Display", 1), 1);
        // Asked with both defaults, the same absent key must follow the default each time, so the
        // first read has not stored its own.
        EXPECT_TRUE(ini.ReadBool("Format", "SpelledOut", true));
        EXPECT_FALSE(ini.ReadBool("Format", "SpelledOut", false));
    }
    ASSERT_TRUE(QFile::exists(iniPath()));
    // The file exists but holds nothing: reading with a default must not write that default.
    EXPECT_EQ(readIni().trimmed(), QByteArray());
}

TEST_F(SettingsRegIni, MissingFolderIsCreated)
{
    // Two levels are missing, so creating just the last folder would not be enough.
    const QString nested = dir_.path() + "/deeper/still";
    qputenv("XDG_CONFIG_HOME", nested.toUtf8());
    TRegIniFile ini;
    ini.WriteInteger("Format", "Display", 2);
    // Saves while the object is still alive, so the check below does not wait for its destructor.
    ini.UpdateFile();
    EXPECT_TRUE(QFile::exists(nested + "/Conversion Kemto.ini"));
}

// The stored text of an integer setting and what it reads as (default 7).
struct IntegerCase {
    const char* stored;
    int expected;
};

// Without this, GoogleTest would describe a failing parameter by its raw bytes.
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.stored << '"'; }

class SettingsRegIniInteger : public kemto::test::SettingsFolder, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(SettingsRegIniInteger, ReadsDecimalOrHexElseDefault)
{
    writeIni(QByteArray("[Format]\nDisplay=") + GetParam().stored + "\n");
    TRegIniFile ini;
    // The default 7 is no valid case's expected value, so a 7 can only mean that the text was
    // rejected. For example, 2147483647 is read as it stands, while 2147483648 is one past the int
    // range and gives 7.
    EXPECT_EQ(ini.ReadInteger("Format", "Display", 7), GetParam().expected) << GetParam().stored;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Settings, SettingsRegIniInteger,
    ::testing::Values(IntegerCase{"2", 2}, IntegerCase{"0x10", 16}, IntegerCase{"0XfF", 255},
                      IntegerCase{"-3", -3}, IntegerCase{"0", 0}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"-2147483648", -2147483647 - 1},
                      IntegerCase{"abc", 7}, IntegerCase{"", 7}, IntegerCase{"12abc", 7},
                      IntegerCase{"1.5", 7}, IntegerCase{"0x", 7}, IntegerCase{"0xg1", 7},
                      IntegerCase{"--1", 7}, IntegerCase{"2147483648", 7},
                      IntegerCase{"99999999999999999999999", 7}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) {
        // Test names may hold only letters, digits and underscores and must be unique. Other
        // characters become underscores, and the index keeps similar texts apart: "1.5" at index
        // 10 becomes "10_1_5", and the empty text at index 8 becomes "8_".
        std::string name;
        for (const char* c = info.param.stored; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return std::to_string(info.index) + "_" + name;
    });
// clang-format on

TEST_F(SettingsRegIni, BooleansAreWrittenAsZeroOrOneAndReadAsNonZero)
{
    {
        // No UpdateFile follows these writes; they must have reached the file by the time the
        // object is gone.
        TRegIniFile ini;
        ini.WriteBool("Format", "SpelledOut", true);
        ini.WriteBool("Accuracy", "Shown", false);
    }
    const QByteArray text = readIni();
    EXPECT_TRUE(text.contains("[Format]\nSpelledOut=1")) << text.constData();
    EXPECT_TRUE(text.contains("[Accuracy]\nShown=0")) << text.constData();

    // Replaces the whole file. Each number is read with the opposite default, so the stored value
    // must decide; "yes" is not a number and is read with both defaults to show that it falls
    // back.
    writeIni("[B]\nzero=0\none=1\ntwo=2\nminus=-1\nword=yes\n");
    TRegIniFile ini;
    EXPECT_FALSE(ini.ReadBool("B", "zero", true));
    EXPECT_TRUE(ini.ReadBool("B", "one", false));
    EXPECT_TRUE(ini.ReadBool("B", "two", false));
    EXPECT_TRUE(ini.ReadBool("B", "minus", false));
    EXPECT_TRUE(ini.ReadBool("B", "word", true));
    EXPECT_FALSE(ini.ReadBool("B", "word", false));
}

TEST_F(SettingsRegIni, ValuesAreStoredAsTextInTheirSections)
{
    {
        TRegIniFile ini;
        ini.WriteInteger("Rounding", "Rounding", 2);
        ini.WriteInteger("Format", "International", -1);
        ini.WriteString("Filters", "GCFilter", "234567");
    }
    const QByteArray text = readIni();
    EXPECT_TRUE(text.contains("[Rounding]\nRounding=2\n")) << text.constData();
    EXPECT_TRUE(text.contains("International=-1")) << text.constData();
    EXPECT_TRUE(text.contains("GCFilter=234567")) << text.constData();

    // A new object has to take the values from the file.
    TRegIniFile again;
    EXPECT_EQ(again.ReadInteger("Rounding", "Rounding", 0), 2);
    EXPECT_EQ(again.ReadString("Filters", "GCFilter", "x"), "234567");
    // The same ident in another section is another value.
    EXPECT_EQ(again.ReadInteger("Format", "Rounding", 9), 9);
}

TEST_F(SettingsRegIni, StringsRoundTripWhateverTheyHold)
{
    // Texts that INI syntax could alter: commas, a leading @, separators and comment signs, outer
    // spaces, quotes, a backslash and UTF-8 beyond ASCII.
    const QStringList values = {"",         "1, 2, 3",    "@Variant",    "a=b;c#d",
                                " padded ", "\"quoted\"", "back\\slash", "k\xc3\xa9lvin \xc2\xb5m"};
    {
        TRegIniFile ini;
        for (int i = 0; i < values.size(); ++i)
            ini.WriteString("Texts", QString("v%1").arg(i), values[i]);
    }
    TRegIniFile ini;
    // The fallback differs from every stored text, so the empty v0 must come back as empty and not
    // as missing.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(ini.ReadString("Texts", QString("v%1").arg(i), "default"), values[i]) << i;
}

TEST_F(SettingsRegIni, HandEditedListValueReadsAsOneText)
{
    // Unquoted commas make QSettings see a list of three; ReadString must still give the text with
    // its commas and spaces.
    writeIni("[Filters]\nGCFilter=2, 3, 4\n");
    TRegIniFile ini;
    EXPECT_EQ(ini.ReadString("Filters", "GCFilter", ""), "2, 3, 4");
}

TEST_F(SettingsRegIni, FolderIsReadAgainForEachObject)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    {
        TRegIniFile ini;
        ini.WriteInteger("Format", "Display", 1);
    }
    // The folder changes between two objects in one process. The first stored 1 in the old folder,
    // so reading 5 here shows that neither path nor value was carried over.
    qputenv("XDG_CONFIG_HOME", other.path().toUtf8());
    TRegIniFile ini;
    EXPECT_EQ(ini.FileName(), other.path() + "/Conversion Kemto.ini");
    EXPECT_EQ(ini.ReadInteger("Format", "Display", 5), 5);
}

TEST(SettingsProgramDirectory, KemtoHomeNamesItElseTheExecutablesFolder)
{
    const QByteArray old = qgetenv("KEMTO_HOME");
    const bool had = qEnvironmentVariableIsSet("KEMTO_HOME");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("KEMTO_HOME", home.path().toUtf8());
    EXPECT_EQ(kemto::settings::programDirectory(), QDir(home.path()).absolutePath());
    qunsetenv("KEMTO_HOME");
    EXPECT_EQ(kemto::settings::programDirectory(), QCoreApplication::applicationDirPath());
    // If the variable was not set before, the qunsetenv above has already restored that state.
    if (had)
        qputenv("KEMTO_HOME", old);
}

// A save that fails says why, in the system's words, and keeps what was
// stored before.
struct FailedSave {
    const char* name;
    // Called once the settings object exists and before UpdateFile; mend undoes whatever would
    // outlast the test.
    std::function<void(const QString& ini)> spoil;
    std::function<void()> mend;
    const char* says;
    bool fileKept; // the file is still there to hold what was stored
};

void PrintTo(const FailedSave& c, std::ostream* os) { *os << c.name; }

const FailedSave failedSaves[] = {
    {"SettingsFileIsAFolder",
     [](const QString& ini) {
         // mkpath cannot make a folder where a file of that name stands, so the file goes first.
         // The folder is deleted with the temporary directory, which leaves mend nothing to do.
         QFile::remove(ini);
         QDir().mkpath(ini);
     },
     [] {}, "Is a directory", false},
    {"FileSizeLimitReached",
     [](const QString&) {
         // Any file this process writes stops at 8 bytes (as root, too).
         signal(SIGXFSZ, SIG_IGN);
         // With SIGXFSZ ignored, a write past the limit fails with an error; by default the signal
         // would end the whole test process.
         rlimit limit{8, 8};
         rlimit old{};
         getrlimit(RLIMIT_FSIZE, &old);
         // Only the soft limit drops to 8. An unprivileged process cannot raise a lowered hard
         // limit, and mend needs it to lift the soft one again.
         limit.rlim_max = old.rlim_max;
         setrlimit(RLIMIT_FSIZE, &limit);
     },
     [] {
         rlimit old{};
         getrlimit(RLIMIT_FSIZE, &old);
         old.rlim_cur = old.rlim_max;
         setrlimit(RLIMIT_FSIZE, &old);
         signal(SIGXFSZ, SIG_DFL);
     },
     "File too large", true},
};

class SettingsFailedSave : public kemto::test::SettingsFolder, public ::testing::WithParamInterface<FailedSave> {};

TEST_P(SettingsFailedSave, SaysWhyAndKeepsWhatWasStored)
{
    const FailedSave& c = GetParam();
    writeIni("[Rounding]\nRounding=1\n");
    TRegIniFile ini;
    c.spoil(iniPath());
    ini.WriteInteger("Rounding", "Rounding", 2);
    ini.WriteString("Format", "Display", "a value long enough to pass any small limit");
    try {
        ini.UpdateFile();
        // Mended before FAIL, which returns at once and would leave the process under the limit
        // for later tests.
        c.mend();
        FAIL() << "the save went through";
    } catch (const kemto::settings::ESettingsNotSaved& e) {
        // Mended before the checks, so a failure report can be written to a file without meeting
        // the limit.
        c.mend();
        const std::string what = e.what();
        EXPECT_NE(what.find(iniPath().toStdString()), std::string::npos) << what;
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
    if (c.fileKept) {
        // The settings object is still alive, so this is the file as the failed UpdateFile left
        // it.
        EXPECT_EQ(readIni(), QByteArray("[Rounding]\nRounding=1\n"));
    }
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".settings-")).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsFailedSave, ::testing::ValuesIn(failedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
