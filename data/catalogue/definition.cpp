/*
 * Reads a unit's definition from text into a tree and works out its value and dimension. A
 * recursive descent parser fills the definition's node list, with one method for each level of
 * binding, and evaluation later walks that list from the root. Units named in the text stay mere
 * names until evaluation, when a function supplied by the caller gives their terms. The form
 * chosen for parsing decides what may appear: base units alone, or numbers, pi and named units.
 */
#include "data/catalogue/definition.h"

#include <algorithm>
#include <stdexcept>

namespace kemto::data::catalogue {

// Joins the base units with a nonzero exponent, leaving out an exponent of 1: metre 1 and second
// -2 read "m·s^-2". A dimension with all exponents zero reads "1".
std::string describe(const Dimension& d)
{
    std::string s;
    for (size_t i = 0; i < d.size(); ++i) {
        if (d[i] == 0)
            continue;
        if (!s.empty())
            s += "·";
        s += baseUnitNames[i];
        if (d[i] != 1)
            s += "^" + std::to_string(d[i]);
    }
    return s.empty() ? "1" : s;
}

// Each method starts at at_, moves it past what it has read and returns the index of the node
// built. expression handles * and /, term handles ^, and primary handles numbers, names and
// parentheses, so ^ binds tightest. The text is viewed and not copied, so it must outlive the
// parser.
class DefinitionParser {
public:
    DefinitionParser(std::string_view text, Definition::Form form, Definition& out)
        : text_(text), form_(form), out_(out)
    {
    }

    void run()
    {
        out_.root_ = expression();
        skipBlanks();
        // expression stops at the first thing it cannot use, so text left over here is an error.
        if (at_ < text_.size())
            fail(text_[at_] == ')' ? "a ) that closes nothing" : "an operator * / or ^ was expected");
    }

private:
    using Node = Definition::Node;

    // The position comes from at_, counted from 1. Methods that have already read past the faulty
    // part set at_ back before calling this.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::invalid_argument("the definition '" + std::string(text_) + "' cannot be read at character "
                                    + std::to_string(at_ + 1) + ": " + what);
    }

    void skipBlanks()
    {
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
    }

    // Blanks are skipped even when the character is not there, which does no harm because they
    // mean nothing between parts.
    bool take(char c)
    {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // Children are added before their parents and are referred to by index, since pointers into
    // the list would break when it grows.
    int add(Node n)
    {
        out_.nodes_.push_back(std::move(n));
        return static_cast<int>(out_.nodes_.size()) - 1;
    }

    // Builds the tree from left to right, so 12 / 2 * 3 is (12 / 2) * 3 = 18 and not 2.
    int expression()
    {
        int left = term();
        while (true) {
            Node::Kind kind;
            if (take('*'))
                kind = Node::Multiply;
            else if (take('/'))
                kind = Node::Divide;
            else
                return left;
            Node n;
            n.kind = kind;
            n.left = left;
            n.right = term();
            left = add(std::move(n));
        }
    }

    // Takes at most one ^, so a power of a power needs parentheses. The exponent is a whole
    // number, and a minus must stand directly before its digits.
    int term()
    {
        const int base = primary();
        if (!take('^'))
            return base;
        skipBlanks();
        const bool negative = at_ < text_.size() && text_[at_] == '-';
        if (negative)
            ++at_;
        const size_t start = at_;
        int exponent = 0;
        // Stopping after three digits keeps the exponent within an int; a fourth digit is left
        // unread and then rejected as text that does not belong there.
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && at_ - start < 3)
            exponent = exponent * 10 + (text_[at_++] - '0');
        if (at_ == start)
            fail("a whole power was expected after ^");
        Node n;
        n.kind = Node::Power;
        n.left = base;
        n.exponent = negative ? -exponent : exponent;
        return add(std::move(n));
    }

    int primary()
    {
        skipBlanks();
        if (at_ >= text_.size())
            fail("the definition ends where a number, a unit or ( was expected");
        const char c = text_[at_];
        if (c == '(') {
            ++at_;
            const int inner = expression();
            if (!take(')'))
                fail("a ) was expected");
            // Parentheses need no node of their own, as the shape of the tree already holds the
            // grouping.
            return inner;
        }
        if (c == '{') {
            // Everything up to the closing brace is the name, so it may contain blanks and
            // operator signs.
            const size_t close = text_.find('}', at_);
            if (close == std::string_view::npos)
                fail("the unit's name has no closing }");
            if (form_ == Definition::Form::Dimension)
                fail("the SI unit of a quantity is given in the SI base units, not in other units");
            Node n;
            n.kind = Node::Unit;
            n.name = std::string(text_.substr(at_ + 1, close - at_ - 1));
            if (n.name.empty() || n.name.front() == ' ' || n.name.back() == ' ')
                fail("a unit's long name goes between the braces, without blanks around it");
            at_ = close + 1;
            // Lists each name once, in order of first use. checkMultiples in the catalogue relies
            // on this when it asks for a single unit.
            if (std::find(out_.units_.begin(), out_.units_.end(), n.name) == out_.units_.end())
                out_.units_.push_back(n.name);
            return add(std::move(n));
        }
        if (c >= '0' && c <= '9')
            return number();
        // Collects letters only; any other character leaves the word empty, which selects the
        // messages about what was expected.
        size_t end = at_;
        while (end < text_.size()
               && ((text_[end] >= 'a' && text_[end] <= 'z') || (text_[end] >= 'A' && text_[end] <= 'Z')))
            ++end;
        const std::string_view word = text_.substr(at_, end - at_);
        if (form_ == Definition::Form::Expression && word == "pi") {
            at_ = end;
            Node n;
            n.kind = Node::Pi;
            return add(std::move(n));
        }
        if (form_ == Definition::Form::Dimension) {
            for (int i = 0; i < static_cast<int>(std::size(baseUnitNames)); ++i)
                if (word == baseUnitNames[i]) {
                    // at_ moves on just when a name matches, so the failures below still point at
                    // the start of the word.
                    at_ = end;
                    Node n;
                    n.kind = Node::Base;
                    n.base = i;
                    return add(std::move(n));
                }
            if (word.empty())
                fail("a base unit (m kg s A K mol cd) or 1 was expected");
            fail("'" + std::string(word) + "' is not a base unit of the SI (m kg s A K mol cd)");
        }
        if (word.empty())
            fail("a number, pi, a unit's name in braces or ( was expected");
        fail("'" + std::string(word) + "' is neither pi nor a unit's name in braces");
    }

    // Scans loosely and leaves the verdict to parseDecimal: "1.2.3" is taken whole and then
    // refused as one number. No sign is accepted in front, since primary comes here on a digit.
    int number()
    {
        const size_t start = at_;
        while (at_ < text_.size() && ((text_[at_] >= '0' && text_[at_] <= '9') || text_[at_] == '.'))
            ++at_;
        if (at_ < text_.size() && text_[at_] == 'E') {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+'))
                ++at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
        }
        Node n;
        n.kind = Node::Number;
        const std::string_view written = text_.substr(start, at_ - start);
        try {
            n.number = parseDecimal(written);
        } catch (const std::invalid_argument&) {
            at_ = start;
            fail("'" + std::string(written) + "' is not a number");
        }
        // The number 1 is let through so that a quantity without dimension, or one such as 1/s,
        // can be written.
        if (form_ == Definition::Form::Dimension && n.number != 1) {
            at_ = start;
            fail("the SI unit of a quantity is its base units alone, with no number but 1");
        }
        // With zero barred here, no product, quotient or power in a definition can come to zero,
        // so values can be divided by one another later.
        if (n.number == 0) {
            at_ = start;
            fail("a unit is never zero");
        }
        return add(std::move(n));
    }

    std::string_view text_;
    Definition::Form form_;
    Definition& out_;
    size_t at_ = 0;
};

