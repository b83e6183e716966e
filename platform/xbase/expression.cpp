/*
 * Compiles xBase expression text against a table's record layout and evaluates the result for one
 * record at a time. Expression::Compile() runs a recursive-descent parser that checks types, fixes
 * widths and turns field names into record offsets. The outcome is a tree of ExprNode: the
 * Evaluate functions ask its root for a number, text, day or logical value, and each node asks its
 * operands in turn. Text travels as cp1252 views into the record, a literal or a node's own
 * buffer. Because of those buffers one tree must not be evaluated twice at the same time.
 */
#include "platform/xbase/expression.h"

#include "platform/xbase/apollo.h"
#include "platform/xbase/cp1252.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kemto::xbase {

using detail::EvalContext;

namespace detail {

namespace {

// Text results never grow past this, whatever PADR() or SUBSTR() ask for.
constexpr int maxText = 4096;
// The node limit also bounds long chains: A + B + C nests to the left without raising the depth
// count, yet evaluating and freeing it recurses once per link. The depth limit bounds the parser's
// own recursion.
constexpr int maxNodes = 1000;
constexpr int maxDepth = 64;

// Dates are day numbers inside the evaluator; a blank date sorts first.
using DayNo = long;
constexpr DayNo blankDay = std::numeric_limits<long>::min();

// Days since 1970-01-01: that day is 0 and 1970-01-02 is 1. Month and day must be valid;
// FieldNode::day() checks them before it calls.
DayNo toDayNo(const Date& d)
{
    if (d.IsBlank())
        return blankDay;
    using namespace std::chrono;
    return sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)}}
        .time_since_epoch()
        .count();
}

