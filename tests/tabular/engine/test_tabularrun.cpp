// Whole files through import, token check and run without a window: the
// report tables and the result file compared cell by cell, the result file
// read back by Python's csv module, a run stopped by a failing write, the
// result file that exists already or is the imported file, fields that
// cannot be written without an encloser, and rows deleted from the table.

#include "check_fixture.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/sysstate.h"
#include "tabular/engine/tabularrun.h"
#include "tabular/engine/tokencheck.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace kemto::tabular {
namespace {

namespace fs = std::filesystem;
using test::Rows;

constexpr TNumberChars point{'.', ','};

// SITE, VALUE, UNIT; a carried site holds the separator and quotes.
const std::string dataFile = "SITE,VALUE,UNIT\n"
                             "\"North, \"\"A\"\"\",12.3,ft\n"
                             "South,0,ft\n"
                             "East,100.0,degC\n"
                             "West,5,xyz\n"
                             "Up,7,\n"
                             "Down,1.2.3,ft\n"
                             "Far,123456789012345678901234.5,ft\n";

// A library row with incomprec and rounding fixed to Automatic and Standard. Rows of a multifactor
// run thus round by Standard, while a single-factor run takes its rounding from the settings.
TTokenRow libraryRow(const char* token, const char* source, const char* target, const char* sabb, const char* tabb,
                     const char* factor, const char* significance)
{
    TTokenRow r;
    // The token goes in as the key that tokenKey makes of it, not as it was typed.
    r.token = tokenKey(token);
    r.source = source;
    r.target = target;
    r.sabb = sabb;
    r.tabb = tabb;
    r.incomprec = "Automatic";
    r.rounding = "Standard";
    r.factor = factor;
    r.significan = significance;
    return r;
}

using Report = test::ReadBack;

// Binary mode keeps the carriage returns that the result file's line ends consist of in part. A
// file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TabularRun : public test::TokenTablesFixture {
protected:
    // Each test starts with an imported table, a library of two tokens and a finished token check.
    // The order matters: the library rows must be there before checkTokens looks the units up, and
    // the import must be done before the table is opened.
    void SetUp() override
    {
        TokenTablesFixture::SetUp();
        addToLibrary(libraryRow("ft", "feet", "meters", "ft", "m", "0.3048", "E"));
        // The factor 1 does not convert the temperature. The report shows the formula with 9/5 and
        // 32 instead: 100.0 * 9 / 5 + 32 = 212, printed as 2.12 E2.
        addToLibrary(libraryRow("degC", "celsius degrees (temperature)", "fahrenheit degrees (temperature)", "C", "F",
                                "1", "E"));
        // The import below gets the text itself. The file is written so that importedPath names a
        // real file, which the run must refuse to overwrite.
        imported = write("data.csv", dataFile);
        test::ImportFixture::import(dataFile, {true, false, test::passwordA}, {',', '"'});
        incoming.Open(dir, incomingTable, true);
        // The same password that the import was given, set before any row is read.
        incoming.SetPassword(test::passwordA);
        TApolloRows rows(incoming);
        // Fields count from 1 here: 2 is VALUE and 3 is UNIT. The result goes into runTokens,
        // which the multifactor runs are given later.
        checkTokens(rows, 2, 3, point, library, runTokens);
    }
    // The reverse of SetUp: the table is closed before the base fixture takes down its own part.
    void TearDown() override
    {
        incoming.Close();
        TokenTablesFixture::TearDown();
    }

