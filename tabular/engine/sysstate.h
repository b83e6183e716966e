#pragma once
// TSysState: where the tabular window's user stands on the road import,
// choose the value (and perhaps a token) column, check the values, check the
// tokens, run. It records what has been chosen and checked and composes the
// three-part status message with its status code 1 to 16; the window turns
// that into lamps, enabled buttons and usable pages.

#include <array>
#include <string>

namespace kemto::tabular {

// Where tokens stand (scanMode).
enum TScanMode : int {
    smReset = 0,       // nothing chosen since the last reset
    smSameColumn = 1,  // token after the number in the value column
    smTokenColumn = 2, // a token column of its own
    smNoTokens = 4,    // no token column
};

class TSysState {
public:
    static constexpr int statusTextCount = 20;

    // Reset, the message "Starting Anew", the status texts.
    void Init();
    // Forgets the choices, the checks and the loaded table (a new import).
    void Reset();
    void SetValuesChecked(bool ok);
    void SetTokensChecked(bool ok);
    // A value or token column chosen (or the token column cleared with
    // selected false): the checks are to be done again.
    void SetValueColumn(bool selected, int column);
    void SetTokenColumn(bool selected, int column);
    void SetAlphasFirst(bool on) { alphasFirst = on; }
    void SetNumbersFirst(bool on) { numbersFirst = on; }
    void SetLoaded(bool on) { tableLoaded = on; }

    // Composes statusMessage and returns the status code. The single-factor
    // run is open with code 4 only, the multifactor run with 1 and 2.
    int ComposeStatus();
    // ComposeStatus, then the message.
    std::string GetStatusText();

    std::array<std::string, statusTextCount> statusTexts{};
    bool valuesConvertible = false;
    bool tokensDefined = false;
    bool tokenColumnSelected = false;
    int valueColumn = 0;
    int tokenColumn = 0;
    int scanMode = smReset;
    bool tableLoaded = false;
    bool singleFactorSet = false;
    bool alphasFirst = false;
    bool numbersFirst = false;
    bool valueColumnSelected = false;
    bool valuesChecked = false;
    bool tokensChecked = false;
    std::string statusMessage;
};

// The title incoming field `field` shows for the columns chosen: "Units and
// Values" for the one column of both, "Values", "Tokens", else its own name.
std::string columnLabel(int field, int valueField, int tokenField, const std::string& name);
// The status panel's note when a value column is chosen.
std::string valueChoiceNote(int valueField, int tokenField);

} // namespace kemto::tabular
