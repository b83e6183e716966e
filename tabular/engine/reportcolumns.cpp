/*
 * Links the codes, field names and titles of the report's columns. reportColumnList turns the
 * chosen groups into an ordered list of codes, and reportTitles turns such a list into titles.
 * reportFieldLabels starts from field names instead, finds their codes and takes the titles from
 * reportTitles, so both ways give the same text. Codes from 60 on are the carried columns, whose
 * titles come from the caller as far as it supplies them.
 */
#include "tabular/engine/reportcolumns.h"

#include <algorithm>

namespace kemto::tabular {

namespace {

using G = TReportGroup;

bool sameName(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The first `count` characters of a UTF-8 text.
std::string firstChars(std::string_view s, size_t count)
{
    size_t i = 0;
    for (size_t chars = 0; i < s.size() && chars < count; ++chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return std::string(s.substr(0, i));
}

} // namespace

// The codes have gaps and are not positions, so entries are searched by code. reportColumnList
// names the codes again by hand: a column added here enters its list only when the code is added
// there too.
const std::array<TReportColumn, reportColumnCount> reportColumns = {{
    {1, "Initial Value", 20, "IVAL", G::Basic},
    {2, "Initial Unit", 37, "IUnit", G::Basic},
    {3, "Result", 20, "RVAL", G::Basic},
    {4, "Result Unit", 37, "RUNIT", G::Basic},
    {5, "Initial (Result)", 40, "SHORTSUM", G::Basic},
    {6, "Factor", 42, "FACTOR_STR", G::Basic},
    {10, "Initial, Unit", 58, "Init_Unit", G::Abbreviations},
    {11, "Result, Unit", 58, "Resu_Unit", G::Abbreviations},
    {12, "Initial (Result)", 50, "Init_Res", G::Abbreviations},
    {13, "Result (Initial)", 50, "Res_Init", G::Abbreviations},
    {20, "Result", 20, "RSCI", G::Scientific},
    {21, "Result, Unit", 57, "RSCI_ABBR", G::Scientific},
    {30, "Result, Commas", 20, "RCom", G::Business},
    {31, "Result Commas, Unit", 57, "RCom_Unit", G::Business},
    {40, "Initial Value Raw", 20, "IValRaw", G::Audit},
    {41, "Precision Initial", 20, "IValPREC", G::Audit},
    {43, "Precision Factor", 20, "FPrec", G::Audit},
    {44, "Rounding", 9, "Rounding", G::Audit},
    {45, "RE Initial", 12, "IVALRE", G::Audit},
    {46, "Deriv Initial", 15, "IVALRE_DRV", G::Audit},
    {47, "RE Factor", 12, "FVALRE", G::Audit},
    {48, "Deriv. Factor", 15, "FVALRE_DRV", G::Audit},
    {49, "RE Result", 12, "RVALRE", G::Audit},
    {50, "Deriv Result", 15, "RVALRE_DRV", G::Audit},
    {60, "Carryover Column 1", 30, "CARCOLONE", G::CarryOver},
    {61, "Carryover Column 2", 30, "CARCOLTWO", G::CarryOver},
    {62, "Carryover Column 3", 30, "CARCOLTHR", G::CarryOver},
}};

const TReportColumn* findReportColumn(int code)
{
    const auto it = std::find_if(reportColumns.begin(), reportColumns.end(),
                                 [code](const TReportColumn& c) { return c.code == code; });
    return it == reportColumns.end() ? nullptr : &*it;
}

const TReportColumn* reportColumnOfField(std::string_view fieldName)
{
    const auto it = std::find_if(reportColumns.begin(), reportColumns.end(),
                                 [fieldName](const TReportColumn& c) { return sameName(c.fieldName, fieldName); });
    return it == reportColumns.end() ? nullptr : &*it;
}

std::vector<int> reportColumnList(const TReportGroups& groups, int carriedColumns)
{
    std::vector<int> codes;
    // The table has three carried columns, 60 to 62: a request for 5 gives those three, a negative
    // one gives none.
    for (int k = 0; k < std::clamp(carriedColumns, 0, 3); ++k)
        codes.push_back(60 + k);
    auto add = [&codes](std::initializer_list<int> list) { codes.insert(codes.end(), list); };
    if (groups.basic)
        add({1, 2, 6, 3, 4, 5});
    if (groups.abbreviations)
        add({10, 11, 12, 13});
    if (groups.scientific)
        add({20, 21});
    if (groups.business)
        add({30, 31});
    if (groups.audit) {
        add({40, 41});
        // The basic group already brings the factor, which would otherwise appear twice. Audit
        // alone gives 40, 41, 6 and then 43 to 50.
        if (!groups.basic)
            add({6});
        add({43, 44, 45, 46, 47, 48, 49, 50});
    }
    return codes;
}

std::string carriedTitle(int k, std::string_view fieldLabel)
{
    // k is written as one digit, so it must be 0 to 9. The prefix takes 8 of the 19 characters: k
    // = 1 with "Description of goods" gives "CO COL1 Description".
    std::string title = "CO COL" + std::string(1, static_cast<char>('0' + k)) + " ";
    title += fieldLabel;
    return firstChars(title, 19);
}

std::vector<std::string> reportTitles(const std::vector<int>& codes, const std::vector<std::string>& carriedTitles)
{
    std::vector<std::string> titles;
    for (int code : codes) {
        // Below 60 the cast wraps to a huge number, which the test of code keeps from being used.
        // With one carried title, 60 takes it and 61 falls back to "Carryover Column 2".
        const size_t k = static_cast<size_t>(code - 60);
        if (code >= 60 && k < carriedTitles.size())
            titles.push_back(carriedTitles[k]);
        else if (const TReportColumn* c = findReportColumn(code))
            titles.emplace_back(c->title);
        else
            titles.emplace_back();
    }
    return titles;
}

std::vector<std::string> reportFieldLabels(const std::vector<std::string>& fieldNames,
                                           const std::vector<std::string>& carriedTitles)
{
    std::vector<std::string> labels;
    for (const std::string& name : fieldNames) {
        // A field the table does not know keeps its own name. For a known one, reportTitles
        // returns exactly one title per code, so front() has an element to return.
        const TReportColumn* c = reportColumnOfField(name);
        if (!c)
            labels.push_back(name);
        else
            labels.push_back(reportTitles({c->code}, carriedTitles).front());
    }
    return labels;
}

} // namespace kemto::tabular
