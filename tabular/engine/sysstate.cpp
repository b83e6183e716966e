/*
 * Keeps which columns are chosen and which checks are done, and turns that into a status code and
 * message. Init fills the status texts and must come before the first ComposeStatus, since Reset
 * leaves the texts alone. Choosing a column withdraws both checks, so SetValuesChecked and
 * SetTokensChecked have to follow the choice of columns. The free functions label the columns and
 * the choice from column numbers, without a TSysState.
 */
#include "tabular/engine/sysstate.h"

namespace kemto::tabular {

namespace {

enum Entry : int {
    tokensAllDefined = 0,
    tokensNotAllDefined = 1,
    tokensNotChecked = 2,
    valuesAllConvertible = 3,
    valuesNotAllConvertible = 4,
    valuesNotChecked = 5,
    multifactorRunOk = 6,
    multifactorRunWithNAs = 7,
    partSeparator = 8,
    runNotOk = 9,
    noTokenColumn = 10,
    noValueColumn = 11,
    tokensNotCheckedCopy = 12,
    singleFactorRunOk = 13,
};

// Four states of each side, in the order the status codes count them.
enum class Side { good, bad, unchecked, none };

} // namespace

void TSysState::Init()
{
    Reset();
    statusTexts = {};
    statusTexts[tokensAllDefined] = "Tokens all defined.";
    statusTexts[tokensNotAllDefined] = "Tokens not all defined.\nGo to Token Library to fix.\n";
    statusTexts[tokensNotChecked] = "Tokens not checked out.";
    statusTexts[valuesAllConvertible] = "Values all convertible.";
    statusTexts[valuesNotAllConvertible] = "Values not all convertible.";
    statusTexts[valuesNotChecked] = "Values not checked out.";
    statusTexts[multifactorRunOk] = "Multifactor Run OK.";
    statusTexts[multifactorRunWithNAs] = "Multifactor Run OK\nwith \"N.A.s\".";
    statusTexts[partSeparator] = "\n";
    statusTexts[runNotOk] = "Run Not OK.";
    statusTexts[noTokenColumn] = "No Token Column Selected.";
    statusTexts[noValueColumn] = "No Value Column Selected.";
    statusTexts[tokensNotCheckedCopy] = "Tokens not checked out.";
    statusTexts[singleFactorRunOk] = "Single Factor Run OK";
}

void TSysState::Reset()
{
    valuesConvertible = tokensDefined = tokenColumnSelected = valueColumnSelected = false;
    tableLoaded = alphasFirst = numbersFirst = singleFactorSet = false;
    // A new import is checked afresh: the previous file's results (and its
    // problem list) do not stand for it.
    valuesChecked = tokensChecked = false;
    valueColumn = tokenColumn = 0;
    scanMode = smReset;
    // Stands only until the next ComposeStatus, which writes its own text over it. GetStatusText
    // calls that too, so this message can only be seen in statusMessage itself.
    statusMessage = "Starting Anew";
}

void TSysState::SetValuesChecked(bool ok)
{
    valuesConvertible = ok;
    valuesChecked = true;
}

void TSysState::SetTokensChecked(bool ok)
{
    tokensDefined = ok;
    tokensChecked = true;
}

void TSysState::SetValueColumn(bool selected, int column)
{
    valueColumnSelected = selected;
    valueColumn = column;
    // tokensDefined may keep an old result: ComposeStatus looks at it only once tokensChecked is
    // set again.
    valuesConvertible = valuesChecked = singleFactorSet = tokensChecked = false;
    scanMode = !tokenColumnSelected ? smNoTokens : tokenColumn == column ? smSameColumn : smTokenColumn;
}

void TSysState::SetTokenColumn(bool selected, int column)
{
    tokenColumnSelected = selected;
    tokenColumn = column;
    tokensDefined = tokensChecked = valuesChecked = false;
    // Without a value column there is nothing to compare with, so scanMode waits; SetValueColumn
    // works it out later from the token choice stored above.
    if (valueColumnSelected)
        scanMode = !selected ? smNoTokens : valueColumn == column ? smSameColumn : smTokenColumn;
}

int TSysState::ComposeStatus()
{
    // The order of the tests matters: a column not chosen outranks a missing check, and a missing
    // check outranks an old result.
    const Side values = !valueColumnSelected ? Side::none
                        : !valuesChecked     ? Side::unchecked
                        : valuesConvertible  ? Side::good
                                             : Side::bad;
    const Side tokens = !tokenColumnSelected ? Side::none
                        : !tokensChecked     ? Side::unchecked
                        : tokensDefined      ? Side::good
                                             : Side::bad;
    static constexpr Entry valueParts[] = {valuesAllConvertible, valuesNotAllConvertible, valuesNotChecked,
                                           noValueColumn};
    static constexpr Entry tokenParts[] = {tokensAllDefined, tokensNotAllDefined, tokensNotChecked, noTokenColumn};
    const int v = static_cast<int>(values), t = static_cast<int>(tokens);
    // Values count in fours and tokens in ones, from 1: good values (0) with no token column (3)
    // give 4, unchecked values (2) with undefined tokens (1) give 4 * 2 + 1 + 1 = 10. Reordering
    // Side or the part arrays would change what a code means.
    const int code = 4 * v + t + 1;
    Entry run = runNotOk;
    if (code == 1)
        run = multifactorRunOk;
    else if (code == 2)
        run = multifactorRunWithNAs;
    else if (code == 4)
        run = singleFactorRunOk;
    statusMessage = statusTexts[tokenParts[t]] + statusTexts[partSeparator] + statusTexts[valueParts[v]]
                    + statusTexts[partSeparator] + statusTexts[run];
    return code;
}

std::string columnLabel(int field, int valueField, int tokenField, const std::string& name)
{
    // Zero is the column number Reset leaves, so field 0 never matches and keeps its name. The
    // test for both columns comes first, as the two below would match as well.
    if (field > 0 && field == valueField && field == tokenField)
        return "Units and Values";
    if (field > 0 && field == valueField)
        return "Values";
    if (field > 0 && field == tokenField)
        return "Tokens";
    return name;
}

std::string valueChoiceNote(int valueField, int tokenField)
{
    if (tokenField > 0 && tokenField == valueField)
        return "Tokens and Values\nin same column.";
    if (tokenField > 0)
        return "Tokens and Values\nin different column.";
    return "All Values same type.\nNo Tokens.";
}

std::string TSysState::GetStatusText()
{
    ComposeStatus();
    return statusMessage;
}

} // namespace kemto::tabular
