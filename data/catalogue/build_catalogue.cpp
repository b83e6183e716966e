// kemto_build_catalogue: writes the unit catalogue (UNITS.DBF, FACTORS.DBF,
// LASTCOUN.DBF, SCIGENID.DBF) into the program directory, encrypted with the
// table password, unless the catalogue is there already.

#include "data/catalogue/tables.h"
#include "data/layouts/passwords.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#ifndef KEMTO_CATALOGUE_SOURCE_DIR
#define KEMTO_CATALOGUE_SOURCE_DIR "."
#endif

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: kemto_build_catalogue [--source DIR] [--out DIR] [--password TEXT]\n"
               "  --source DIR     the catalogue source tables (default: " KEMTO_CATALOGUE_SOURCE_DIR ")\n"
               "  --out DIR        where the tables go (default: the current folder)\n"
               "  --password TEXT  the table password (default: the program's built-in one)\n"
               "Tables that exist already are left alone.\n",
               to);
}

} // namespace

int main(int argc, char** argv)
{
    namespace cat = kemto::data::catalogue;
    std::string source = KEMTO_CATALOGUE_SOURCE_DIR;
    std::string out = ".";
    std::string password = kemto::data::defaultTablePassword();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if ((arg == "--source" || arg == "--out" || arg == "--password") && i + 1 < argc) {
            std::string& into = arg == "--source" ? source : arg == "--out" ? out : password;
            into = argv[++i];
            continue;
        }
        std::fprintf(stderr, "kemto_build_catalogue: %s '%s'\n",
                     arg.starts_with("--") ? "missing value or unknown option" : "unexpected argument", argv[i]);
        usage(stderr);
        return 2;
    }

    try {
        const auto start = std::chrono::steady_clock::now();
        const cat::Catalogue c = cat::computeCatalogue(cat::readCatalogueSource(source));
        const cat::WriteOutcome outcome = cat::writeCatalogueTables(c, out, password);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outcome == cat::WriteOutcome::LeftAlone)
            std::printf("The catalogue in %s exists already and is left as it is.\n", out.c_str());
        else
            std::printf("Catalogue written to %s: %zu units, %zu factors, %zu science areas (%.2f s).\n", out.c_str(),
                        c.units.size(), c.factors.size(), c.areas.size(), seconds);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kemto_build_catalogue: %s\n", e.what());
        return 1;
    }
}
