#pragma once
// A folder of the benchmark's own for the tables and files it makes, named
// after the benchmark and the process, made once and removed at exit.

#include <filesystem>
#include <string>

#include <unistd.h>

namespace kemto::bench {

inline std::string benchDir(const char* name)
{
    static const std::string dir = [name] {
        const std::string d =
            (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

} // namespace kemto::bench