Date fromDayNo(DayNo n)
{
    if (n == blankDay)
        return {};
    using namespace std::chrono;
    year_month_day ymd{sys_days{days{n}}};
    int y = static_cast<int>(ymd.year());
    // Years outside 1 to 9999 do not fit the four-digit date texts, so they come back as a blank
    // date.
    if (y < 1 || y > 9999)
        return {};
    return {y, static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// String comparison of the xBase = and the orderings: with Exact off the
// left text is taken to the length of the right one (padded with blanks when
// shorter); with Exact on the shorter side is padded.
int compareText(std::string_view a, std::string_view b)
{
    // Read at each comparison, so changing Exact alters the results of expressions already
    // compiled. With Exact off "ABC" = "AB" holds and "AB" = "ABC" does not, and an empty right
    // side equals anything.
    const bool exact = TApolloEnv::instance().Exact;
    size_t n = exact ? std::max(a.size(), b.size()) : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::string_view rtrim(std::string_view s)
{
    size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string_view ltrim(std::string_view s)
{
    size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

long double fieldNumber(std::string_view b)
{
    // Whole numbers, the usual content of N fields, without the general reader.
    size_t i = 0, n = b.size();
    while (i < n && b[i] == ' ')
        ++i;
    bool neg = false;
    if (i < n && b[i] == '-') {
        neg = true;
        ++i;
    }
    size_t start = i;
    long long v = 0;
    // Eighteen digits always fit a long long; a longer run stops here and falls through to
    // parseNumber().
    while (i < n && b[i] >= '0' && b[i] <= '9' && i - start < 18)
        v = v * 10 + (b[i++] - '0');
    // The end was reached: a whole number, or a field of blanks, which counts as 0. A lone minus,
    // a point, an exponent or trailing blanks leave the quick path, and text that is no number
    // gives 0 below.
    if (i == n && (i > start || !neg))
        return neg ? -static_cast<long double>(v) : static_cast<long double>(v);
    auto r = parseNumber(b);
    return r ? *r : 0.0L;
}

} // namespace

// A node of the compiled tree. Each kind overrides just the getters for the values it can yield,
// and the caller picks the getter by type, which the parser has settled; the defaults are fillers.
// A returned view may point into the node's own buffer, so it lasts only until that node is
// evaluated again or the record changes.
struct ExprNode {
    char type = 'U';
    // Text length settled while compiling, so it is known before a record is read.
    int width = 0;
    int pos = 0;
    virtual ~ExprNode() = default;
    virtual bool logical(const EvalContext&) { return false; }
    virtual long double number(const EvalContext&) { return 0; }
    virtual std::string_view text(const EvalContext&) { return {}; }
    virtual DayNo day(const EvalContext&) { return blankDay; }
    // A constant's value, for widths fixed at compile time.
    virtual bool constantNumber(long double&) const { return false; }
};

namespace {

using NodePtr = std::unique_ptr<ExprNode>;

// offset counts from the start of the record, the same base at which DELETED() finds the delete
// flag. The text is the whole field, padding blanks included, without a copy.
struct FieldNode : ExprNode {
    int offset = 0;
    int length = 0;
    char ftype = 'C';
    std::string_view bytes(const EvalContext& c) const
    {
        return std::string_view(c.record + offset, static_cast<size_t>(length));
    }
    bool logical(const EvalContext& c) override
    {
        char v = c.record[offset];
        return v == 'T' || v == 't' || v == 'Y' || v == 'y';
    }
    long double number(const EvalContext& c) override { return fieldNumber(bytes(c)); }
    std::string_view text(const EvalContext& c) override { return bytes(c); }
    // Stored as YYYYMMDD: 20240229 / 10000 gives 2024, 20240229 / 100 % 100 gives 2 and 20240229 %
    // 100 gives 29. A byte that is no digit, as in a blank field, or a day the calendar lacks,
    // such as 20230229, gives a blank date.
    DayNo day(const EvalContext& c) override
    {
        std::string_view b = bytes(c);
        int v = 0;
        for (char ch : b) {
            if (ch < '0' || ch > '9')
                return blankDay;
            v = v * 10 + (ch - '0');
        }
        Date d{v / 10000, v / 100 % 100, v % 100};
        if (d.year == 0
            || !std::chrono::year_month_day{std::chrono::year{d.year},
                                            std::chrono::month{static_cast<unsigned>(d.month)},
                                            std::chrono::day{static_cast<unsigned>(d.day)}}
                    .ok())
            return blankDay;
        return toDayNo(d);
    }
};

struct LiteralNode : ExprNode {
    std::string s;
    long double n = 0;
    bool l = false;
    bool logical(const EvalContext&) override { return l; }
    long double number(const EvalContext&) override { return n; }
    std::string_view text(const EvalContext&) override { return s; }
    bool constantNumber(long double& v) const override
    {
        if (type != 'N')
            return false;
        v = n;
        return true;
    }
};

struct NegNode : ExprNode {
    NodePtr a;
    long double number(const EvalContext& c) override { return -a->number(c); }
    // Lets a signed literal such as -3 count as a constant, since the sign is a node of its own.
    bool constantNumber(long double& v) const override
    {
        if (!a->constantNumber(v))
            return false;
        v = -v;
        return true;
    }
};

struct NotNode : ExprNode {
    NodePtr a;
    bool logical(const EvalContext& c) override { return !a->logical(c); }
};

// The right operand is not evaluated when the left one settles the result; OrNode does the same.
struct AndNode : ExprNode {
    NodePtr a, b;
    bool logical(const EvalContext& c) override { return a->logical(c) && b->logical(c); }
};

struct OrNode : ExprNode {
    NodePtr a, b;
    bool logical(const EvalContext& c) override { return a->logical(c) || b->logical(c); }
};

enum class Rel { Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains };

// Compares two operands of one type, which relExpr() has made sure of, so the type of a decides
// for both. Orderings are reduced to -1, 0 or 1, and apply() turns that into the answer.
struct RelNode : ExprNode {
    Rel op = Rel::Eq;
    NodePtr a, b;
    static bool apply(Rel op, int cmp)
    {
        switch (op) {
        case Rel::Eq:
        case Rel::ExactEq: return cmp == 0;
        case Rel::Ne: return cmp != 0;
        case Rel::Lt: return cmp < 0;
        case Rel::Le: return cmp <= 0;
        case Rel::Gt: return cmp > 0;
        case Rel::Ge: return cmp >= 0;
        default: return false;
        }
    }
    template <class T>
    static int order(T x, T y)
    {
        return x < y ? -1 : y < x ? 1 : 0;
    }
    bool logical(const EvalContext& c) override
    {
        switch (a->type) {
        case 'C': {
            std::string_view x = a->text(c), y = b->text(c);
            // a $ b asks whether a occurs in b: "BC" $ "ABCD" is true, and an empty a is found in
            // any text.
            if (op == Rel::Contains)
                return x.empty() || y.find(x) != std::string_view::npos;
            // Lengths count as well: "AB" == "AB " is false, whatever Exact says.
            if (op == Rel::ExactEq)
                return x == y;
            return apply(op, compareText(x, y));
        }
        case 'N': {
            long double x = a->number(c), y = b->number(c);
            return apply(op, order(x, y));
        }
        case 'D': return apply(op, order(a->day(c), b->day(c)));
        case 'L': return apply(op, order(a->logical(c), b->logical(c)));
        }
        return false;
    }
};

struct AddNode : ExprNode {
    bool minus = false;
    NodePtr a, b;
    std::string buf;
    long double number(const EvalContext& c) override
    {
        // The difference in days. Both sides become long double before the subtraction, because
        // blankDay is the lowest long and subtracting from it would overflow.
        if (a->type == 'D' && b->type == 'D')
            return static_cast<long double>(a->day(c)) - static_cast<long double>(b->day(c));
        long double x = a->number(c), y = b->number(c);
        return minus ? x - y : x + y;
    }
    std::string_view text(const EvalContext& c) override
    {
        std::string_view x = a->text(c);
        buf.assign(x);
        std::string_view y = b->text(c);
        if (minus) {
            // a - b: a's trailing blanks move to the end of the result.
            size_t keep = rtrim(x).size();
            // With "AB  " - "CD", keep is 2 and moved is 2: buf shrinks to "AB", takes "CD" and
            // ends as "ABCD  ". The total length is the same as with a plus.
            size_t moved = buf.size() - keep;
            buf.resize(keep);
            buf.append(y);
            buf.append(moved, ' ');
        } else {
            buf.append(y);
        }
        // The widths given by the parser are capped at the same length.
        if (buf.size() > static_cast<size_t>(maxText))
            buf.resize(maxText);
        return buf;
    }
    DayNo day(const EvalContext& c) override
    {
        const bool dateLeft = a->type == 'D';
        DayNo d = dateLeft ? a->day(c) : b->day(c);
        if (d == blankDay)
            return blankDay;
        long double n = dateLeft ? b->number(c) : a->number(c);
        // Years 1 to 9999 span about 3.65 million days, so a larger step would leave the range
        // from any date. The test also keeps the cast to long in range.
        if (!std::isfinite(n) || std::fabs(n) > 4e6L)
            return blankDay;
        // Fractions of a day round down: 1.5 moves by 1 and -1.5 by -2.
        long k = static_cast<long>(std::floor(n));
        DayNo r = minus ? d - k : d + k;
        return fromDayNo(r).IsBlank() ? blankDay : r;
    }
};

enum class Fn {
    Upper,
    Lower,
    Trim,
    LTrim,
    AllTrim,
    PadR,
    PadL,
    Substr,
    Left,
    Len,
    Str,
    Val,
    Dtos,
    Dtoc,
    Deleted,
    RecNo,
    Empty,
    Iif
};

// A call of a built-in function. The parser has checked the number and the types of args, so the
// getters index the required ones without a test; optional ones are looked up through argInt() or
// after a size check.
struct FuncNode : ExprNode {
    Fn fn = Fn::Upper;
    std::vector<NodePtr> args;
    std::string buf;

    // Numeric argument i as a whole number: dflt when it was left out, 0 when it is not finite.
    // 2.9 becomes 2 and -0.5 becomes -1. The clamp comes before the cast because a larger value
    // might not fit a long.
    long argInt(const EvalContext& c, size_t i, long dflt) const
    {
        if (i >= args.size())
            return dflt;
        long double v = args[i]->number(c);
        if (!std::isfinite(v))
            return 0;
        v = std::clamp(v, -1e9L, 1e9L);
        return static_cast<long>(std::floor(v));
    }

    // Gives PADR() and PADL() a text for a number or a date as well. Numbers lose their decimals
    // and dates become YYYYMMDD. Except for text operands the view points into buf, so the caller
    // must copy it before assigning buf.
    std::string_view textOf(const EvalContext& c, const NodePtr& n)
    {
        switch (n->type) {
        case 'C': return n->text(c);
        case 'N': buf = fixedText(n->number(c), 0); return buf;
        case 'D': {
            Date d = fromDayNo(n->day(c));
            buf.clear();
            if (!d.IsBlank()) {
                char b[9];
                std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
                buf = b;
            } else {
                // Eight blanks keep the width of a real date and sort before digits.
                buf.assign(8, ' ');
            }
            return buf;
        }
        case 'L': buf = n->logical(c) ? "T" : "F"; return buf;
        }
        return {};
    }

    bool logical(const EvalContext& c) override
    {
        switch (fn) {
        // The first byte of a record is its delete flag, an asterisk when deleted.
        case Fn::Deleted: return c.record[0] == '*';
        case Fn::Empty: {
            const NodePtr& a = args[0];
            switch (a->type) {
            case 'C': return a->text(c).find_first_not_of(' ') == std::string_view::npos;
            case 'N': return a->number(c) == 0;
            case 'L': return !a->logical(c);
            case 'D': return a->day(c) == blankDay;
            }
            return true;
        }
        // Only the chosen branch is evaluated, here and in the other getters.
        case Fn::Iif: return args[0]->logical(c) ? args[1]->logical(c) : args[2]->logical(c);
        default: return false;
        }
    }

    long double number(const EvalContext& c) override
    {
        switch (fn) {
        // Counts padding blanks too: LEN() of a text field is the field's full length.
        case Fn::Len: return static_cast<long double>(args[0]->text(c).size());
        case Fn::RecNo: return static_cast<long double>(c.recNo);
        // Reads as much of the text as looks like a number and ignores the rest: for " 12.5AB" the
        // scan stops after 4 characters past the blank and gives 12.5.
        case Fn::Val: {
            std::string_view s = ltrim(args[0]->text(c));
            size_t n = 0;
            if (n < s.size() && (s[n] == '-' || s[n] == '+'))
                ++n;
            size_t digits = n;
            while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n])))
                ++n;
            if (n < s.size() && s[n] == '.') {
                ++n;
                while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n])))
                    ++n;
            }
            // No digit was found, as in an empty text, "-" or "-.", so the answer is 0 without
            // asking parseNumber().
            if (n == digits || (n == digits + 1 && s[digits] == '.'))
                return 0;
            auto v = parseNumber(s.substr(0, n));
            return v ? *v : 0;
        }
        case Fn::Iif: return args[0]->logical(c) ? args[1]->number(c) : args[2]->number(c);
        default: return 0;
        }
    }

    DayNo day(const EvalContext& c) override
    {
        if (fn == Fn::Iif)
            return args[0]->logical(c) ? args[1]->day(c) : args[2]->day(c);
        return blankDay;
    }

    std::string_view text(const EvalContext& c) override
    {
        switch (fn) {
        case Fn::Upper:
        case Fn::Lower: {
            std::string_view s = args[0]->text(c);
            buf.assign(s);
            for (char& ch : buf)
                ch = fn == Fn::Upper ? upper1252(ch) : lower1252(ch);
            return buf;
        }
        case Fn::Trim: return rtrim(args[0]->text(c));
        case Fn::LTrim: return ltrim(args[0]->text(c));
        case Fn::AllTrim: return ltrim(rtrim(args[0]->text(c)));
        case Fn::PadR:
        case Fn::PadL: {
            long n = std::clamp(argInt(c, 1, 0), 0L, static_cast<long>(maxText));
            char fill = ' ';
            if (args.size() > 2) {
                std::string_view f = args[2]->text(c);
                if (!f.empty())
                    fill = f[0];
            }
            std::string_view s = textOf(c, args[0]);
            // Copied because s may point into buf, which is assigned next. Both functions keep the
            // leftmost n characters of a longer text. PADL(7, 3, "0") has t = "7" and padding = 2
            // and gives "007".
            std::string t(s.substr(0, std::min(s.size(), static_cast<size_t>(n))));
            size_t padding = static_cast<size_t>(n) - t.size();
            if (fn == Fn::PadR)
                buf = t + std::string(padding, fill);
            else
                buf = std::string(padding, fill) + t;
            return buf;
        }
        case Fn::Substr: {
            std::string_view s = args[0]->text(c);
            // Positions count from 1: SUBSTR("ABCDE", 4, 5) starts at index 3 and gives "DE",
            // since substr() stops at the end of the text. A start outside the text gives an empty
            // result and is caught first, because substr() throws on an index past the end.
            long start = argInt(c, 1, 1);
            long len = args.size() > 2 ? argInt(c, 2, 0) : static_cast<long>(s.size());
            if (start < 1 || start > static_cast<long>(s.size()) || len <= 0)
                return {};
            return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(len));
        }
        case Fn::Left: {
            std::string_view s = args[0]->text(c);
            long n = argInt(c, 1, 0);
            if (n <= 0)
                return {};
            return s.substr(0, static_cast<size_t>(n));
        }
        case Fn::Str: {
            long double v = args[0]->number(c);
            // Same bounds as the width worked out in function(): 10 when omitted, at most 20.
            long len = std::clamp(argInt(c, 1, 10), 1L, 20L);
            long dec = std::clamp(argInt(c, 2, 0), 0L, 15L);
            // Leaves room for one digit and the point: STR(x, 5, 4) is tried with 3 decimals.
            if (dec > 0 && dec >= len - 1)
                dec = std::max(0L, len - 2);
            // Fewer decimals when the whole part needs the room; stars when
            // even that does not fit.
            for (long d = dec; d >= 0; --d) {
                // STR(123.25, 5, 2) needs 6 characters with two decimals and 5 with one, so it
                // settles on one. A value that is not finite becomes 100 stars, which fit no
                // permitted length, and ends in the stars below.
                std::string s = std::isfinite(v) ? fixedText(v, static_cast<int>(d)) : std::string(100, '*');
                if (static_cast<long>(s.size()) <= len) {
                    buf = std::string(static_cast<size_t>(len) - s.size(), ' ') + s;
                    return buf;
                }
            }
            buf.assign(static_cast<size_t>(len), '*');
            return buf;
        }
        case Fn::Dtos: {
            Date d = fromDayNo(args[0]->day(c));
            if (d.IsBlank()) {
                buf.assign(8, ' ');
            } else {
                char b[16];
                std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
                buf = b;
            }
            return buf;
        }
        case Fn::Dtoc: buf = TApolloEnv::instance().FormatDate(fromDayNo(args[0]->day(c))); return buf;
        case Fn::Iif: return args[0]->logical(c) ? args[1]->text(c) : args[2]->text(c);
        default: return {};
        }
    }
};

