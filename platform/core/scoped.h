#pragma once
// Steps that belong to the end of a scope, taken also when it ends by an
// exception.

#include <utility>

namespace kemto {

// Gives a variable a value for the length of a scope and then restores the
// value it found, so scopes nest: an engine switch turned on inside a scope
// that had turned it on stays on.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value) : variable_(variable), found_(std::exchange(variable, std::move(value))) {}
    ~ScopedValue() { variable_ = std::move(found_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T found_;
};

// Runs a closing step when the scope ends.
template <class F>
class Finally {
public:
    explicit Finally(F f) : f_(std::move(f)) {}
    ~Finally() { f_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F f_;
};

} // namespace kemto
