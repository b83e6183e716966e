/*
 * Works out which names the two drop-down lists may still offer, and compares pairs without regard
 * to order. One pass over the stored pairs gathers the partners of the current names and counts
 * the pairs of each variable; the lists are then filled, and variables with no partner left are
 * taken out.
 */
#include "expression/engine/covpairs.h"

#include "expression/engine/equation.h"

#include <algorithm>
#include <array>
#include <set>

namespace kemto::expr {

namespace {

// The slot a stored name counts in: a name of two letters the doubled
// letter's, any other name its first letter's.
int countingSlot(const std::string& name)
{
    if (name.empty())
        return -1;
    const int slot = VariableSlot(name.substr(0, 1));
    if (slot < 0)
        return -1;
    return name.size() == 2 ? slot + 26 : slot;
}

void removeAll(std::vector<std::string>& list, const std::string& name)
{
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

} // namespace

PairChoices RebuildPairChoices(const std::vector<std::string>& names, const std::vector<CovariancePair>& stored,
                               const std::string& cur1, const std::string& cur2, int variableCount)
{
    std::set<std::string> partnersOf1, partnersOf2;
    std::array<int, kVariableSlots> count{};
    for (const CovariancePair& p : stored) {
        // Both sides are tested because a pair has no order. With cur2 b, the stored pairs a, b
        // and b, c put a and c in partnersOf2, which bars them from the first list.
        if (p.var1 == cur2)
            partnersOf2.insert(p.var2);
        if (p.var2 == cur2)
            partnersOf2.insert(p.var1);
        if (p.var1 == cur1)
            partnersOf1.insert(p.var2);
        if (p.var2 == cur1)
            partnersOf1.insert(p.var1);
        for (const std::string* n : {&p.var1, &p.var2})
            if (int slot = countingSlot(*n); slot >= 0)
                ++count[slot];
    }

    PairChoices lists;
    for (const std::string& n : names) {
        // A current name stays in its own list even if its pair is stored, and is kept out of the
        // other, so it is not offered as its own partner.
        if (n == cur1) {
            lists.first.push_back(n);
        } else if (n == cur2) {
            lists.second.push_back(n);
        } else {
            if (!partnersOf2.count(n))
                lists.first.push_back(n);
            if (!partnersOf1.count(n))
                lists.second.push_back(n);
        }
    }

    // A variable has variableCount - 1 possible partners: of 4 variables, one found in 3 stored
    // pairs leaves both lists, even if it is a current name. With one variable m is 0, so its
    // count of 0 matches and nothing is offered.
    const int m = variableCount - 1;
    for (int slot = 0; slot < kVariableSlots; ++slot)
        if (count[slot] == m) {
            removeAll(lists.first, SlotName(slot));
            removeAll(lists.second, SlotName(slot));
        }
    return lists;
}

bool SamePair(const CovariancePair& a, const CovariancePair& b)
{
    return (a.var1 == b.var1 && a.var2 == b.var2) || (a.var1 == b.var2 && a.var2 == b.var1);
}

} // namespace kemto::expr
