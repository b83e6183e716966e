/*
 * Walks an open table in record order: the constructor switches an active index order off, Next
 * moves the handle, Text reads the record it stands on, and the destructor restores the order
 * before going to the top.
 */
#include "tabular/engine/incomingrows.h"

#include "platform/xbase/apollo.h"

namespace kemto::tabular {

TApolloRows::TApolloRows(xbase::TApollo& table) : table_(table), order_(table.Order())
{
    if (order_ != 0)
        table_.SetOrder(0);
}

TApolloRows::~TApolloRows()
{
    try {
        if (order_ != 0)
            table_.SetOrder(order_);
        table_.GoTop();
    } catch (...) {
        // The walk's own failure, if any, is the one the caller hears of.
    }
}

bool TApolloRows::Next()
{
    if (!started_) {
        started_ = true;
        table_.GoTop();
    } else {
        table_.Skip(1);
    }
    return !table_.Eof();
}

std::string TApolloRows::Text(int field) const
{
    std::string s = table_.GetString(field);
    // For an all-blank text the search gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

long TApolloRows::Count() const { return table_.RecCount(); }

} // namespace kemto::tabular
