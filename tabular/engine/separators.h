#pragma once
// Field separators and enclosers of delimited text: what the separator
// dialog offers, the separator texts the window keeps (with an encloser the
// text holds the closing encloser of one field and the opening one of the
// next, as in "\",\""), and the captions that show a choice.

#include <string>
#include <string_view>

namespace kemto::tabular {

enum class TFieldSeparator { Comma, Tabs, Semicolon };
enum class TEncloser { None, DQuotes, SQuotes };

// The items of the separator dialog's two boxes, in their order.
inline constexpr const char* separatorItems[] = {"Comma", "Tabs", "Semicolon"};
inline constexpr const char* encloserItems[] = {"None", "DQuotes", "SQuotes"};

struct TSeparatorChoice {
    TFieldSeparator separator = TFieldSeparator::Comma;
    TEncloser encloser = TEncloser::None;

    char SeparatorChar() const;
    // The quote character, or 0 for none.
    char EncloserChar() const;
    // The separator text: "," or "\",\"" and so on.
    std::string SeparatorText() const;
    // "Tabs , DQuotes": the caption of the separator buttons.
    std::string Caption() const;
    // "Commas, DQuotes": the report labels of the run pages.
    std::string ReportCaption() const;

    // The choice a separator text stands for (with `enclosed`, its first
    // character is the encloser); an unknown text reads as the defaults.
    static TSeparatorChoice FromText(std::string_view separatorText, bool enclosed);

    friend bool operator==(const TSeparatorChoice&, const TSeparatorChoice&) = default;
};

} // namespace kemto::tabular
