#pragma once
// xBase expressions, compiled once against a table's fields and evaluated
// per record.
//
// Language: field names and keywords without regard to case; literals
// "...", '...', [...], numbers, .T. .F.; operators = == <> # != < <= > >= $
// + - (unary and binary), .and. .or. .not. (also !) and parentheses;
// functions UPPER LOWER TRIM RTRIM LTRIM ALLTRIM PADR PADL SUBSTR LEFT LEN
// STR VAL DTOS DTOC DELETED RECNO EMPTY IIF. Types are checked when the text
// compiles, so a mismatch is a compile error with its position.
//
// String = with TApolloEnv::Exact off is true when the left text begins with
// the right one; with Exact on trailing blanks are ignored and the shorter
// side is padded. == compares exactly. < > <= >= order bytes the same way.

#include "platform/xbase/errors.h"
#include "platform/xbase/record.h"

#include <memory>
#include <string>
#include <string_view>

namespace kemto::xbase {

namespace detail {
struct ExprNode;
// A record as the engine holds it: stored bytes (delete flag first) of the
// layout the expression was compiled against, and its number.
struct EvalContext {
    const char* record = nullptr;
    long recNo = 0;
};
} // namespace detail

class Expression {
public:
    Expression() = default;
    // Raises EExpressionError naming the position of the fault. An empty
    // (or all-blank) text also raises: callers that mean "no filter" test for
    // it before compiling.
    static Expression Compile(std::string_view text, std::shared_ptr<const RecordLayout> layout);

    bool IsEmpty() const { return !root_; }
    const std::string& Text() const { return text_; }
    char Type() const; // 'C', 'N', 'L', 'D'
    // Width of a 'C' result as it is fixed at compile time (key width).
    int Width() const;

    // recNo: what RECNO() gives.
    Value Evaluate(const RecordBuffer& record, long recNo = 0) const;

    // Fast paths used by the engine on stored record bytes.
    bool EvaluateLogical(const detail::EvalContext& ctx) const;
    long double EvaluateNumber(const detail::EvalContext& ctx) const;
    // cp1252 bytes, valid until the next evaluation.
    std::string_view EvaluateText(const detail::EvalContext& ctx) const;
    Value EvaluateValue(const detail::EvalContext& ctx) const;

private:
    std::shared_ptr<detail::ExprNode> root_;
    std::shared_ptr<const RecordLayout> layout_;
    std::string text_;
};

// An expression literal that reads back as exactly `text` (UTF-8), for the
// rare condition built around a value the program holds; raises EXBaseError
// when the text holds all three quote forms.
std::string QuoteLiteral(std::string_view text);

} // namespace kemto::xbase