// ---------------------------------------------------------------- parser

enum class Tok { End, Ident, Number, String, True, False, And, Or, Not, Op, LParen, RParen, Comma };

struct Token {
    Tok kind = Tok::End;
    std::string text; // identifier (upper case), string contents (cp1252), operator
    long double number = 0;
    int pos = 1;
};

// Recursive descent with one token of lookahead: tok_ is the next token not yet used, and each
// grammar method leaves it on the first token after what it read. From loosest to tightest the
// levels are .OR., .AND., .NOT., comparison, plus and minus, sign, and single values. Syntax and
// type errors leave through fail(), which throws, so no partial tree gets out.
class Parser {
public:
    Parser(std::string_view text, const RecordLayout& layout) : src_(text), layout_(layout) { advance(); }

    NodePtr parse()
    {
        NodePtr n = orExpr();
        if (tok_.kind != Tok::End)
            fail(tok_.pos, "unexpected " + describe(tok_));
        return n;
    }

private:
    [[noreturn]] void fail(int bytePos, const std::string& what) const
    {
        // Positions count characters, not the bytes of their UTF-8 forms.
        int pos = 1;
        // Counts the bytes before the fault that begin a character. A two-byte letter followed by
        // a fault at byte 3 gives position 2.
        for (size_t i = 0; i + 1 < static_cast<size_t>(bytePos) && i < src_.size(); ++i)
            if ((static_cast<unsigned char>(src_[i]) & 0xC0) != 0x80)
                ++pos;
        throw EExpressionError("Cannot compile the expression \"" + std::string(src_) + "\": " + what + " at position "
                                   + std::to_string(pos),
                               pos);
    }

