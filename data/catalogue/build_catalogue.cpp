// kemto_build_catalogue: writes the unit catalogue (UNITS.DBF, FACTORS.DBF,
// LASTCOUN.DBF, SCIGENID.DBF) into the program directory, encrypted with the
// table password, unless the catalogue is there already; with --update, it
// brings the shipped factors of a catalogue that is there to this edition.

#include "platform/core/numtext.h"
#include "data/catalogue/tables.h"
#include "data/layouts/passwords.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#ifndef KEMTO_CATALOGUE_SOURCE_DIR
// Fallback when the build defines no folder: the source tables are then looked for in the current
// directory. It must be a string literal, because usage joins it to its neighbours at compile
// time.
#define KEMTO_CATALOGUE_SOURCE_DIR "."
#endif

namespace {

void usage(std::FILE* to)
{
    std::fputs("usage: kemto_build_catalogue [--source DIR] [--out DIR] [--password TEXT] [--update]\n"
               "  --source DIR     the catalogue source tables (default: " KEMTO_CATALOGUE_SOURCE_DIR ")\n"
               "  --out DIR        where the tables go (default: the current folder)\n"
               "  --password TEXT  the table password (default: the program's built-in one)\n"
               "  --update         bring the shipped factors of the catalogue in DIR to this\n"
               "                   edition, keeping every factor its user entered or changed\n"
               "                   (close the program first)\n"
               "Without --update, tables that exist already are left alone.\n",
               to);
}

} // namespace

// Returns 0 on success, including when existing tables are left alone, 1 when reading, computing
// or writing throws, and 2 for bad arguments, which are found before any table is touched.
int main(int argc, char** argv)
{
    namespace cat = kemto::data::catalogue;
    std::string source = KEMTO_CATALOGUE_SOURCE_DIR;
    std::string out = ".";
    std::string password = kemto::data::defaultTablePassword();
    bool update = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Arguments are handled from left to right, so help wins only if no bad argument stands
        // before it.
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--update") {
            update = true;
            continue;
        }
        // An option given last has no value, fails the i + 1 test and falls through to the error
        // below. When an option is repeated, the last value counts.
        if ((arg == "--source" || arg == "--out" || arg == "--password") && i + 1 < argc) {
            std::string& into = arg == "--source" ? source : arg == "--out" ? out : password;
            into = argv[++i];
            continue;
        }
        // A trailing --out and an unknown --foo share the first message; a bare word or a
        // single-dash option gets the second.
        std::fprintf(stderr, "kemto_build_catalogue: %s '%s'\n",
                     arg.starts_with("--") ? "missing value or unknown option" : "unexpected argument", argv[i]);
        usage(stderr);
        return 2;
    }

    try {
        // The steady clock is unaffected by changes to the system time. The span covers reading
        // the source, computing and writing.
        const auto start = std::chrono::steady_clock::now();
        const cat::Catalogue c = cat::computeCatalogue(cat::readCatalogueSource(source));
        // The catalogue is computed before it is known whether tables exist: writeCatalogueTables
        // reports that through its outcome, and the update needs the computed factors too.
        const cat::WriteOutcome outcome = cat::writeCatalogueTables(c, out, password);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Freshly written tables already hold this edition's factors, so --update has nothing more
        // to do in this case.
        if (outcome == cat::WriteOutcome::Written) {
            std::printf("Catalogue written to %s: %zu units, %zu factors, %zu science areas (%s s).\n", out.c_str(),
                        c.units.size(), c.factors.size(), c.areas.size(),
                        kemto::numtext::fixedText(seconds, 2).c_str());
            // Pairs without a usable factor are only reported; the run still counts as a success.
            for (const auto& [from, to] : c.unknown)
                std::printf("No factor from %s to %s: not even its first digit is known.\n", from.c_str(), to.c_str());
        } else if (!update) {
            std::printf("The catalogue in %s exists already and is left as it is "
                        "(--update brings its shipped factors to this edition).\n",
                        out.c_str());
        } else {
            // The superseded factors are read from the same source folder, and only when an update
            // is really made.
            const cat::UpdateReport r = cat::updateCatalogueFactors(c, cat::readSupersededFactors(source), out,
                                                                    password);
            std::printf("Factors of the catalogue in %s: %d brought to this edition, %d left out by this edition and "
                        "deleted, %d up to date already, %zu changed by their user and kept, %d deleted by their "
                        "user and not added again.\n",
                        out.c_str(), r.rewritten, r.removed, r.current, r.kept.size(), r.absent);
            // Names each kept factor, so the user can see which entries still differ from this
            // edition.
            for (const std::string& k : r.kept)
                std::printf("Kept as changed: %s\n", k.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        // Errors go to stderr, apart from the reports on stdout, so a script can separate the two.
        std::fprintf(stderr, "kemto_build_catalogue: %s\n", e.what());
        return 1;
    }
}
