/*
 * Translates the stored category number and group digits into an xBase filter expression and the
 * weights of its gauge. storedUnitFilter joins the pieces: the digits become ticks, the ticks
 * become the group condition, and TUnitFilter combines that with the category on request.
 */
#include "conversion/engine/unitfilter.h"

namespace kemto::conversion {

CategoryPart categoryPart(int siFilter)
{
    switch (siFilter) {
    case 0: return {"(TARGET =\"T\")", 10};
    case 1: return {"(TARGET =\"T\") .and. .not. SI", 7};
    default: return {"(TARGET =\"T\") .and. SI", 3};
    }
}

GroupTicks groupsFromDigits(std::string_view gcFilter)
{
    GroupTicks ticks{};
    // The order and repetition of digits do not matter, and other characters are ignored: "52" and
    // "2259" both tick groups 2 and 5.
    for (int g = 1; g <= subjectGroupCount; ++g)
        ticks[g - 1] = gcFilter.find(static_cast<char>('0' + g)) != std::string_view::npos;
    return ticks;
}

std::string digitsFromGroups(const GroupTicks& ticks)
{
    std::string digits;
    for (int g = 1; g <= subjectGroupCount; ++g)
        if (ticks[g - 1])
            digits += static_cast<char>('0' + g);
    return digits;
}

int tickedCount(const GroupTicks& ticks)
{
    int n = 0;
    for (bool t : ticks)
        n += t ? 1 : 0;
    return n;
}

std::string typesExpression(const GroupTicks& ticks)
{
    std::string expr;
    for (int g = 1; g <= subjectGroupCount; ++g) {
        if (!ticks[g - 1])
            continue;
        if (!expr.empty())
            expr += " .or. ";
        expr += "(GC = ";
        expr += static_cast<char>('0' + g);
        expr += ')';
    }
    return expr;
}

int typesWeight(int groupsChosen)
{
    // Indexed by the count, hence one entry more than there are groups. All units with all seven
    // groups give 10 × 10 = 100, a full gauge.
    static constexpr std::array<int, subjectGroupCount + 1> weights = {0, 2, 3, 5, 6, 7, 8, 10};
    if (groupsChosen <= 0)
        return 0;
    if (groupsChosen > subjectGroupCount)
        return weights.back();
    return weights[static_cast<size_t>(groupsChosen)];
}

std::string filterExpression(std::string_view categoryExpr, std::string_view typesExpr)
{
    std::string expr(categoryExpr);
    if (typesExpr.empty()) {
        expr += ".and.(GC = 8)";
    } else {
        // The brackets are needed because .and. binds tighter than .or.; without them the category
        // would restrict only the first group.
        expr += " .and. (";
        expr += typesExpr;
        expr += ')';
    }
    return expr;
}

TUnitFilter storedUnitFilter(int siFilter, std::string_view gcFilter)
{
    const CategoryPart category = categoryPart(siFilter);
    TUnitFilter f;
    f.categoryExpr = category.expression;
    f.categoryWeight = category.weight;
    f.typesExpr = typesExpression(groupsFromDigits(gcFilter));
    f.typesWeight = typesWeight(static_cast<int>(gcFilter.size()));
    return f;
}

} // namespace kemto::conversion
