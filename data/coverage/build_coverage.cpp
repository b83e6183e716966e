// kemto_build_coverage: writes the calculator's coverage factors, PCENT.DBF,
// into a folder (the program directory at build time).

#include "data/coverage/coverage.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

// Exit code 0 means the table was written or help was asked for, 1 that writing failed, and 2 that
// the arguments were not understood.
int main(int argc, char** argv)
{
    std::string out = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A trailing --out with no folder after it falls through to the usage text and exit code
        // 2. When --out is repeated, the last folder wins.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fputs("usage: kemto_build_coverage [--out DIR]\n"
                       "  --out DIR  where PCENT.DBF goes (default: the current folder)\n",
                       arg == "--help" || arg == "-h" ? stdout : stderr);
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    try {
        kemto::data::coverage::writeCoverageTable(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kemto_build_coverage: %s\n", e.what());
        return 1;
    }
    return 0;
}
