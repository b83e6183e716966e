#pragma once
// Helpers of the catalogue tests: a temporary folder, and a table read
// whole through the xBase engine.

#include "data/layouts/layouts.h"
#include "data/layouts/passwords.h"
#include "platform/xbase/apollo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kemto::test {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kemto-catalogue-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One record: field name to its text, blanks around it removed.
using Row = std::map<std::string, std::string>;

inline std::vector<Row> readTable(const std::filesystem::path& dir, const std::string& table,
                                  const std::string& password = data::defaultTablePassword())
{
    data::registerCatalogueLayouts();
    xbase::TApollo t;
    t.Open(dir.string(), table);
    t.SetPassword(password);
    std::vector<Row> rows;
    for (t.GoTop(); !t.Eof(); t.Skip()) {
        Row r;
        for (int i = 0; i < t.FieldCount(); ++i) {
            std::string s = t.GetString(i);
            s.erase(s.find_last_not_of(' ') + 1);
            s.erase(0, s.find_first_not_of(' '));
            r[t.Field(i).name] = s;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

inline std::string fileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

} // namespace kemto::test