    static std::string describe(const Token& t)
    {
        switch (t.kind) {
        case Tok::End: return "end of the expression";
        case Tok::Ident: return "name " + t.text;
        case Tok::Number: return "number";
        case Tok::String: return "text literal";
        case Tok::True:
        case Tok::False: return "logical literal";
        case Tok::And: return ".AND.";
        case Tok::Or: return ".OR.";
        case Tok::Not: return ".NOT.";
        case Tok::LParen: return "\"(\"";
        case Tok::RParen: return "\")\"";
        case Tok::Comma: return "\",\"";
        case Tok::Op: return "\"" + t.text + "\"";
        }
        return "token";
    }

    static std::string typeName(char t)
    {
        switch (t) {
        case 'C': return "text";
        case 'N': return "numeric";
        case 'L': return "logical";
        case 'D': return "date";
        }
        return "unknown";
    }

    template <class T>
    std::unique_ptr<T> make(int pos, char type, int width = 0)
    {
        // Each node of the tree is made here, which is what makes the limit hold.
        if (++nodes_ > maxNodes)
            fail(pos, "the expression is too long");
        auto n = std::make_unique<T>();
        n->pos = pos;
        n->type = type;
        // Capped, so adding two widths cannot overflow however long the chain.
        n->width = std::min(width, maxText);
        return n;
    }

