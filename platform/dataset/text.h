#pragma once
// Small text helpers shared by the data-set layer's files. Internal.

#include <charconv>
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

// The shortest text that reads back as the value; the point is the decimal
// character whatever the locale.
inline std::string numberText(long double value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace kemto::dataset::detail
