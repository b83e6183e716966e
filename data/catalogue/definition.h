#pragma once
// The definitions of units (definitions.tsv): an exact expression of
// numbers, pi and other units, or, for the SI unit of a quantity, its
// dimension in the SI base units.
//
//   expression := term (('*' | '/') term)*
//   term       := primary ('^' ['-'] digits)?
//   primary    := number | 'pi' | '{' unit name '}' | base unit | '(' expression ')'
//   number     := digits ['.' digits] ['E' ['-' | '+'] digits]
//   base unit  := m | kg | s | A | K | mol | cd      (dimensions only)

#include "data/catalogue/exact.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kemto::data::catalogue {

// Powers of the SI base units m kg s A K mol cd.
using Dimension = std::array<int, 7>;
inline constexpr const char* baseUnitNames[] = {"m", "kg", "s", "A", "K", "mol", "cd"};

// "kg·m^2·s^-2", or "1" when dimensionless.
std::string describe(const Dimension& d);

// A value with its dimension.
struct Term {
    ExactValue value;
    Dimension dimension{};
};

class Definition {
public:
    enum class Form { Expression, Dimension };

    // Throws std::invalid_argument naming the character where the text
    // stops making sense.
    static Definition parse(std::string_view text, Form form);

    // The units named, in order, once each.
    const std::vector<std::string>& units() const { return units_; }

    // The value, given the value of each unit named.
    Term evaluate(const std::function<Term(const std::string&)>& unit) const;

private:
    struct Node {
        enum Kind { Number, Pi, Unit, Base, Multiply, Divide, Power } kind = Number;
        mpq_class number;
        std::string name; // Unit
        int base = 0;     // Base: index into baseUnitNames
        int exponent = 0; // Power
        int left = -1, right = -1;
    };
    friend class DefinitionParser;

    Term evaluate(int node, const std::function<Term(const std::string&)>& unit) const;

    std::vector<Node> nodes_;
    int root_ = -1;
    std::vector<std::string> units_;
};

} // namespace kemto::data::catalogue
