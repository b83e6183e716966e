#pragma once
// The chain: conversions run one after the other, each answer the next
// step's amount and each target the next step's source. The main window
// owns it; the conversion dialog records every answer in it and reads the
// history back into the report of a chain step.

#include <string>
#include <string_view>
#include <vector>

namespace kemto::conversion {

class TChain {
public:
    // The answer lines of the current chain, oldest first.
    const std::vector<std::string>& history() const { return history_; }
    // Records the answer line of a conversion; one that is not a chain step
    // begins a new chain.
    void addAnswer(std::string answerLine, bool chainStep);

    // The last answer, which a chain step offers as its amount.
    const std::string& lastAnswer() const { return lastAnswer_; }
    // Keeps the answer, cut to the 40 characters a unit name may hold.
    void getLastAnswer(std::string_view answer);

    // Whether a chain step is under way (the conversion dialog was left
    // through Chain).
    bool chainActive() const { return chainActive_; }
    void Smart(bool flag) { chainActive_ = flag; }

private:
    std::vector<std::string> history_;
    std::string lastAnswer_;
    bool chainActive_ = false;
};

} // namespace kemto::conversion
