#pragma once
// The unit-list filter: which Convert-From units the unit list shows, by
// category (all, non-SI, SI) and by subject group (GC 1 to 7), as one xBase
// filter expression, and the weights that the filter gauge multiplies.

#include <array>
#include <string>
#include <string_view>

namespace kemto::conversion {

inline constexpr int subjectGroupCount = 7;

// Captions of the category choices, in the order of SIFilter 0, 1, 2.
inline constexpr std::array<const char*, 3> categoryCaptions = {"All Units", "Non Metric to All", "Metric (SI) to All"};

// Names of subject groups 1 to 7 (index 0 is group 1).
inline constexpr std::array<const char*, subjectGroupCount> subjectGroupNames = {
    "Electricity and Magnetism", "Energy, Work, and Force",     "Length, Area, Volume, and Angle",
    "Light and Radiation",       "Mass and Physical Structure", "Motion and Time",
    "Temperature and Heat"};

struct CategoryPart {
    std::string expression;
    int weight;
};

// SIFilter 0 all units (weight 10), 1 non-SI (7); any other value SI (3).
CategoryPart categoryPart(int siFilter);

// Ticked state of the seven group boxes; index 0 is group 1.
using GroupTicks = std::array<bool, subjectGroupCount>;

// The groups whose digit occurs in a stored GCFilter text.
GroupTicks groupsFromDigits(std::string_view gcFilter);
// The digits of the ticked groups, ascending ("" when none).
std::string digitsFromGroups(const GroupTicks& ticks);
int tickedCount(const GroupTicks& ticks);

// "(GC = 2) .or. (GC = 5)" for groups 2 and 5; empty when none is ticked.
std::string typesExpression(const GroupTicks& ticks);

// Group weight by the number of groups chosen: 0 2 3 5 6 7 8 10 for 0..7.
// A stored GCFilter can only be longer than seven characters when edited by
// hand; such a count weighs as seven groups.
int typesWeight(int groupsChosen);

// The whole expression: category + " .and. (" + types + ")"; with no group
// chosen, category + ".and.(GC = 8)", which admits no unit.
std::string filterExpression(std::string_view categoryExpr, std::string_view typesExpr);

// The unit-list filter as it is built and applied: its two parts, their
// weights and the gauge they give (a pie from 0 to 100).
struct TUnitFilter {
    std::string categoryExpr;
    std::string typesExpr;
    int categoryWeight = 1;
    int typesWeight = 1;

    int gaugeValue() const { return categoryWeight * typesWeight; }
    std::string expression() const { return filterExpression(categoryExpr, typesExpr); }
};

// The filter stored as SIFilter and GCFilter: the category of siFilter, the
// groups whose digits gcFilter holds, and the group weight by the length of
// gcFilter.
TUnitFilter storedUnitFilter(int siFilter, std::string_view gcFilter);

} // namespace kemto::conversion