    // Settings for a run that succeeds, which the tests then change one by one. Both kinds write
    // to the same data.kem, but their report tables have different names and passwords.
    TRunSettings settings(TRunKind kind)
    {
        TRunSettings s;
        s.kind = kind;
        s.programDir = dir;
        // readReport opens the tables with the same pairing of kind and password, so the two must
        // change together.
        s.password = kind == TRunKind::singleFactor ? test::passwordA : test::passwordB;
        s.carryFields = {1};
        s.carryLabels = {"SITE"};
        s.valueField = 2;
        // Fields count from 1, so 0 means that there is no token field. It must agree with the
        // scan mode set below it.
        s.tokenField = kind == TRunKind::multifactor ? 3 : 0;
        s.scanMode = kind == TRunKind::multifactor ? smTokenColumn : smNoTokens;
        s.chars = point;
        s.single.source = "feet";
        s.single.target = "meters";
        s.single.sabb = "ft";
        s.single.tabb = "m";
        s.single.rounding = "Liberal";
        s.single.factor = "0.3048";
        s.single.power = "0";
        s.single.significance = "E";
        // Field counts from 0 here, unlike valueField and carryFields. The widths decide how wide
        // the report's fields become: a value column of 28 gives an IVAL of 41.
        for (int f = 0; f < incoming.FieldCount(); ++f)
            s.incomingWidths.push_back(incoming.Field(f).length);
        s.resultPath = (fs::path(dir) / "data.kem").string();
        // The encloser opens and closes a line, and the separator carries the enclosers between
        // two fields. A test that drops the encloser therefore has to change both.
        s.encloser = "\"";
        s.separator = "\",\"";
        s.importedPath = imported;
        return s;
    }

    // Runs to the end and commits, so the report table and data.kem can be read afterwards. When
    // Run throws, Commit is not reached. The tests that expect a stop call Run themselves.
    TRunCounts run(const TRunSettings& s)
    {
        TTabularRun r(s);
        TApolloRows rows(incoming);
        const TRunCounts counts = r.Run(rows, &runTokens);
        r.Commit();
        return counts;
    }

    Report readReport(TRunKind kind)
    {
        // The table name and the password both depend on the kind, and the encryption is checked
        // on every read.
        Report r = test::readTable(dir, reportTableName(kind),
                                   kind == TRunKind::singleFactor ? test::passwordA : test::passwordB, 0);
        EXPECT_TRUE(r.encrypted);
        return r;
    }

