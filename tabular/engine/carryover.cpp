/*
 * Moves items between two vectors that together hold each field exactly once. The constructor
 * splits the fields between them, and every later move copies the chosen items to the end of the
 * other list before erasing them from their own. Row numbers are positions at the time of a call,
 * so they go stale after each move, while the field number travels with its item and is what
 * Result reads from the top of the carried list.
 */
#include "tabular/engine/carryover.h"

#include <algorithm>

namespace kemto::tabular {

namespace {

// The selected rows of a list, in list order, without repeats or rows
// outside it.
std::vector<int> rowsIn(std::vector<int> selected, size_t size)
{
    // unique drops only neighbouring repeats, so the sort comes first: {3, 1, 3, -1} for a list of
    // three leaves {1}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    std::erase_if(selected, [size](int r) { return r < 0 || static_cast<size_t>(r) >= size; });
    return selected;
}

// Removes the rows (in list order) from the list.
void eraseRows(std::vector<TCarryItem>& list, const std::vector<int>& rows)
{
    // Erasing from the highest row down keeps the rows still to be erased valid; this needs the
    // rows ascending and in range, as rowsIn leaves them.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        list.erase(list.begin() + *r);
}

} // namespace

TCarryOver::TCarryOver(std::vector<std::string> labels, const std::vector<int>& carried) : labels_(std::move(labels))
{
    const int fields = static_cast<int>(labels_.size());
    std::vector<bool> isCarried(labels_.size(), false);
    for (int f : carried) {
        if (f <= 0 || f >= fields || isCarried[static_cast<size_t>(f)])
            continue;
        isCarried[static_cast<size_t>(f)] = true;
        carried_.push_back({labels_[static_cast<size_t>(f)], f});
    }
    // Field 0 was refused above, so it lands at the front here and stays row 0 of the column list,
    // which Add, AddAll and Drop rely on.
    for (int f = 0; f < fields; ++f)
        if (!isCarried[static_cast<size_t>(f)])
            columns_.push_back({labels_[static_cast<size_t>(f)], f});
}

void TCarryOver::Add(std::vector<int> selected)
{
    std::vector<int> rows = rowsIn(std::move(selected), columns_.size());
    std::erase(rows, 0);
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        carried_.push_back(columns_[static_cast<size_t>(*r)]);
    eraseRows(columns_, rows);
}

void TCarryOver::AddAll()
{
    std::vector<int> rows;
    for (int r = 1; r < static_cast<int>(columns_.size()); ++r)
        rows.push_back(r);
    Add(rows);
}

void TCarryOver::Remove(std::vector<int> selected)
{
    const std::vector<int> rows = rowsIn(std::move(selected), carried_.size());
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        columns_.push_back(carried_[static_cast<size_t>(*r)]);
    eraseRows(carried_, rows);
}

void TCarryOver::RemoveAll()
{
    std::vector<int> rows;
    for (int r = 0; r < static_cast<int>(carried_.size()); ++r)
        rows.push_back(r);
    Remove(rows);
}

void TCarryOver::Drop(TCarrySide from, std::vector<int> selected, TCarrySide to)
{
    // Within one list a drop would add the items a second time before it
    // takes them away, so it does nothing at all.
    if (from == to)
        return;
    std::vector<TCarryItem>& source = items(from);
    std::vector<int> rows = rowsIn(std::move(selected), source.size());
    if (from == TCarrySide::columns)
        std::erase(rows, 0);
    std::vector<TCarryItem>& target = items(to);
    for (int r : rows)
        target.push_back(source[static_cast<size_t>(r)]);
    eraseRows(source, rows);
}

std::string TCarryOver::CountText() const
{
    // Three carried columns give an empty text, a fourth brings the message.
    return carried_.size() > static_cast<size_t>(maxCarried) ? onlyTopThreeText : "";
}

std::vector<int> TCarryOver::Result() const
{
    std::vector<int> fields;
    for (size_t i = 0; i < carried_.size() && i < static_cast<size_t>(maxCarried); ++i)
        fields.push_back(carried_[i].field);
    return fields;
}

} // namespace kemto::tabular
