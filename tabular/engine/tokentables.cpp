#include "tabular/engine/tokentables.h"

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/layout.h"

#include <string_view>

namespace kemto::tabular {

namespace {

// The run tokens are emptied whenever the window opens and rebuilt by each
// token check, so a run-token table left damaged (a program killed in the
// middle of a check leaves records past its count) is made anew instead of
// keeping the window shut.
bool damaged(const std::string& dir, const char* name, const std::string& password)
{
    try {
        xbase::TApollo t;
        t.Open(dir, name);
        if (t.Encrypted())
            t.SetPassword(password);
        return false;
    } catch (const xbase::ETableDamaged&) {
        return true;
    }
}

} // namespace

void ensureTokenTables(const std::string& dir, const std::string& password)
{
    data::registerTabularLayouts();
    for (const char* name : {data::tokenLibraryTable, data::runTokenTable}) {
        if (xbase::TApollo::Exists(dir, name)
            && !(std::string_view(name) == data::runTokenTable && damaged(dir, name, password)))
            continue;
        // Built whole under another name, then put in place.
        const std::string building = std::string("~") + name;
        xbase::TApollo::CreateTable(dir, building, xbase::findLayout(name)->fields);
        xbase::TApollo::EncryptTable(dir, building, password);
        xbase::TApollo::ReplaceTable(dir, building, name);
    }
}

} // namespace kemto::tabular