    // Reads the next token from at_ into tok_ and moves at_ behind it. Signs are left as
    // operators; unary() applies them to the value that follows.
    void advance()
    {
        size_t i = at_;
        while (i < src_.size() && (src_[i] == ' ' || src_[i] == '\t' || src_[i] == '\r' || src_[i] == '\n'))
            ++i;
        tok_ = Token{};
        tok_.pos = static_cast<int>(i) + 1;
        if (i >= src_.size()) {
            at_ = i;
            tok_.kind = Tok::End;
            return;
        }
        char c = src_[i];
        auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
        auto isAlpha = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
        if (isAlpha(c)) {
            size_t j = i;
            while (j < src_.size() && (isAlpha(src_[j]) || isDigit(src_[j])))
                ++j;
            tok_.kind = Tok::Ident;
            tok_.text.assign(src_.substr(i, j - i));
            for (char& ch : tok_.text)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            at_ = j;
            return;
        }
        if (isDigit(c) || (c == '.' && i + 1 < src_.size() && isDigit(src_[i + 1]))) {
            size_t j = i;
            while (j < src_.size() && isDigit(src_[j]))
                ++j;
            // A point after the digits belongs to the number only when another digit follows, so
            // X=1.AND.Y=2 splits into 1 and .AND. at this place.
            if (j < src_.size() && src_[j] == '.' && j + 1 < src_.size() && isDigit(src_[j + 1])) {
                ++j;
                while (j < src_.size() && isDigit(src_[j]))
                    ++j;
            }
            auto v = parseNumber(src_.substr(i, j - i));
            if (!v || !std::isfinite(*v))
                fail(tok_.pos, "the number is out of range");
            tok_.kind = Tok::Number;
            tok_.number = *v;
            at_ = j;
            return;
        }
        if (c == '.') {
            size_t j = i + 1;
            while (j < src_.size() && isAlpha(src_[j]))
                ++j;
            if (j < src_.size() && src_[j] == '.' && j > i + 1) {
                std::string word(src_.substr(i + 1, j - i - 1));
                for (char& ch : word)
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                at_ = j + 1;
                if (word == "T" || word == "Y") {
                    tok_.kind = Tok::True;
                    return;
                }
                if (word == "F" || word == "N") {
                    tok_.kind = Tok::False;
                    return;
                }
                if (word == "AND") {
                    tok_.kind = Tok::And;
                    return;
                }
                if (word == "OR") {
                    tok_.kind = Tok::Or;
                    return;
                }
                if (word == "NOT") {
                    tok_.kind = Tok::Not;
                    return;
                }
            }
            fail(tok_.pos, "\".\" does not begin a number or one of .T. .F. .AND. .OR. .NOT.");
        }
        if (c == '"' || c == '\'' || c == '[') {
            // There is no escape: the literal ends at the first closing delimiter, so a text
            // holding one kind must be written with another, as QuoteLiteral() does.
            char close = c == '[' ? ']' : c;
            size_t j = src_.find(close, i + 1);
            if (j == std::string_view::npos)
                fail(tok_.pos, "the text literal is not closed");
            std::string bad;
            // Converted here because field bytes are cp1252 and comparisons go byte by byte.
            auto enc = toCp1252(src_.substr(i + 1, j - i - 1), &bad);
            if (!enc)
                fail(tok_.pos, "the character \"" + bad + "\" is not in the table's code page (Windows 1252)");
            tok_.kind = Tok::String;
            tok_.text = std::move(*enc);
            at_ = j + 1;
            return;
        }
        at_ = i + 1;
        switch (c) {
        case '(': tok_.kind = Tok::LParen; return;
        case ')': tok_.kind = Tok::RParen; return;
        case ',': tok_.kind = Tok::Comma; return;
        case '$':
        case '#':
        case '+':
        case '-':
            tok_.kind = Tok::Op;
            tok_.text = std::string(1, c);
            return;
        case '=':
        case '<':
        case '>':
        case '!': {
            tok_.kind = Tok::Op;
            tok_.text = std::string(1, c);
            char n = at_ < src_.size() ? src_[at_] : '\0';
            // Takes the longer operator where one exists: ==, <=, <>, >= and !=. A single ! is
            // another way to write .NOT.
            if ((c == '=' && n == '=') || (c == '<' && (n == '=' || n == '>')) || (c == '>' && n == '=')
                || (c == '!' && n == '=')) {
                tok_.text += n;
                ++at_;
            }
            if (tok_.text == "!")
                tok_.kind = Tok::Not;
            return;
        }
        }
        std::string shown = static_cast<unsigned char>(c) < 0x20 ? "a control character"
                                                                 : "\"" + std::string(1, c) + "\"";
        // One byte of a UTF-8 sequence would spoil the message, so it is only called a character.
        if (static_cast<unsigned char>(c) >= 0x80)
            shown = "a character";
        fail(tok_.pos, "unexpected " + shown);
    }

    bool isOp(const char* op) const { return tok_.kind == Tok::Op && tok_.text == op; }

    void expectType(const NodePtr& n, char type, const std::string& what) const
    {
        if (n->type != type)
            fail(n->pos, what + " needs a " + typeName(type) + " value, not a " + typeName(n->type) + " one");
    }

