#include "data/layouts/layouts.h"

#include "data/layouts/fields.h"
#include "platform/xbase/layout.h"

namespace kemto::data {

using namespace fields;
using xbase::TableLayout;
using xbase::TagDef;

namespace {

// The token library and the tokens of the current run share one layout and
// one tag: a token key is its text trimmed, in lower case, padded to 37.
TableLayout tokenLayout(const char* fileName)
{
    return TableLayout{
        fileName,
        {
            text("TOKEN", tokenKeyLength),
            text("SOURCE", 37),
            text("SABB", 24),
            text("TARGET", 37),
            text("TABB", 24),
            logical("CUSTOM"),
            text("INCOMPREC", 10),
            text("ROUNDING", 11),
            text("FACTOR", 30),
            power("POWER"),
            text("SIGNIFICAN", 2),
        },
        {TagDef{"TOKEN", "TOKEN", 'C'}},
    };
}

} // namespace

void registerTabularLayouts()
{
    xbase::registerLayout(tokenLayout(tokenLibraryTable));
    xbase::registerLayout(tokenLayout(runTokenTable));
}

} // namespace kemto::data
