#include "tabular/engine/tokencheck.h"

#include "platform/core/numtext.h"
#include "platform/core/scoped.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/tokenrow.h"

#include <unordered_map>

namespace kemto::tabular {

namespace {

std::string_view withoutPadding(std::string_view key) { return key.substr(0, key.find_last_not_of(' ') + 1); }

std::string trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(withoutPadding(s.substr(first)));
}

// A handle in the order of a tag for the length of a scope.
class InOrder {
public:
    InOrder(xbase::TApollo& t, int order) : t_(t), before_(t.Order())
    {
        if (order != before_)
            t_.SetOrder(order);
    }
    ~InOrder()
    {
        try {
            if (t_.Order() != before_)
                t_.SetOrder(before_);
        } catch (...) {
            // The check's own failure, if any, is the one the caller hears of.
        }
    }
    InOrder(const InOrder&) = delete;
    InOrder& operator=(const InOrder&) = delete;

private:
    xbase::TApollo& t_;
    int before_;
};

// What a token's records get in the run-token table.
struct Known {
    xbase::RecordBuffer record;
    bool defined;
};

} // namespace

TTokenCheck checkTokens(TIncomingRows& rows, int valueField, int tokenField, TNumberChars chars,
                        xbase::TApollo& library, xbase::TApollo& runTokens)
{
    TTokenCheck check;
    runTokens.Zap();
    if (tokenField == 0)
        return check;
    const bool sameColumn = tokenField == valueField;
    InOrder byToken(library, library.TagArea("TOKEN"));
    ScopedValue exact(xbase::TApolloEnv::instance().Exact, true);
    ScopedValue soft(xbase::TApolloEnv::instance().SoftSeek, false);
    {
        // Appended in record order; the tag is made whole once, when it is next
        // used: as the order comes back at the end of this block, while the
        // last batches are still on their way to the disk.
        InOrder asAppended(runTokens, 0);
        runTokens.Reserve(rows.Count());
        // By token key, and by each text that gave one (a run repeats few
        // texts), so that a text seen before needs no key.
        std::unordered_map<std::string, Known> known;
        std::unordered_map<std::string, const Known*> byText;
        for (long n = 1; rows.Next(); ++n) {
            const std::string text = rows.Text(tokenField);
            if (!check.numbersFirst && HasNumberChar(text))
                check.numbersFirst = true;
            std::string token = sameColumn ? readValueText(text, true, chars).token : trimmed(text);
            if (token.empty()) {
                ++check.noToken;
                if (sameColumn)
                    check.list.push_back({"No Token Line " + numtext::integerText(n), {}});
                continue;
            }
            ++check.withToken;
            auto seen = byText.find(token);
            if (seen == byText.end()) {
                std::string key = tokenKey(token);
                auto it = known.find(key);
                if (it == known.end()) {
                    TTokenRow row;
                    const bool defined = library.Seek(key);
                    if (defined) {
                        row = readTokenRow(library);
                        row.token = key;
                    } else {
                        row = undefinedTokenRow(key);
                        ++check.uniqueUndefined;
                        check.list.push_back({std::string(withoutPadding(key)), key});
                    }
                    Known k{runTokens.BlankRecord(), defined};
                    putTokenRow(k.record, row);
                    it = known.emplace(std::move(key), std::move(k)).first;
                }
                seen = byText.emplace(std::move(token), &it->second).first;
            }
            const Known& k = *seen->second;
            if (!k.defined)
                ++check.undefinedRecords;
            runTokens.Append(k.record);
        }
    }
    // Bulk work: on disk once, at its end.
    runTokens.Flush();
    return check;
}

std::string tokenCheckMessage(const TTokenCheck& c, int tokenField, char decimal)
{
    using numtext::integerText;
    return integerText(c.withToken) + " records have Tokens in column " + integerText(tokenField) + decimal + "\n"
           + integerText(c.undefinedRecords) + " records had tokens not in the Library.\n"
           + integerText(c.uniqueUndefined) + " of those were unique. \n" + integerText(c.noToken)
           + " record(s) had no Tokens.";
}

} // namespace kemto::tabular