    // Counts the nesting for the lifetime of one recursive call. It is held where the grammar can
    // re-enter itself: .NOT., signs, parentheses and function calls.
    struct Depth {
        Parser& p;
        Depth(Parser& parser, int pos) : p(parser)
        {
            if (++p.depth_ > maxDepth)
                p.fail(pos, "the expression is nested too deeply");
        }
        ~Depth() { --p.depth_; }
    };

    // left .OR. right .OR. ..., and the same for .AND.: logical operands
    // joined from the left.
    template <class Node>
    NodePtr logicalChain(Tok op, const char* name, NodePtr (Parser::*operand)())
    {
        // A single operand passes through with whatever type it has; the check for logical
        // operands is made only when an operator follows. That lets numbers, texts and dates take
        // the same path down from orExpr().
        NodePtr left = (this->*operand)();
        while (tok_.kind == op) {
            int pos = tok_.pos;
            advance();
            NodePtr right = (this->*operand)();
            expectType(left, 'L', name);
            expectType(right, 'L', name);
            auto n = make<Node>(pos, 'L');
            n->a = std::move(left);
            n->b = std::move(right);
            left = std::move(n);
        }
        return left;
    }

    // With andExpr() as the operand, .AND. binds tighter: A .OR. B .AND. C is A .OR. (B .AND. C).
    NodePtr orExpr() { return logicalChain<OrNode>(Tok::Or, ".OR.", &Parser::andExpr); }
    NodePtr andExpr() { return logicalChain<AndNode>(Tok::And, ".AND.", &Parser::notExpr); }

    NodePtr notExpr()
    {
        if (tok_.kind == Tok::Not) {
            int pos = tok_.pos;
            Depth guard(*this, pos);
            advance();
            // Takes in a whole comparison, so .NOT. A = B means .NOT. (A = B).
            NodePtr a = notExpr();
            expectType(a, 'L', ".NOT.");
            auto n = make<NotNode>(pos, 'L');
            n->a = std::move(a);
            return n;
        }
        return relExpr();
    }

    NodePtr relExpr()
    {
        NodePtr left = addExpr();
        if (tok_.kind != Tok::Op)
            return left;
        static const std::pair<const char*, Rel> ops[] = {
            {"=", Rel::Eq}, {"==", Rel::ExactEq}, {"<>", Rel::Ne}, {"#", Rel::Ne},  {"!=", Rel::Ne},
            {"<", Rel::Lt}, {"<=", Rel::Le},      {">", Rel::Gt},  {">=", Rel::Ge}, {"$", Rel::Contains},
        };
        const Rel* op = nullptr;
        for (const auto& [text, rel] : ops)
            if (tok_.text == text)
                op = &rel;
        if (!op)
            return left;
        int pos = tok_.pos;
        std::string opText = tok_.text;
        advance();
        NodePtr right = addExpr();
        // Types are settled here once; RelNode::logical() relies on both sides agreeing. F fields
        // are N by now, so they compare with any number.
        if (left->type != right->type)
            fail(pos, "\"" + opText + "\" compares a " + typeName(left->type) + " value with a " + typeName(right->type)
                          + " one");
        if (*op == Rel::Contains && left->type != 'C')
            fail(pos, "\"$\" needs text on both sides");
        if (left->type == 'L' && *op != Rel::Eq && *op != Rel::ExactEq && *op != Rel::Ne)
            fail(pos, "logical values are only compared for equality");
        auto n = make<RelNode>(pos, 'L');
        n->op = *op;
        n->a = std::move(left);
        n->b = std::move(right);
        // addExpr() has already used up plus and minus, so an operator here is a second
        // comparison, as in A = B = C.
        if (tok_.kind == Tok::Op && tok_.text != "+" && tok_.text != "-")
            fail(tok_.pos, "a comparison cannot follow another without parentheses");
        return n;
    }

    NodePtr addExpr()
    {
        NodePtr left = unary();
        while (isOp("+") || isOp("-")) {
            int pos = tok_.pos;
            bool minus = tok_.text == "-";
            advance();
            NodePtr right = unary();
            // The permitted pairs are two numbers, two texts, date plus or minus number, number
            // plus date, and date minus date, which gives a number of days. fail() does not
            // return, so U never reaches the node.
            char l = left->type, r = right->type, type = 'U';
            if (l == 'N' && r == 'N')
                type = 'N';
            else if (l == 'C' && r == 'C')
                type = 'C';
            else if (l == 'D' && r == 'N')
                type = 'D';
            else if (l == 'N' && r == 'D' && !minus)
                type = 'D';
            else if (l == 'D' && r == 'D' && minus)
                type = 'N';
            else
                fail(pos, std::string("\"") + (minus ? "-" : "+") + "\" cannot join a " + typeName(l) + " value and a "
                              + typeName(r) + " one");
            auto n = make<AddNode>(pos, type, type == 'C' ? left->width + right->width : 0);
            n->minus = minus;
            n->a = std::move(left);
            n->b = std::move(right);
            left = std::move(n);
        }
        return left;
    }

    NodePtr unary()
    {
        if (isOp("-") || isOp("+")) {
            int pos = tok_.pos;
            Depth guard(*this, pos);
            bool minus = tok_.text == "-";
            advance();
            NodePtr a = unary();
            expectType(a, 'N', minus ? "\"-\"" : "\"+\"");
            if (!minus)
                return a;
            auto n = make<NegNode>(pos, 'N');
            n->a = std::move(a);
            return n;
        }
        return primary();
    }

