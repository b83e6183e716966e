/*
 * Tidies what the report options hold: an empty group set becomes Basic, and a folder gets its
 * closing '/' unless empty, since '/' alone would name the root.
 */
#include "tabular/engine/reportoptions.h"

#include "tabular/engine/incomingimport.h"

namespace kemto::tabular {

TReportGroups atLeastBasic(TReportGroups g)
{
    if (!g.basic && !g.abbreviations && !g.scientific && !g.business && !g.audit)
        g.basic = true;
    return g;
}

std::string closedDirectory(const std::string& dir)
{
    if (dir.empty() || dir.back() == '/')
        return dir;
    return dir + '/';
}

TResultFile resultFileFor(const std::string& chosenPath)
{
    return {resultDirectory(chosenPath), resultFileName(chosenPath)};
}

} // namespace kemto::tabular
