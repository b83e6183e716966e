#pragma once
// The two small stacks of the calculator: numbers for the evaluator and the
// validity test, names for the tree builder of the uncertainty engine. An
// empty stack pops and peeks as 0 or the empty string and stays as it is.

#include <cstddef>
#include <string>
#include <vector>

namespace kemto::expr {

class numberStack {
public:
    void Push(long double value) { items_.push_back(value); }
    long double Pop()
    {
        if (items_.empty())
            return 0;
        long double top = items_.back();
        items_.pop_back();
        return top;
    }
    long double Peek() const { return items_.empty() ? 0 : items_.back(); }
    std::size_t Count() const { return items_.size(); }
    void Clear() { items_.clear(); }
    // Room for n entries as one block, for the evaluator's own use; the
    // entries of the stack are discarded.
    long double* Buffer(std::size_t n)
    {
        items_.resize(n);
        return items_.data();
    }

private:
    std::vector<long double> items_;
};

class stringStack {
public:
    void Push(std::string value) { items_.push_back(std::move(value)); }
    std::string Pop()
    {
        if (items_.empty())
            return std::string();
        std::string top = std::move(items_.back());
        items_.pop_back();
        return top;
    }
    const std::string& Peek() const
    {
        static const std::string empty;
        return items_.empty() ? empty : items_.back();
    }
    std::size_t Count() const { return items_.size(); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::string> items_;
};

} // namespace kemto::expr
