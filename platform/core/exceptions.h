#pragma once
// The program's own failures. Every one carries the message the user sees;
// handlers catch them by class, and the UI guard shows any that reaches it
// (EAbort excepted, which ends a handler silently).

#include <stdexcept>
#include <string>

namespace kemto {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// The silent abort: ends the running handler without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception(std::string()) {}
};

// Text that is not a number, with the run-time library's message.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    static EConvertError notFloat(const std::string& text)
    {
        return EConvertError("'" + text + "' is not a valid floating point value");
    }
};

class EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception("Integer overflow") {}
};

class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};

// A value too small for extended precision that is not zero.
class EUnderflow : public Exception {
public:
    EUnderflow() : Exception("Floating point underflow") {}
};

class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

// Raised by a before-insert event to refuse a new row in a read-only list;
// the handler turns it into EAbort at once.
class EPasswordInvalid : public Exception {
public:
    EPasswordInvalid() : Exception(std::string()) {}
};

// A failure to read or write a file or the printer.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Input checks of the entry dialog.
class EDataVal : public Exception {
public:
    using Exception::Exception;
};

} // namespace kemto
