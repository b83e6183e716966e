#pragma once
// Small text helpers shared by the data-set layer's files. Internal.

#include <string>
#include <string_view>

namespace kemto::dataset::detail {

inline std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

inline std::string_view trim(std::string_view s)
{
    s = trimRight(s);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

} // namespace kemto::dataset::detail
