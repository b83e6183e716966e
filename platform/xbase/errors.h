#pragma once
// Failures of the xBase engine. Every message names the table file (or the
// expression) and the fault, in words a user can act on.

#include "platform/core/exceptions.h"

#include <string>

namespace kemto::xbase {

class EXBaseError : public kemto::Exception {
public:
    using Exception::Exception;
};

// The password set on an encrypted table does not open it.
class EWrongPassword : public EXBaseError {
public:
    using EXBaseError::EXBaseError;
};

// The table is held exclusively by another handle or program (or is held
// shared while an exclusive open was asked for).
class ETableInUse : public EXBaseError {
public:
    using EXBaseError::EXBaseError;
};

// The file is damaged: a record or the header fails its seal, or a figure
// of the header disagrees with the file. Nothing of such a table is shown.
class ETableDamaged : public EXBaseError {
public:
    using EXBaseError::EXBaseError;
};

// Another copy of the program changed (or deleted) the record since this
// copy read it. Nothing was written; the table shows what is on disk now.
class ERecordChanged : public EXBaseError {
public:
    using EXBaseError::EXBaseError;
};

// An expression that does not compile. position() counts characters of the
// expression text from 1.
class EExpressionError : public EXBaseError {
public:
    EExpressionError(const std::string& message, int position) : EXBaseError(message), position_(position) {}
    int position() const { return position_; }

private:
    int position_;
};

} // namespace kemto::xbase
