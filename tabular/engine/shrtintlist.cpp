/*
 * Checks the index on each read and write by position, so a bad one throws EListError and leaves
 * the list as it was, while Add returns the new item's index, which is the old Count.
 */
#include "tabular/engine/shrtintlist.h"

#include "platform/core/numtext.h"

#include <string>

namespace kemto::tabular {

void TShrtIntList::check(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + numtext::integerText(index) + ")");
}

int TShrtIntList::Add(int32_t value)
{
    items_.push_back(value);
    return Count() - 1;
}

void TShrtIntList::SetItem(int index, int32_t value)
{
    check(index);
    items_[static_cast<size_t>(index)] = value;
}

int32_t TShrtIntList::GetItem(int index) const
{
    check(index);
    return items_[static_cast<size_t>(index)];
}

void TShrtIntList::Clear()
{
    items_.clear();
    items_.shrink_to_fit();
}

} // namespace kemto::tabular
