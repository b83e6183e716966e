#include "data/layouts/layouts.h"

#include "platform/xbase/layout.h"

namespace kemto::data {

using xbase::FieldDef;
using xbase::TableLayout;
using xbase::TagDef;

namespace {

FieldDef text(const char* name, int width) { return {name, 'C', width, 0}; }
FieldDef logical(const char* name) { return {name, 'L', 1, 0}; }
FieldDef date(const char* name) { return {name, 'D', 8, 0}; }

// Numeric widths. No catalogue number is tiny or huge (factor digits are
// text), so whole numbers in N fields hold every value.
// Unit codes: 11 digits, the width the tabular window pads a code to when it
// seeks one.
FieldDef unitCode(const char* name) { return {name, 'N', 11, 0}; }
// Subject groups and data sources: 2 digits.
FieldDef smallNumber(const char* name) { return {name, 'N', 2, 0}; }
// Powers of ten: -999 to 9999.
FieldDef power(const char* name) { return {name, 'N', 4, 0}; }

} // namespace

void registerCatalogueLayouts()
{
    xbase::registerLayout(TableLayout{
        "UNITS.DBF",
        {
            text("TARGET", 1),
            text("LONG", 37),
            unitCode("UCODE"),
            logical("GOTTARGET"),
            text("SINGULAR", 66),
            text("ABBR", 24),
            logical("SI"),
            text("SAC", 3),
            smallNumber("GC"),
            date("CREATION_D"),
            text("CREATION_T", 11),
            logical("POSTED"),
            power("BASENUM"),
            text("BASENAME", 9),
            text("BASECHAR", 2),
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
            text("SOURCEUNIT", 37),
            text("TARGETUNIT", 37),
            unitCode("SCODE"),
            unitCode("TCODE"),
            logical("SI"),
            logical("EDITABLE"),
            smallNumber("DATASOURCE"),
            logical("NEW"),
            text("FACTOR", 30),
            power("POWER"),
            text("SIGNIFICAN", 2),
            logical("EXACT"),
            date("CREATED_DA"),
            text("CREATED_TI", 11),
            logical("POSTED"),
            text("MULTIPLE", 1),
            text("RECTYPE", 1),
        },
        {
            TagDef{"SOURCETARG", "SOURCEUNIT+TARGETUNIT", 'C'},
            TagDef{"SCODE", "SCODE", 'N'},
        },
    });
    xbase::registerLayout(TableLayout{"LASTCOUN.DBF", {unitCode("UCODE")}, {}});
    xbase::registerLayout(TableLayout{
        "SCIGENID.DBF",
        {text("AREADESCRI", 55), text("SCIAREACOD", 3), smallNumber("GENAREACOD"), text("GENAREA", 31)},
        {
            // The new-entry window lists the science areas by description.
            TagDef{"AREA", "AREADESCRI", 'C'},
            TagDef{"SCIAREA", "SCIAREACOD", 'C'},
        },
    });
}

} // namespace kemto::data