    // Python's csv module reads the result file into these cells.
    void expectReadBack(const Rows& cells, const std::string& separator, const std::string& encloser)
    {
        // Cells travel as hex, so blanks, quotes, tabs and line ends in them cannot be mistaken
        // for the layout of the expected file: ft becomes 6674. An empty cell becomes a dash,
        // which is no hex digit, as it would otherwise vanish between two blanks.
        auto hex = [](const std::string& s) {
            if (s.empty())
                return std::string("-");
            std::string h;
            // Unsigned, because a byte above 127 in a signed char would give a negative index into
            // the digits.
            for (unsigned char c : s) {
                static const char* digits = "0123456789abcdef";
                h += digits[c >> 4];
                h += digits[c & 15];
            }
            return h;
        };
        std::string expected;
        for (const auto& row : cells) {
            for (size_t i = 0; i < row.size(); ++i)
                expected += (i ? " " : "") + hex(row[i]);
            expected += "\n";
        }
        const std::string want = write("expected.txt", expected);
        // The script is found beside this source file, so the source tree must be there when the
        // test runs.
        const std::string script = (fs::path(__FILE__).parent_path() / "read_result.py").string();
        // The separator here is the bare character, not the text with enclosers that the settings
        // hold. A missing encloser is passed as an empty argument in quotes, so that the number of
        // arguments stays the same.
        const std::string command = "/usr/bin/python3 '" + script + "' '" + dir + "/data.kem' '" + want + "' "
                                    + hex(separator) + " '" + (encloser.empty() ? "" : hex(encloser)) + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string imported;
    xbase::TApollo incoming;
};

const std::vector<std::string> basicTitles = {"CO COL1 SITE", "Initial Value", "Initial Unit",    "Factor",
                                              "Result",       "Result Unit",   "Initial (Result)"};

TEST_F(TabularRun, MultifactorFileEndToEnd)
{
    const TRunCounts counts = run(settings(TRunKind::multifactor));
    EXPECT_EQ(counts.records, 7);
    EXPECT_EQ(counts.converted, 4);
    // West fails because xyz is not in the library, Up because its unit is empty, and Down because
    // 1.2.3 is no number. The reasons stand in the report as N.A., No Token. and Value not a
    // number.
    EXPECT_EQ(counts.failed, 3);
    EXPECT_EQ(counts.reTooHigh, 0);

    const std::string factor = "0.3048 E0 Exactly";
    const std::string longValue = "123456789012345678901234.5";
    // Expected texts before any cut. 12.3 * 0.3048 is 3.74904, which the library row's Standard
    // rounding brings to 3.7. A value of 0 gives a plain 0 as result and as summary, without
    // units. A failed row repeats its reason in each column, the carried site included.
    const Rows cells = {
        {"North, \"A\"", "12.3", "feet", factor, "3.7 E0", "meters", "12.3 ft (3.7 E0 m)"},
        {"South", "0", "feet", factor, "0", "meters", "0"},
        {"East", "100.0", "celsius degrees (temperature)", "((celsius temperature)*9/5)+32.", "2.12 E2",
         "fahrenheit degrees (temperature)", "100.0 C (2.12 E2 F)"},
        {"N.A.", "N.A.", "N.A.", "N.A.", "N.A.", "N.A.", "N.A."},
        {"No Token.", "No Token.", "No Token.", "No Token.", "No Token.", "No Token.", "No Token."},
        {"Value not a number.", "Value not a number.", "Value not a number.", "Value not a number.",
         "Value not a number.", "Value not a number.", "Value not a number."},
        {"Far", longValue, "feet", factor, "3.762962929 E22", "meters", longValue + " ft (3.762962929 E22 m)"},
    };
    const Report report = readReport(TRunKind::multifactor);
    EXPECT_EQ(report.names, (std::vector<std::string>{"RECORD_NO", "CARCOLONE", "IVAL", "IUNIT", "FACTOR_STR", "RVAL",
                                                      "RUNIT", "SHORTSUM"}));
    // Each field holds its column's failure texts and what it copies whole.
    // IVAL: the value column (28) and room for 12 decimals added.
    EXPECT_EQ(report.widths, (std::vector<int>{7, 30, 28 + 13, 37, 42, 23, 37, 40}));
    // The loop indexes the rows by this count, so a wrong count has to end the test here.
    ASSERT_EQ(report.rows.size(), cells.size());
    for (size_t r = 0; r < cells.size(); ++r) {
        EXPECT_EQ(report.rows[r][0], std::to_string(r + 1));
        // Field 0 is RECORD_NO, which the cells leave out, hence the shift by one. The cut matters
        // for the last summary: 49 characters in a field of 40, so the table holds its first 40.
        for (size_t c = 0; c < cells[r].size(); ++c)
            EXPECT_EQ(report.rows[r][c + 1], cells[r][c].substr(0, static_cast<size_t>(report.widths[c + 1])))
                << "row " << r + 1 << " field " << report.names[c + 1];
    }
    // The result file keeps every text whole.
    Rows file = {basicTitles};
    file.insert(file.end(), cells.begin(), cells.end());
    // Takes the cells uncut, so a text shortened on its way to the file would fail here.
    expectReadBack(file, ",", "\"");
    const std::string text = readFile(dir + "/data.kem");
    // The raw first line is compared too, because the csv module hides which fields were enclosed
    // and how the line ended.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "\"CO COL1 SITE\",\"Initial Value\",\"Initial Unit\",\"Factor\",\"Result\",\"Result Unit\",\"Initial "
              "(Result)\"\r\n");
    EXPECT_NE(text.find("\"North, \"\"A\"\"\",\"12.3\""), std::string::npos);
    // Neither the partial file nor the table under its building name may remain once a run is
    // committed.
    EXPECT_FALSE(fs::exists(resultPartPath(dir + "/data.kem")));
    EXPECT_FALSE(xbase::TApollo::Exists(dir, reportBuildName(TRunKind::multifactor)));
}

