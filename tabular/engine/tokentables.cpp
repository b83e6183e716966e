#include "tabular/engine/tokentables.h"

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"
#include "platform/xbase/layout.h"

namespace kemto::tabular {

void ensureTokenTables(const std::string& dir, const std::string& password)
{
    data::registerTabularLayouts();
    for (const char* name : {data::tokenLibraryTable, data::runTokenTable}) {
        if (xbase::TApollo::Exists(dir, name))
            continue;
        // Built whole under another name, then put in place.
        const std::string building = std::string("~") + name;
        xbase::TApollo::CreateTable(dir, building, xbase::findLayout(name)->fields);
        xbase::TApollo::EncryptTable(dir, building, password);
        xbase::TApollo::ReplaceTable(dir, building, name);
    }
}

} // namespace kemto::tabular
