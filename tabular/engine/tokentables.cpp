/*
 * Makes the two token tables, either when one is missing or, for the run tokens, afresh on demand;
 * both ways go through makeEmpty.
 */
#include "tabular/engine/tokentables.h"

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"
#include "platform/xbase/layout.h"

namespace kemto::tabular {

namespace {

// A table made empty and encrypted, built whole under another name and then
// put in place.
void makeEmpty(const std::string& dir, const char* name, const std::string& password)
{
    const std::string building = std::string("~") + name;
    // Encryption comes before the replacement, so the new table does not stand unencrypted under
    // its real name.
    xbase::TApollo::CreateTable(dir, building, xbase::findLayout(name)->fields);
    xbase::TApollo::EncryptTable(dir, building, password);
    xbase::TApollo::ReplaceTable(dir, building, name);
}

} // namespace

void ensureTokenTables(const std::string& dir, const std::string& password)
{
    // The layouts must be registered first, since makeEmpty dereferences what findLayout returns.
    data::registerTabularLayouts();
    for (const char* name : {data::tokenLibraryTable, data::runTokenTable})
        if (!xbase::TApollo::Exists(dir, name))
            makeEmpty(dir, name, password);
}

void remakeRunTokenTable(const std::string& dir, const std::string& password)
{
    data::registerTabularLayouts();
    makeEmpty(dir, data::runTokenTable, password);
}

} // namespace kemto::tabular