TEST_F(TabularRun, SingleFactorAuditWithoutEncloser)
{
    TRunSettings s = settings(TRunKind::singleFactor);
    // Without carried fields and with audit as the sole group, the report has eleven columns
    // behind RECORD_NO, the twelve names expected below.
    s.carryFields.clear();
    s.groups = {false, false, false, false, true};
    s.encloser = "";
    s.separator = "\t";
    // A rounding name that the engine does not know is reported as No Rounding.
    s.single.rounding = "anything";
    const TRunCounts counts = run(s);
    EXPECT_EQ(counts.converted, 6); // every value but "1.2.3", tokens or not
    EXPECT_EQ(counts.failed, 1);
    const Report report = readReport(TRunKind::singleFactor);
    ASSERT_EQ(report.names.size(), 12u);
    EXPECT_EQ(report.names[3], "FACTOR_STR");
    EXPECT_EQ(report.names[5], "ROUNDING");
    // The 9 characters of its column do not cut "No Rounding" any more.
    EXPECT_EQ(report.widths[5], 23);
    // The error of 12.3 is half a unit of its last digit: .05/12.3, written (.5/123), is
    // 0.0040650. Zero has no such ratio, so both its error and its derivation are nil. The factor
    // counts as exact.
    const Rows expected = {
        // Without rounding the engine works out no error of the result, and
        // the report claims none.
        {"1", "12.3", "Automatic", "0.3048 E0 Exactly", "Exact", "No Rounding", "4.0650E-03", "(.5/123)", "Exact",
         "Exact", "nil", "nil"},
        {"2", "0", "Automatic", "0.3048 E0 Exactly", "Exact", "No Rounding", "nil", "nil", "Exact", "Exact", "nil",
         "nil"},
    };
    for (size_t r = 0; r < expected.size(); ++r)
        EXPECT_EQ(report.rows[r], expected[r]);
    // Index 5 is the row of Down, whose failure text fills the audit columns as well.
    EXPECT_EQ(report.rows[5][1], "Value not a number.");
    EXPECT_EQ(report.rows[5][5], "Value not a number.");
    // No report table of the other kind was made.
    EXPECT_FALSE(xbase::TApollo::Exists(dir, reportTableName(TRunKind::multifactor)));

    std::vector<std::string> titles = {"Initial Value Raw", "Precision Initial", "Factor",        "Precision Factor",
                                       "Rounding",          "RE Initial",        "Deriv Initial", "RE Factor",
                                       "Deriv. Factor",     "RE Result",         "Deriv Result"};
    Rows file = {titles};
    // The table's rows without their record number, which the result file does not hold.
    for (const auto& row : report.rows)
        file.emplace_back(row.begin() + 1, row.end());
    // The table cut the long value's derivation to its field; the file did not.
    ASSERT_EQ(report.rows.back()[7].size(), 23u);
    // Index 6 here is field 7 of the table, as the record number is gone. The whole derivation has
    // 30 characters, of which the table's field kept 23.
    file.back()[6] = "(.5/1234567890123456789012345)";
    expectReadBack(file, "\t", "");
}