Definition Definition::parse(std::string_view text, Form form)
{
    Definition d;
    DefinitionParser(text, form, d).run();
    return d;
}

Term Definition::evaluate(const std::function<Term(const std::string&)>& unit) const { return evaluate(root_, unit); }

// Works out the children first and combines value and dimension side by side, so the two stay in
// step.
Term Definition::evaluate(int index, const std::function<Term(const std::string&)>& unit) const
{
    const Node& n = nodes_[static_cast<size_t>(index)];
    Term t;
    switch (n.kind) {
    case Node::Number: t.value.rational = n.number; return t;
    case Node::Pi: t.value.piPower = 1; return t;
    // The caller decides what a name means. The catalogue passes a function that resolves the
    // named unit first, which is how one definition leads into another.
    case Node::Unit: return unit(n.name);
    case Node::Base: t.dimension[static_cast<size_t>(n.base)] = 1; return t;
    case Node::Power:
        t = evaluate(n.left, unit);
        t.value = power(std::move(t.value), n.exponent);
        // Raising to a power multiplies each exponent: the square of a unit of dimension m has
        // m^2.
        for (int& d : t.dimension)
            d *= n.exponent;
        return t;
    case Node::Multiply:
    case Node::Divide: {
        t = evaluate(n.left, unit);
        const Term right = evaluate(n.right, unit);
        const int sign = n.kind == Node::Multiply ? 1 : -1;
        if (sign > 0)
            t.value *= right.value;
        else
            t.value /= right.value;
        // Exponents are added for a product and subtracted for a quotient: in m / s^2 the right
        // side has s at 2, which leaves m at 1 and s at -2.
        for (size_t i = 0; i < t.dimension.size(); ++i)
            t.dimension[i] += sign * right.dimension[i];
        return t;
    }
    }
    return t;
}

} // namespace kemto::data::catalogue
