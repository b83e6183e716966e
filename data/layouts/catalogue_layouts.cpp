#include "data/layouts/layouts.h"

#include "platform/xbase/layout.h"

namespace kemto::data {

using xbase::FieldDef;
using xbase::TableLayout;
using xbase::TagDef;

// Numeric widths: unit codes get 11 digits (the width the tabular window pads
// a code to when it seeks one), subject groups and data sources 2, powers of
// ten 4 (-999 to 9999). No catalogue number is tiny or huge: factor digits
// are text.
void registerCatalogueLayouts()
{
    xbase::registerLayout(TableLayout{
        "UNITS.DBF",
        {
            {"TARGET", 'C', 1, 0},
            {"LONG", 'C', 37, 0},
            {"UCODE", 'N', 11, 0},
            {"GOTTARGET", 'L', 1, 0},
            {"SINGULAR", 'C', 66, 0},
            {"ABBR", 'C', 24, 0},
            {"SI", 'L', 1, 0},
            {"SAC", 'C', 3, 0},
            {"GC", 'N', 2, 0},
            {"CREATION_D", 'D', 8, 0},
            {"CREATION_T", 'C', 11, 0},
            {"POSTED", 'L', 1, 0},
            {"BASENUM", 'N', 4, 0},
            {"BASENAME", 'C', 9, 0},
            {"BASECHAR", 'C', 2, 0},
        },
        {
            TagDef{"TARGLONG", "TARGET+LONG", 'C'},
            TagDef{"LONGDESC", "LONG", 'C'},
            TagDef{"CODE", "UCODE", 'N'},
        },
    });
    xbase::registerLayout(TableLayout{
        "FACTORS.DBF",
        {
            {"SOURCEUNIT", 'C', 37, 0},
            {"TARGETUNIT", 'C', 37, 0},
            {"SCODE", 'N', 11, 0},
            {"TCODE", 'N', 11, 0},
            {"SI", 'L', 1, 0},
            {"EDITABLE", 'L', 1, 0},
            {"DATASOURCE", 'N', 2, 0},
            {"NEW", 'L', 1, 0},
            {"FACTOR", 'C', 30, 0},
            {"POWER", 'N', 4, 0},
            {"SIGNIFICAN", 'C', 2, 0},
            {"EXACT", 'L', 1, 0},
            {"CREATED_DA", 'D', 8, 0},
            {"CREATED_TI", 'C', 11, 0},
            {"POSTED", 'L', 1, 0},
            {"MULTIPLE", 'C', 1, 0},
            {"RECTYPE", 'C', 1, 0},
        },
        {
            TagDef{"SOURCETARG", "SOURCEUNIT+TARGETUNIT", 'C'},
            TagDef{"SCODE", "SCODE", 'N'},
        },
    });
    xbase::registerLayout(TableLayout{
        "LASTCOUN.DBF",
        {
            {"UCODE", 'N', 11, 0},
        },
        {},
    });
    xbase::registerLayout(TableLayout{
        "SCIGENID.DBF",
        {
            {"AREADESCRI", 'C', 55, 0},
            {"SCIAREACOD", 'C', 3, 0},
            {"GENAREACOD", 'N', 2, 0},
            {"GENAREA", 'C', 31, 0},
        },
        {
            // The new-entry window lists the science areas by description.
            TagDef{"AREA", "AREADESCRI", 'C'},
            TagDef{"SCIAREA", "SCIAREACOD", 'C'},
        },
    });
}

} // namespace kemto::data