TEST_F(TabularRun, FieldThatCannotBeWrittenWithoutEncloserStopsTheRun)
{
    // Stands for the result of an earlier run, so the checks below can tell an untouched file from
    // one that was emptied or replaced.
    write("data.kem", "the earlier result\r\n");
    TRunSettings s = settings(TRunKind::multifactor);
    // Without an encloser the comma in North, "A" would read as a separator. That is the site of
    // the first record, so the run has to stop at row 1.
    s.encloser = "";
    s.separator = ",";
    TTabularRun r(s);
    TApolloRows rows(incoming);
    try {
        r.Run(rows, &runTokens);
        // FAIL leaves the test at once, so the checks below are reached only after the expected
        // exception.
        FAIL() << "the run went on";
    } catch (const ERunStopped& e) {
        EXPECT_NE(std::string(e.what()).find("Row 1 holds the text \"North, \"A\"\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("field separator"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(dir + "/data.kem"), "the earlier result\r\n");
    EXPECT_FALSE(fs::exists(resultPartPath(dir + "/data.kem")));
    // No run came before in this test, so a report table under its final name could only come from
    // the run that stopped.
    EXPECT_FALSE(xbase::TApollo::Exists(dir, reportTableName(TRunKind::multifactor)));
    EXPECT_FALSE(xbase::TApollo::Exists(dir, reportBuildName(TRunKind::multifactor)));
}

TEST_F(TabularRun, FailingWriteLeavesTheEarlierRunAsItWas)
{
    // A complete run first, whose file and table are the state that must survive the failure.
    run(settings(TRunKind::multifactor));
    const std::string before = readFile(dir + "/data.kem");
    const Report reportBefore = readReport(TRunKind::multifactor);

    // Enough rows that the files outgrow what the process may write.
    std::string big = "SITE,VALUE,UNIT\n";
    // 3000 rows against a limit of 65536 bytes leaves fewer than 22 bytes a row, less than the
    // factor text and the two units take alone.
    for (int i = 0; i < 3000; ++i)
        big += "S" + std::to_string(i) + "," + std::to_string(i) + ".5,ft\n";
    // The table is closed while the import makes it anew, then opened again with its password.
    incoming.Close();
    test::ImportFixture::import(big, {true, false, test::passwordA}, {',', '"'});
    incoming.Open(dir, incomingTable, true);
    incoming.SetPassword(test::passwordA);
    {
        TApolloRows rows(incoming);
        // The earlier token check belongs to the seven rows of the first import, so it is repeated
        // for the new ones.
        checkTokens(rows, 2, 3, point, library, runTokens);
    }

    TTabularRun r(settings(TRunKind::multifactor));
    TApolloRows rows(incoming);
    // By default this signal ends the process when a file passes the limit. Ignored, it lets the
    // write fail with an error that the run can report as File too large.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, as a process without privileges could
    // not raise it again afterwards.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is kept in variables and judged after the limit and the handler are restored,
    // because a failing ASSERT would leave the test with both still changed.
    bool stopped = false;
    std::string message;
    try {
        r.Run(rows, &runTokens);
    } catch (const std::exception& e) {
        stopped = true;
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(stopped);
    // rfind from position 0 can match nowhere but at the start, so this tests the beginning of the
    // message.
    EXPECT_EQ(message.rfind("The run stopped: ", 0), 0u) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_EQ(readFile(dir + "/data.kem"), before);
    EXPECT_FALSE(fs::exists(resultPartPath(dir + "/data.kem")));
    EXPECT_FALSE(xbase::TApollo::Exists(dir, reportBuildName(TRunKind::multifactor)));
    // The table is compared as well as the file, since a run that replaced one of them alone would
    // leave the two disagreeing.
    EXPECT_EQ(readReport(TRunKind::multifactor).rows, reportBefore.rows);
}

TEST_F(TabularRun, ExistingResultFileAndTheImportedFile)
{
    TRunSettings s = settings(TRunKind::multifactor);
    EXPECT_FALSE(TTabularRun(s).ResultFileExists());
    run(s);
    EXPECT_TRUE(TTabularRun(s).ResultFileExists());

    // The imported file, also under another spelling of its path.
    for (const std::string& path : {imported, dir + "/./data.csv"}) {
        s.resultPath = path;
        TTabularRun r(s);
        EXPECT_THROW(r.ResultFileExists(), ERunStopped);
        TApolloRows rows(incoming);
        // Run refuses by itself too, so the imported file is kept even when ResultFileExists was
        // not asked first.
        EXPECT_THROW(r.Run(rows, &runTokens), ERunStopped);
        EXPECT_EQ(readFile(imported), dataFile);
    }
}

TEST_F(TabularRun, DeletedRowsAreNeitherCountedNorConverted)
{
    // Records count from 1, so 2 is South and 5 is Up.
    incoming.Go(2);
    incoming.Delete();
    incoming.Go(5);
    incoming.Delete();
    std::vector<long> progressed;
    TTabularRun r(settings(TRunKind::multifactor));
    TApolloRows rows(incoming);
    const TRunCounts counts = r.Run(rows, &runTokens);
    r.Commit();
    EXPECT_EQ(counts.records, 5);
    const Report report = readReport(TRunKind::multifactor);
    std::vector<std::string> sites, numbers;
    for (const auto& row : report.rows) {
        numbers.push_back(row[0]);
        sites.push_back(row[1]);
    }
    // The numbers run on without gaps: they count the rows of the report, not the records of the
    // incoming table, so East is record 3 there and number 2 here.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(sites, (std::vector<std::string>{"North, \"A\"", "East", "N.A.", "Value not a number.", "Far"}));
}

TEST_F(TabularRun, EmptyTableGivesEmptyFileAndProgressEvery101Records)
{
    std::string data = "SITE,VALUE,UNIT\n";
    for (int i = 1; i <= 250; ++i)
        data += "s,1.5,ft\n";
    incoming.Close();
    test::ImportFixture::import(data, {true, false, test::passwordA}, {',', '"'});
    incoming.Open(dir, incomingTable, true);
    incoming.SetPassword(test::passwordA);
    TTabularRun r(settings(TRunKind::singleFactor));
    std::vector<long> shown;
    // progress gets the count so far and the total. For 250 records it comes at 100 and at 200,
    // and the last 50 bring no further call.
    r.progress = [&shown](long count, long total) {
        shown.push_back(count);
        EXPECT_EQ(total, 250);
    };
    long pumped = 0;
    // pump is called once for each record, unlike progress.
    r.pump = [&pumped] { ++pumped; };
    TApolloRows rows(incoming);
    // A single-factor run takes its factor from the settings, so it is given no token results.
    EXPECT_EQ(r.Run(rows, nullptr).converted, 250);
    EXPECT_EQ(shown, (std::vector<long>{100, 200}));
    EXPECT_EQ(pumped, 250);

    // An incoming table without records.
    incoming.Close();
    test::ImportFixture::import("SITE,VALUE,UNIT\n", {true, false, test::passwordA}, {',', '"'});
    incoming.Open(dir, incomingTable, true);
    incoming.SetPassword(test::passwordA);
    EXPECT_EQ(run(settings(TRunKind::singleFactor)).records, 0);
    // Without records even the title line is left out of the file, while the report table is still
    // made with its fields: RECORD_NO, the carried column and the six basic ones.
    EXPECT_EQ(readFile(dir + "/data.kem"), "");
    const Report report = readReport(TRunKind::singleFactor);
    EXPECT_EQ(report.names.size(), 8u);
    EXPECT_TRUE(report.rows.empty());
}

TEST(RunEndMessage, CountsEveryKindOfRow)
{
    // The numbers are records, converted, failed and too high. 990 and 10 make up the 1000, so the
    // 4 are not a further group of records to be added.
    EXPECT_EQ(runEndMessage({1000, 990, 10, 4}),
              "The run is complete: 1000 records.\n990 converted, 10 failed, 4 \"R.E. too high\" (too few digits to "
              "round).");
    // The first 30 characters end with the full stop after record, so a plural s would show in its
    // place.
    EXPECT_EQ(runEndMessage({1, 1, 0, 0}).substr(0, 30), "The run is complete: 1 record.");
}

} // namespace
} // namespace kemto::tabular
