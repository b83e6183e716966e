/*
 * Turns a choice of separator and encloser into its characters, separator text and captions, and
 * reads such a text back into a choice. SeparatorText and FromText must agree on the layout: one
 * character without an encloser, three with one. The captions index their arrays by the enum
 * values, so both must keep the same order.
 */
#include "tabular/engine/separators.h"

namespace kemto::tabular {

char TSeparatorChoice::SeparatorChar() const
{
    switch (separator) {
    case TFieldSeparator::Tabs: return '\t';
    case TFieldSeparator::Semicolon: return ';';
    case TFieldSeparator::Comma: break;
    }
    return ',';
}

char TSeparatorChoice::EncloserChar() const
{
    switch (encloser) {
    case TEncloser::DQuotes: return '"';
    case TEncloser::SQuotes: return '\'';
    case TEncloser::None: break;
    }
    return 0;
}

std::string TSeparatorChoice::SeparatorText() const
{
    const char q = EncloserChar();
    const char s = SeparatorChar();
    return q ? std::string{q, s, q} : std::string(1, s);
}

std::string TSeparatorChoice::Caption() const
{
    return std::string(separatorItems[static_cast<int>(separator)]) + " , " + encloserItems[static_cast<int>(encloser)];
}

std::string TSeparatorChoice::ReportCaption() const
{
    static constexpr const char* plural[] = {"Commas", "Tabs", "Semicolons"};
    return std::string(plural[static_cast<int>(separator)]) + ", " + encloserItems[static_cast<int>(encloser)];
}

TSeparatorChoice TSeparatorChoice::FromText(std::string_view text, bool enclosed)
{
    TSeparatorChoice c;
    const size_t at = enclosed ? 1 : 0;
    // Enclosed, the text ';' has 1 * 2 + 1 = 3 characters and its separator at index 1; any other
    // length gives the defaults.
    if (text.size() != at * 2 + 1)
        return c;
    switch (text[at]) {
    case '\t': c.separator = TFieldSeparator::Tabs; break;
    case ';': c.separator = TFieldSeparator::Semicolon; break;
    default: break;
    }
    if (enclosed)
        c.encloser = text[0] == '\'' ? TEncloser::SQuotes : TEncloser::DQuotes;
    return c;
}

} // namespace kemto::tabular
