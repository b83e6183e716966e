/*
 * Opens a catalogue table while its controls are silenced, narrows it to an index tag and key
 * range, and shows the first row. scopeBounds turns the scope kind and the window's policy into
 * the range. openAplTab selects the tag before it sets the scope, and refreshes the table after
 * working on the handle directly.
 */
#include "platform/dataset/openapltab.h"

#include <stdexcept>

namespace kemto::dataset {

namespace {

// Keys are cp1252 bytes, so no key sorts above "\xFF" (ÿ) and none below
// the empty text.
constexpr const char* allNamesLow = "";
constexpr const char* allNamesHigh = "\xC3\xBF";
constexpr const char* convertFromLow = "T";
constexpr const char* convertFromHigh = "T";

} // namespace

TScopeBounds scopeBounds(const std::string& scopeKind, TScopePolicy policy)
{
    // Tested before the policy, so an empty kind gives no scope even under Entry.
    if (scopeKind.empty())
        return {};
    if (scopeKind == "Standard")
        return {true, convertFromLow, convertFromHigh};
    if (scopeKind == "aa" || policy == TScopePolicy::Entry)
        return {true, allNamesLow, allNamesHigh};
    return {};
}

void openAplTab(TTable& table, xbase::TApollo& apollo, const std::string& directory, const std::string& tagName,
                const std::string& scopeKind, const std::string& password, TScopePolicy policy)
{
    if (&apollo != &table.Apollo())
        throw std::invalid_argument("openAplTab: the engine handle is not the table's own");
    // The controls hear of the table once, when it is ready.
    table.DisableControls();
    try {
        table.Close();
        table.DatabaseName = directory;
        table.Password = password;
        // Open adds this text to its message when the password is wrong; a text set by the caller
        // is kept.
        if (table.PasswordSetting.empty())
            table.PasswordSetting = "[Tables] Password in the settings file";
        table.Open();
        if (!tagName.empty()) {
            const int order = apollo.TagArea(tagName);
            if (order == 0)
                throw EDatabaseError((table.Name.empty() ? table.TableName : table.Name) + ": Index '" + tagName
                                     + "' not found in " + apollo.Path());
            apollo.SetOrder(order);
            const TScopeBounds bounds = scopeBounds(scopeKind, policy);
            if (bounds.set)
                apollo.SetScope(bounds.low, bounds.high);
        }
        apollo.GoTop();
        // The handle was moved without the table's knowledge, so the current row and the row list
        // must be read anew.
        table.Refresh();
    } catch (...) {
        // Without this the disable count would stay raised and the controls would hear nothing
        // more.
        table.EnableControls();
        throw;
    }
    table.EnableControls();
}

} // namespace kemto::dataset
