#pragma once
// The records of the incoming table as the checks and the run walk them: in
// table order, deleted records left out (the engine hides them), each
// field's text without its trailing blanks. The position of a record in
// that walk (from 1) is its row number in the problem list.

#include <string>

namespace kemto::xbase {
class TApollo;
}

namespace kemto::tabular {

class TIncomingRows {
public:
    virtual ~TIncomingRows() = default;
    // Moves to the next record (the first call to the first); false when
    // there is none left.
    virtual bool Next() = 0;
    // The text of a field of the record moved to.
    virtual std::string Text(int field) const = 0;
    // How many records the walk meets at most.
    virtual long Count() const = 0;
};

// The records of an open table handle, from its top in record order. The
// handle is left at its top again when the walk ends or is dropped.
class TApolloRows : public TIncomingRows {
public:
    explicit TApolloRows(xbase::TApollo& table);
    ~TApolloRows() override;
    TApolloRows(const TApolloRows&) = delete;
    TApolloRows& operator=(const TApolloRows&) = delete;

    bool Next() override;
    std::string Text(int field) const override;
    long Count() const override;

private:
    xbase::TApollo& table_;
    int order_;
    bool started_ = false;
};

} // namespace kemto::tabular
