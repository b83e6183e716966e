#include "tabular/engine/numprocessor.h"

#include <algorithm>

namespace kemto::tabular {

std::string TNumProcessor::CleanTitle(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c >= 'A' && c <= 'Z')
            out += c;
    if (out.empty())
        return "QK";
    return out.substr(0, 10);
}

bool HasNumberChar(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '+' || c == '-' || (c >= '0' && c <= '9'); });
}

} // namespace kemto::tabular
