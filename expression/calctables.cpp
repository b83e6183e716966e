/*
 * Prepares the calculator's tables in one folder, passes numbers between their fields and the
 * grids, and reads stored rows into plain vectors. Preparation registers the layouts, creates the
 * two working tables where needed, then insists on a readable PCENT.DBF with rows. A number typed
 * in a grid cell goes through setNumberField, which writes it, reads it back and undoes the write
 * if the field changed it. The two readers walk the table they are given and leave its cursor at
 * the end.
 */
#include "expression/calctables.h"

#include "data/layouts/calculator.h"
#include "expression/engine/numbertext.h"
#include "platform/core/numtext.h"
#include "platform/dataset/dataset.h"
#include "platform/xbase/apollo.h"

#include <filesystem>

namespace kemto::expression {

namespace {

// Table names are found without regard to case, as the engine finds them.
bool tableFilePresent(const std::string& dir, std::string_view name)
{
    // Folds only A to Z, so the result does not depend on the locale; other characters must match
    // exactly.
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    const std::string wanted = lower(std::string(name));
    // With ec, a folder that cannot be opened gives an empty walk instead of an exception, and the
    // table then counts as missing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (lower(entry.path().filename().string()) == wanted)
            return true;
    return false;
}

// The layout found for name is used without a check, so name must already be registered. A table
// that is there keeps its rows.
void createWhenMissing(const std::string& dir, std::string_view name)
{
    if (!tableFilePresent(dir, name))
        xbase::TApollo::CreateTable(dir, std::string(name), xbase::findLayout(name)->fields);
}

} // namespace

void prepareCalculatorTables(const std::string& dir)
{
    // Must come first, because createWhenMissing takes the fields of a new table from the
    // registered layouts.
    data::registerCalculatorLayouts();
    createWhenMissing(dir, data::kVarlistTable);
    createWhenMissing(dir, data::kCovdatTable);
    if (!tableFilePresent(dir, data::kPcentTable))
        throw ECalculatorTable("The calculator cannot open: its table of coverage factors, PCENT.DBF, is missing "
                               "from the folder "
                               + dir + ".\nInstall the program again to restore it.");
    // A trial open: finding the file name does not show that it can be read. The cause is added to
    // the message.
    xbase::TApollo pcent;
    try {
        pcent.Open(dir, std::string(data::kPcentTable));
    } catch (const std::exception& e) {
        throw ECalculatorTable(std::string("The calculator cannot open: its table of coverage factors cannot be "
                                           "read.\n")
                               + e.what());
    }
    // Being at the end straight after going to the top means there is no row to look a factor up
    // in.
    pcent.GoTop();
    if (pcent.Eof())
        throw ECalculatorTable("The calculator cannot open: its table of coverage factors, PCENT.DBF, holds no "
                               "rows.\nInstall the program again to restore it.");
}

void setCalculatorTable(dataset::TTable& table, const std::string& dir, std::string_view name)
{
    // Closed first, so that folder and name do not change under an open table. The caller sets
    // Exclusive if it needs it, then opens.
    table.Close();
    table.DatabaseName = dir;
    table.TableName = std::string(name);
}

namespace {

// How many significant digits of a value of this size the field gives back
// whole: 14, or fewer where a long exponent takes their room (-1.5E-100).
int digitsKept(dataset::TField& field, long double value)
{
    // Tries 14 digits, then one fewer each time, until the rounded value comes back from the field
    // unchanged: if 14 and 13 fail and 12 holds, the result is 12. When none from 14 to 2 holds, 1
    // is returned untried. The trials overwrite the field, so the caller must restore it.
    int n = 14;
    for (; n > 1; --n) {
        const long double rounded = numtext::toReal(numtext::scientificText(value, n - 1), '.');
        field.SetAsFloat(rounded);
        if (field.AsFloat() == rounded)
            break;
    }
    return n;
}

} // namespace

void setNumberField(dataset::TField& field, long double value, char decimalChar)
{
    // Blank and 0 are different contents, so the blank state is remembered apart from the number.
    const bool wasBlank = field.IsNull();
    const long double before = field.AsFloat();
    field.SetAsFloat(value);
    // The comparison is exact, without a tolerance: a value that the field rounds even slightly is
    // refused.
    if (field.AsFloat() == value)
        return;
    const int digits = digitsKept(field, value);
    // The field keeps what it held.
    if (wasBlank)
        field.Clear();
    else
        field.SetAsFloat(before);
    throw ECalculatorTable("The value " + expr::GeneralNumberText(value, decimalChar)
                           + " has more digits than the table keeps: give it with " + numtext::integerText(digits)
                           + " significant digits or fewer.");
}

ui::TColumn numberColumn(const char* field, const QString& title, int width, char decimalChar)
{
    ui::TColumn c;
    c.FieldName = field;
    c.Title = title;
    c.Width = width;
    // decimalChar is captured by value, since the column is used after this function returns. With
    // the comma, a stored 12.5 is shown as "12,5".
    c.GetText = [decimalChar](const dataset::TField& f) {
        std::string text = f.AsString();
        if (decimalChar != '.')
            for (char& ch : text)
                if (ch == '.')
                    ch = decimalChar;
        return text;
    };
    // Only spaces are trimmed: " 45,6 " is read as "45,6" and stored as 45.6. The text is
    // converted before the field is touched.
    c.SetText = [decimalChar](dataset::TField& f, const std::string& typed) {
        std::string text = typed;
        while (!text.empty() && text.front() == ' ')
            text.erase(0, 1);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (text.empty()) {
            f.Clear(); // an empty cell counts as 0
            return;
        }
        setNumberField(f, expr::ReadGeneralNumber(text, decimalChar), decimalChar);
    };
    return c;
}

void emptyCovariances(const std::string& dir)
{
    dataset::TTable covdat("wwTable1");
    setCalculatorTable(covdat, dir, data::kCovdatTable);
    // Set before Open, because Zap removes all records at once and needs the file to itself.
    covdat.Exclusive = true;
    covdat.Open();
    covdat.Apollo().Zap();
    covdat.Close();
}

std::vector<StoredCovariance> readCovariances(dataset::TTable& covdat)
{
    std::vector<StoredCovariance> rows;
    // Picks up rows that another view of the same file has stored since this one last read it.
    covdat.Refresh();
    for (covdat.First(); !covdat.Eof(); covdat.Next()) {
        rows.push_back({{covdat.FieldByName("VAR1")->AsString(), covdat.FieldByName("VAR2")->AsString()},
                        covdat.FieldByName("COV")->AsFloat(),
                        covdat.RecNo()});
    }
    return rows;
}

std::vector<expr::CoverageTableRow> readCoverageRows(dataset::TTable& pcent)
{
    std::vector<expr::CoverageTableRow> rows;
    for (pcent.First(); !pcent.Eof(); pcent.Next()) {
        expr::CoverageTableRow row;
        row.degreesOfFreedom = static_cast<int>(pcent.FieldByName("DEGFREE")->AsInteger());
        // Position i in k follows kCoverageLevels, so the level index given to CoverageFactor
        // picks the same level. That list may not be longer than the six places of k.
        for (std::size_t i = 0; i < data::kCoverageLevels.size(); ++i)
            row.k[i] = pcent.FieldByName(data::kCoverageLevels[i].field)->AsFloat();
        rows.push_back(row);
    }
    return rows;
}

} // namespace kemto::expression
