#pragma once
// The two lists of the carry-over dialog: the columns of the incoming table
// and the columns carried into the report as they are. Every item keeps the
// field number it stands for, so two fields with one display label stay two
// choices and the field chosen is the field carried.
//
// The record-number field (field 0) is the first item of the column list
// and never leaves it: the report has its own record-number column. Only
// the first three carried columns reach the report.

#include <string>
#include <vector>

namespace kemto::tabular {

struct TCarryItem {
    std::string label;
    int field = 0; // field number in incoming.dbf
    friend bool operator==(const TCarryItem&, const TCarryItem&) = default;
};

enum class TCarrySide { columns, carried };

// Messages of the dialog's panel.
inline constexpr const char* onlyTopThreeText = "Only top three cols used";
inline constexpr const char* hasRecordNoText = "Report already has Record_No col";

inline constexpr int maxCarried = 3;

class TCarryOver {
public:
    // labels: the display label of every incoming field in field order
    // (field 0 the record number); carried: the field numbers carried now.
    // A field number that names no column, the record number, or one given
    // twice, is left out.
    TCarryOver(std::vector<std::string> labels, const std::vector<int>& carried);

    const std::vector<TCarryItem>& columns() const { return columns_; }
    const std::vector<TCarryItem>& carried() const { return carried_; }
    const std::vector<TCarryItem>& list(TCarrySide side) const
    {
        return side == TCarrySide::columns ? columns_ : carried_;
    }
    const std::vector<std::string>& fieldLabels() const { return labels_; }

    // Each takes the rows selected in the list it works on (any order,
    // rows outside the list ignored).
    // Add: the selected columns but the record number, from the last to the
    // second, move to the end of the carried list.
    void Add(std::vector<int> selected);
    // Every column but the record number, from the last to the second.
    void AddAll();
    // The selected carried columns, from the last to the first, back to the
    // end of the column list.
    void Remove(std::vector<int> selected);
    void RemoveAll();
    // A drag of the rows selected in `from` dropped on `to`: they are added
    // to the end of `to` in their order (from the column list all but the
    // record number) and leave `from` (the record number stays). A drop on
    // the list the drag started in changes nothing.
    void Drop(TCarrySide from, std::vector<int> selected, TCarrySide to);

    // The panel after Add, Remove or a drop on the carried list.
    std::string CountText() const;

    // What OK keeps: the field numbers of the first three carried columns.
    std::vector<int> Result() const;

private:
    std::vector<std::string> labels_;
    std::vector<TCarryItem> columns_;
    std::vector<TCarryItem> carried_;
    std::vector<TCarryItem>& items(TCarrySide side) { return side == TCarrySide::columns ? columns_ : carried_; }
};

} // namespace kemto::tabular
