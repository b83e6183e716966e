#include "conversion/engine/amount.h"

#include "platform/core/numtext.h"

namespace kemto::conversion {

TAmount readAmount(std::string_view text, char decimal, char thousands)
{
    TAmount a;
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string_view::npos)
        a.text = text.substr(first, text.find_last_not_of(' ') + 1 - first);

    std::string number;
    number.reserve(a.text.size());
    for (char c : a.text)
        if (thousands == 0 || c != thousands)
            number += c;
    switch (numtext::readReal(number, decimal, a.value)) {
    case numtext::ReadStatus::ok: break;
    case numtext::ReadStatus::syntax: a.refusal = TAmountRefusal::notANumber; break;
    case numtext::ReadStatus::overflow: a.refusal = TAmountRefusal::tooLarge; break;
    case numtext::ReadStatus::underflow: a.refusal = TAmountRefusal::tooSmall; break;
    }
    return a;
}

} // namespace kemto::conversion
