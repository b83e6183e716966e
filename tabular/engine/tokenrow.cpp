/*
 * Moves token rows between a table record and a TTokenRow by field number, and spreads one row
 * over the records with its key. readTokenRow and putTokenRow mirror each other field for field.
 * spreadTokenRow uses both: it reads the chosen record, walks the records of its key in TOKEN
 * order and rewrites those that differ, then restores order and position.
 */
#include "tabular/engine/tokenrow.h"

#include "platform/core/scoped.h"
#include "platform/xbase/apollo.h"

namespace kemto::tabular {

namespace {

// Field numbers of the shared layout.
enum Field { fToken, fSource, fSabb, fTarget, fTabb, fCustom, fIncomprec, fRounding, fFactor, fPower, fSignifican };

std::string text(const xbase::TApollo& t, int field)
{
    std::string s = t.GetString(field);
    // A field of blanks gives npos here, and npos + 1 wraps to 0, so the erase leaves an empty
    // string.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

} // namespace

TTokenRow undefinedTokenRow(const std::string& key)
{
    TTokenRow r;
    r.token = key;
    r.source = r.target = r.sabb = r.tabb = "?";
    r.incomprec = "Automatic";
    r.rounding = "Standard";
    r.custom = false;
    r.factor = "1.0";
    r.power = 0;
    r.significan = "1";
    return r;
}

TTokenRow readTokenRow(const xbase::TApollo& t)
{
    TTokenRow r;
    // The key keeps its trailing blanks, because spreadTokenRow compares it with the raw field
    // text.
    r.token = t.GetString(fToken);
    r.source = text(t, fSource);
    r.sabb = text(t, fSabb);
    r.target = text(t, fTarget);
    r.tabb = text(t, fTabb);
    r.custom = t.GetLogical(fCustom);
    r.incomprec = text(t, fIncomprec);
    r.rounding = text(t, fRounding);
    r.factor = text(t, fFactor);
    r.power = static_cast<long>(t.GetNumber(fPower));
    r.significan = text(t, fSignifican);
    return r;
}

void putTokenRow(xbase::RecordBuffer& b, const TTokenRow& r)
{
    b.SetString(fToken, r.token);
    b.SetString(fSource, r.source);
    b.SetString(fSabb, r.sabb);
    b.SetString(fTarget, r.target);
    b.SetString(fTabb, r.tabb);
    b.SetLogical(fCustom, r.custom);
    b.SetString(fIncomprec, r.incomprec);
    b.SetString(fRounding, r.rounding);
    b.SetString(fFactor, r.factor);
    b.SetNumber(fPower, static_cast<long double>(r.power));
    b.SetString(fSignifican, r.significan);
}

long spreadTokenRow(xbase::TApollo& runTokens, long recNo)
{
    runTokens.Go(recNo);
    if (runTokens.Eof() || runTokens.RecNo() != recNo)
        return 0;
    const TTokenRow row = readTokenRow(runTokens);
    const int order = runTokens.Order();
    runTokens.SetOrder(runTokens.TagArea("TOKEN"));
    long changed = 0;
    {
        // With Exact on and SoftSeek off, a key that is not found leaves the table at its end, and
        // the loop does not start.
        ScopedValue exact(xbase::TApolloEnv::instance().Exact, true);
        ScopedValue soft(xbase::TApolloEnv::instance().SoftSeek, false);
        runTokens.Seek(row.token);
    }
    for (; !runTokens.Eof() && runTokens.GetString(fToken) == row.token; runTokens.Skip(1)) {
        // Equal rows are passed over, so the count holds only real changes.
        if (runTokens.RecNo() == recNo || readTokenRow(runTokens) == row)
            continue;
        xbase::RecordBuffer b = runTokens.Buffer();
        putTokenRow(b, row);
        // The key written is the one already there, so the record keeps its place in the order and
        // Skip goes on to the next.
        runTokens.Replace(b);
        ++changed;
    }
    runTokens.SetOrder(order);
    runTokens.Go(recNo);
    return changed;
}

} // namespace kemto::tabular
