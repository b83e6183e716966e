#pragma once
// Writing the catalogue tables UNITS.DBF, FACTORS.DBF, LASTCOUN.DBF and
// SCIGENID.DBF, encrypted with the table password.
//
// A catalogue a user has added to is never overwritten: when the four tables
// exist (names matched without regard to case) nothing is written, unless
// the factors are updated on purpose (updateCatalogueFactors). When only
// some exist the catalogue is damaged and nothing is written either; the
// caller gets an error naming the missing tables. The tables are written into
// a fresh folder beside their place and moved in only once all four are
// complete, so a failure leaves no half-written table behind.

#include "data/catalogue/catalogue.h"

#include <filesystem>
#include <string>

namespace kemto::data::catalogue {

// The four tables, in the order they are written.
inline constexpr const char* catalogueTables[] = {"SCIGENID.DBF", "UNITS.DBF", "FACTORS.DBF", "LASTCOUN.DBF"};

// The date the shipped units and factors carry as their entry date: the
// day this edition of the catalogue was compiled.
struct CatalogueDate {
    int year = 2026;
    int month = 12;
    int day = 26;
};

enum class WriteOutcome { Written, LeftAlone };

// Throws ECatalogueError when the catalogue is incomplete in dir, and the
// engine's errors (EXBaseError) or std::filesystem errors when writing fails.
WriteOutcome writeCatalogueTables(const Catalogue& catalogue, const std::filesystem::path& dir,
                                  const std::string& password, CatalogueDate date = {});

// What updating an existing catalogue's factors did.
struct UpdateReport {
    int rewritten = 0; // shipped factors brought to this edition
    int removed = 0;   // shipped factors this edition leaves out, marked deleted
    int current = 0;   // shipped factors as this edition has them already
    int absent = 0;    // factors of this edition the table lacks (deleted by its user): not added
    // Shipped factors whose user changed them, kept as they are: "source -> target".
    std::vector<std::string> kept;
};

// Brings the shipped factors of the catalogue in dir to this edition: a
// factor still holding a value an earlier edition shipped (superseded) is
// rewritten, or marked deleted when this edition has no factor for its
// pair. Every factor the user entered (RECTYPE R, DATASOURCE 3 or
// EDITABLE), every factor the user changed, and the other tables are left
// as they are. The table is opened exclusively, so the program must not
// hold it; each record is written through at once, so an update cut short
// leaves every record whole and can simply be run again.
UpdateReport updateCatalogueFactors(const Catalogue& catalogue, const std::vector<SupersededFactor>& superseded,
                                    const std::filesystem::path& dir, const std::string& password,
                                    CatalogueDate date = {});

// Source folder to tables in one step: reads, computes and writes.
WriteOutcome buildCatalogue(const std::filesystem::path& sourceDir, const std::filesystem::path& dir,
                            const std::string& password);

} // namespace kemto::data::catalogue
