/*
 * Keeps one process-wide map of table layouts, stored and looked up by canonical file name.
 */
#include "platform/xbase/layout.h"

#include <algorithm>
#include <map>

namespace kemto::xbase {

namespace {

std::string canonical(std::string_view name)
{
    std::string s(name);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (s.size() < 4 || s.compare(s.size() - 4, 4, ".DBF") != 0)
        s += ".DBF";
    return s;
}

std::map<std::string, TableLayout>& registry()
{
    static std::map<std::string, TableLayout> layouts;
    return layouts;
}

} // namespace

void registerLayout(TableLayout layout)
{
    // The key is taken before the move empties the layout; "units" becomes "UNITS.DBF", so
    // registerLayout and findLayout meet on one entry.
    std::string key = canonical(layout.fileName);
    registry()[key] = std::move(layout);
}

const TableLayout* findLayout(std::string_view fileName)
{
    auto& r = registry();
    auto it = r.find(canonical(fileName));
    return it == r.end() ? nullptr : &it->second;
}

} // namespace kemto::xbase
