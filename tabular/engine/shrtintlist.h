#pragma once
// TShrtIntList: a growable list of 32-bit signed integers, indexed from 0,
// that owns its items. The tabular run keeps its column codes in one, the
// carry-over dialog the carried field numbers, the problem window which of
// its rows were visited.

#include "platform/core/exceptions.h"

#include <cstdint>
#include <vector>

namespace kemto::tabular {

// An index outside the list: "List index out of bounds (5)".
class EListError : public kemto::Exception {
public:
    using Exception::Exception;
};

class TShrtIntList {
public:
    // Appends the value and returns its index.
    int Add(int32_t value);
    void SetItem(int index, int32_t value);
    int32_t GetItem(int index) const;
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<int32_t> items_;
    void check(int index) const;
};

} // namespace kemto::tabular
