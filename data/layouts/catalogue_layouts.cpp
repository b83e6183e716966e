/*
 * Describes the four catalogue tables to the xBase engine: their fields, in order, and the index
 * tags to build for them. The field helpers fix the widths by role, so a unit code has the same
 * width in UNITS, FACTORS and LASTCOUN. Tag expressions refer to fields by name, so renaming a
 * field means changing its tags too.
 */
#include "data/layouts/layouts.h"

#include "data/layouts/fields.h"
#include "platform/xbase/layout.h"

namespace kemto::data {

using namespace fields;
using xbase::TableLayout;
using xbase::TagDef;

void registerCatalogueLayouts()
{
    // TARGLONG joins the 1 character of TARGET to the 37 of LONG, so its keys are 38 wide and sort
    // by TARGET first, then by LONG.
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
    // SOURCETARG keys are 37 + 37 = 74 characters. The target part starts at character 38, so a
    // key built for a pair needs its source name padded with blanks to 37.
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
    // A single unit code field and no tag, so there is no index order to look records up by.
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