    NodePtr primary()
    {
        const int pos = tok_.pos;
        switch (tok_.kind) {
        case Tok::Number: {
            auto n = make<LiteralNode>(pos, 'N');
            n->n = tok_.number;
            advance();
            return n;
        }
        case Tok::String: {
            auto n = make<LiteralNode>(pos, 'C', static_cast<int>(tok_.text.size()));
            n->s = tok_.text;
            advance();
            return n;
        }
        case Tok::True:
        case Tok::False: {
            auto n = make<LiteralNode>(pos, 'L');
            n->l = tok_.kind == Tok::True;
            advance();
            return n;
        }
        case Tok::LParen: {
            Depth guard(*this, pos);
            advance();
            NodePtr n = orExpr();
            if (tok_.kind != Tok::RParen)
                fail(tok_.pos, "\")\" expected, found " + describe(tok_));
            advance();
            return n;
        }
        case Tok::Ident: {
            std::string name = tok_.text;
            advance();
            // Only a parenthesis makes a name a function, so a field may be called LEFT or STR.
            if (tok_.kind == Tok::LParen)
                return function(name, pos);
            int i = layout_.FieldIndex(name);
            if (i < 0)
                fail(pos, "the table has no field " + name);
            const FieldDef& f = layout_.Field(i);
            // F fields are treated as N. Offset and length are copied into the node, so evaluation
            // does not consult the layout.
            auto n = make<FieldNode>(pos, f.type == 'F' ? 'N' : f.type, f.length);
            n->offset = layout_.Offset(i);
            n->length = f.length;
            n->ftype = f.type;
            return n;
        }
        case Tok::End: fail(pos, "a value is missing");
        default: fail(pos, "a value is expected, not " + describe(tok_));
        }
    }

    // Called with the name used up and tok_ on the opening parenthesis. It finds the signature,
    // reads the arguments, checks their count and types, and works out type and width of the
    // result before the node is made.
    NodePtr function(const std::string& name, int pos)
    {
        struct Signature {
            const char* name;
            Fn fn;
            int minArgs, maxArgs;
        };
        static const Signature signatures[] = {
            {"UPPER", Fn::Upper, 1, 1},     {"LOWER", Fn::Lower, 1, 1}, {"TRIM", Fn::Trim, 1, 1},
            {"RTRIM", Fn::Trim, 1, 1},      {"LTRIM", Fn::LTrim, 1, 1}, {"ALLTRIM", Fn::AllTrim, 1, 1},
            {"PADR", Fn::PadR, 2, 3},       {"PADL", Fn::PadL, 2, 3},   {"SUBSTR", Fn::Substr, 2, 3},
            {"LEFT", Fn::Left, 2, 2},       {"LEN", Fn::Len, 1, 1},     {"STR", Fn::Str, 1, 3},
            {"VAL", Fn::Val, 1, 1},         {"DTOS", Fn::Dtos, 1, 1},   {"DTOC", Fn::Dtoc, 1, 1},
            {"DELETED", Fn::Deleted, 0, 0}, {"RECNO", Fn::RecNo, 0, 0}, {"EMPTY", Fn::Empty, 1, 1},
            {"IIF", Fn::Iif, 3, 3},
        };
        const Signature* sig = nullptr;
        for (const auto& s : signatures)
            if (name == s.name)
                sig = &s;
        if (!sig)
            fail(pos, "there is no function " + name + "()");
        Depth guard(*this, pos);
        advance(); // (
        std::vector<NodePtr> args;
        if (tok_.kind != Tok::RParen) {
            for (;;) {
                args.push_back(orExpr());
                if (tok_.kind == Tok::Comma) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (tok_.kind != Tok::RParen)
            fail(tok_.pos, "\")\" or \",\" expected in " + name + "(), found " + describe(tok_));
        advance();
        const int count = static_cast<int>(args.size());
        if (count < sig->minArgs || count > sig->maxArgs)
            fail(pos, name + "() takes "
                          + (sig->minArgs == sig->maxArgs
                                 ? std::to_string(sig->minArgs)
                                 : std::to_string(sig->minArgs) + " to " + std::to_string(sig->maxArgs))
                          + " argument" + (sig->maxArgs == 1 ? "" : "s") + ", not " + std::to_string(count));
        auto need = [&](size_t i, char t) {
            if (i < args.size())
                expectType(args[i], t, name + "() argument " + std::to_string(i + 1));
        };
        // Finds an argument's value at compile time; an omitted one gives dflt. False means that
        // it is neither a numeric literal nor a signed one, so even 2 + 3 does not count, and the
        // caller then takes the largest width possible.
        auto constInt = [&](size_t i, long dflt, long& out) {
            long double v;
            out = dflt;
            if (i >= args.size())
                return true;
            if (!args[i]->constantNumber(v))
                return false;
            out = static_cast<long>(std::clamp(v, -1e9L, 1e9L));
            return true;
        };
        char type = 'C';
        int width = 0;
        long k = 0;
        switch (sig->fn) {
        case Fn::Upper:
        case Fn::Lower:
        case Fn::Trim:
        case Fn::LTrim:
        case Fn::AllTrim:
            need(0, 'C');
            width = args[0]->width;
            break;
        case Fn::PadR:
        case Fn::PadL:
            // Texts, numbers and dates are accepted, as textOf() can write them; logicals are
            // refused.
            if (args[0]->type == 'L')
                expectType(args[0], 'C', name + "() argument 1");
            need(1, 'N');
            need(2, 'C');
            width = constInt(1, 0, k) ? static_cast<int>(std::clamp(k, 0L, static_cast<long>(maxText))) : maxText;
            break;
        case Fn::Substr:
            need(0, 'C');
            need(1, 'N');
            need(2, 'N');
            // SUBSTR(NAME, 2, 3) on a 30-byte field has width 3; without a constant length the
            // full 30 stands as the upper bound.
            width = args[0]->width;
            if (args.size() > 2 && constInt(2, 0, k))
                width = static_cast<int>(std::clamp(k, 0L, static_cast<long>(width)));
            break;
        case Fn::Left:
            need(0, 'C');
            need(1, 'N');
            width = constInt(1, 0, k) ? static_cast<int>(std::clamp(k, 0L, static_cast<long>(args[0]->width)))
                                      : args[0]->width;
            break;
        case Fn::Len:
            need(0, 'C');
            type = 'N';
            break;
        case Fn::Str:
            need(0, 'N');
            need(1, 'N');
            need(2, 'N');
            width = constInt(1, 10, k) ? static_cast<int>(std::clamp(k, 1L, 20L)) : 20;
            break;
        case Fn::Val:
            need(0, 'C');
            type = 'N';
            break;
        case Fn::Dtos:
        case Fn::Dtoc:
            need(0, 'D');
            width = 8;
            break;
        case Fn::Deleted:
        case Fn::Empty: type = 'L'; break;
        case Fn::RecNo: type = 'N'; break;
        case Fn::Iif:
            need(0, 'L');
            // The node has one type fixed for every record, so both branches must agree; the wider
            // one sets the width.
            if (args[1]->type != args[2]->type)
                fail(args[2]->pos, "IIF() gives a " + typeName(args[1]->type) + " value in one case and a "
                                       + typeName(args[2]->type) + " one in the other");
            type = args[1]->type;
            width = std::max(args[1]->width, args[2]->width);
            break;
        }
        auto n = make<FuncNode>(pos, type, width);
        n->fn = sig->fn;
        n->args = std::move(args);
        return n;
    }

    // The caller's text and layout are borrowed, not kept: the parser lives only within Compile().
    std::string_view src_;
    const RecordLayout& layout_;
    size_t at_ = 0;
    Token tok_;
    int nodes_ = 0;
    int depth_ = 0;
};

} // namespace
} // namespace detail

