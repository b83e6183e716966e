/*
 * Records answer lines, clearing older ones first unless the conversion is a chain step, and
 * stores the last answer shortened.
 */
#include "conversion/engine/chain.h"

namespace kemto::conversion {

namespace {
constexpr std::size_t nameLength = 40;
} // namespace

void TChain::addAnswer(std::string answerLine, bool chainStep)
{
    if (!chainStep)
        history_.clear();
    history_.push_back(std::move(answerLine));
}

void TChain::getLastAnswer(std::string_view answer) { lastAnswer_ = answer.substr(0, nameLength); }

} // namespace kemto::conversion
