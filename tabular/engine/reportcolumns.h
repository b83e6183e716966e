#pragma once
// The report columns of a tabular run: the fixed catalogue of column codes
// (title, width of its field in the report table, field name, group), the
// column list a run builds from the report groups and the carried columns,
// and the display labels of a report table's fields.
//
// A report table holds RECORD_NO and then one character field per code of
// its column list, in list order. Its display labels are the titles of the
// codes; a carried column's title is "CO COL1 " (2, 3) followed by the
// display label of the carried incoming field, the whole cut to 19
// characters.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kemto::tabular {

enum class TReportGroup { Basic, Abbreviations, Scientific, Business, Audit, CarryOver };

struct TReportColumn {
    int code;
    const char* title;
    int width; // of its character field in the report table
    const char* fieldName;
    TReportGroup group;
};

inline constexpr int reportColumnCount = 27;
extern const std::array<TReportColumn, reportColumnCount> reportColumns;

// The catalogue entry of a code; nullptr for a code it does not hold.
const TReportColumn* findReportColumn(int code);
// The entry whose field name this is (letter case ignored); nullptr when
// none is.
const TReportColumn* reportColumnOfField(std::string_view fieldName);

// The report groups a run reports (the report options keep one on).
struct TReportGroups {
    bool basic = true;
    bool abbreviations = false;
    bool scientific = false;
    bool business = false;
    bool audit = false;
};

// The run's column codes from left to right: the carried columns (60, 61,
// 62 for up to three of them), then the groups' columns in their order.
std::vector<int> reportColumnList(const TReportGroups& groups, int carriedColumns);

// The run-time title of the k-th carried column (k from 1): "CO COL1 " and
// the carried field's display label, cut to 19 characters in all.
std::string carriedTitle(int k, std::string_view fieldLabel);

// The title of each code of a column list; carriedTitles[k - 1] stands for
// code 59 + k where it is given.
std::vector<std::string> reportTitles(const std::vector<int>& codes, const std::vector<std::string>& carriedTitles);

// The display labels of a report table's fields, from their names (in
// field order, RECORD_NO first): each name of the catalogue gets its
// code's title, the carried columns their run-time titles where given;
// any other field keeps its name.
std::vector<std::string> reportFieldLabels(const std::vector<std::string>& fieldNames,
                                           const std::vector<std::string>& carriedTitles = {});

} // namespace kemto::tabular