Expression Expression::Compile(std::string_view text, std::shared_ptr<const RecordLayout> layout)
{
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw EExpressionError("Cannot compile an empty expression", 1);
    if (!layout)
        throw EXBaseError("An expression needs a table to compile against");
    Expression e;
    detail::Parser parser(text, *layout);
    e.root_ = parser.parse();
    // Handed over after the parse, because the parser borrows *layout. Evaluate() later compares
    // the record's layout with it.
    e.layout_ = std::move(layout);
    e.text_ = std::string(text);
    return e;
}

char Expression::Type() const { return root_ ? root_->type : 'U'; }

int Expression::Width() const { return root_ ? root_->width : 0; }

// The caller must have a compiled expression and pick the getter that fits Type(), as root_ is
// used without a test.
bool Expression::EvaluateLogical(const EvalContext& ctx) const { return root_->logical(ctx); }

long double Expression::EvaluateNumber(const EvalContext& ctx) const { return root_->number(ctx); }

// The view is cp1252 and lasts until the next evaluation or a change to the record; copy it to
// keep it.
std::string_view Expression::EvaluateText(const EvalContext& ctx) const { return root_->text(ctx); }

// Unlike the getters above it owns its result: text is converted into a new string. Without a
// compiled expression it gives a default Value.
Value Expression::EvaluateValue(const EvalContext& ctx) const
{
    Value v;
    if (!root_)
        return v;
    v.type = root_->type;
    switch (v.type) {
    case 'C': v.text = detail::fromCp1252(root_->text(ctx)); break;
    case 'N': v.number = root_->number(ctx); break;
    case 'L': v.logical = root_->logical(ctx); break;
    case 'D': v.date = detail::fromDayNo(root_->day(ctx)); break;
    }
    return v;
}

Value Expression::Evaluate(const RecordBuffer& record, long recNo) const
{
    if (!root_)
        throw EXBaseError("An empty expression has no value");
    // The nodes hold offsets from the layout compiled against. Another layout object passes when
    // field count and record length agree; a shorter record could otherwise be read past its end.
    if (record.LayoutPtr() != layout_
        && (!record.LayoutPtr() || record.Layout().Fields().size() != layout_->Fields().size()
            || record.Layout().RecordLength() != layout_->RecordLength()))
        throw EXBaseError("The expression \"" + text_ + "\" was compiled for another table");
    return EvaluateValue(EvalContext{record.Raw().data(), recNo});
}

// Tries the delimiters in turn and takes the first whose closing character is not in the text, as
// literals have no escape: 5" pipe becomes '5" pipe'. An opening [ in the text does not matter.
std::string QuoteLiteral(std::string_view text)
{
    for (auto [open, close] : {std::pair{'"', '"'}, std::pair{'\'', '\''}, std::pair{'[', ']'}})
        if (text.find(close) == std::string_view::npos)
            return std::string(1, open) + std::string(text) + close;
    throw EXBaseError("The text " + std::string(text) + " holds \", ' and ] and cannot be written as a literal");
}

} // namespace kemto::xbase
