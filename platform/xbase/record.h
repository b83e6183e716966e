#pragma once
// One record of a table: its bytes as the file holds them (cp1252, delete
// flag first) with typed access by field number. Text in and out of this
// class is UTF-8.

#include "platform/xbase/layout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kemto::xbase {

class TApollo;

struct Date {
    int year = 0; // 0: blank date
    int month = 0;
    int day = 0;
    bool IsBlank() const { return year == 0; }
    friend bool operator==(const Date&, const Date&) = default;
};

// The result of an expression or the typed value of a field.
struct Value {
    char type = 'U';  // 'C', 'N', 'L', 'D'
    std::string text; // 'C': UTF-8
    long double number = 0;
    bool logical = false;
    Date date;
};

// The fields of a table and where each lies in a record.
class RecordLayout {
public:
    // Checks every definition (name, type, width, decimals); a bad one raises
    // EXBaseError naming the field.
    explicit RecordLayout(std::vector<FieldDef> fields);

    const std::vector<FieldDef>& Fields() const { return fields_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldDef& Field(int i) const { return fields_.at(static_cast<size_t>(i)); }
    // Without regard to case; -1 when the table has no such field.
    int FieldIndex(std::string_view name) const;
    // Offset of field i from the start of the record (the delete flag is byte 0).
    int Offset(int i) const { return offsets_.at(static_cast<size_t>(i)); }
    int RecordLength() const { return recordLength_; }

private:
    std::vector<FieldDef> fields_;
    std::vector<int> offsets_;
    int recordLength_ = 1;
};

class RecordBuffer {
public:
    RecordBuffer() = default;
    // A blank record of the layout.
    explicit RecordBuffer(std::shared_ptr<const RecordLayout> layout);
    // A record from its stored bytes (length must equal the record length).
    RecordBuffer(std::shared_ptr<const RecordLayout> layout, std::string_view bytes);

    const RecordLayout& Layout() const { return *layout_; }
    const std::shared_ptr<const RecordLayout>& LayoutPtr() const { return layout_; }
    int FieldCount() const { return layout_ ? layout_->FieldCount() : 0; }

    bool Deleted() const { return !bytes_.empty() && bytes_[0] == '*'; }
    void SetDeleted(bool deleted);

    // As stored, trailing blanks kept; for N/F/L/D the stored characters.
    std::string GetString(int i) const;
    // N/F: the number (blank reads 0). Other types raise EXBaseError.
    long double GetNumber(int i) const;
    // L: true for T t Y y; false for F f N n, blank and ?.
    bool GetLogical(int i) const;
    // D: the date (blank gives a blank Date).
    Date GetDate(int i) const;
    // The field holds only blanks (a logical "?" counts as blank too).
    bool IsBlank(int i) const;
    Value GetValue(int i) const;

    // Setters refuse what the field cannot hold, with EXBaseError naming the
    // field: text longer than a C field (trailing blanks aside), a character
    // cp1252 lacks, a number whose digits before the point do not fit.
    // SetString on a non-C field reads the text: N/F a number with a point
    // (blank: blank field), L one of T t Y y F f N n, D YYYYMMDD.
    void SetString(int i, std::string_view utf8);
    void SetNumber(int i, long double value);
    void SetLogical(int i, bool value);
    void SetDate(int i, Date value);
    void SetBlank(int i);
    void SetValue(int i, const Value& value);

    // The stored bytes, delete flag first.
    const std::string& Raw() const { return bytes_; }

private:
    friend class TApollo;
    // Which record of which table image the buffer was read from, and as
    // what: a write back to that record checks that it is still the same.
    struct Origin {
        uint64_t image = 0;
        uint64_t generation = 0;
        uint64_t stamp = 0;
        uint32_t recNo = 0;
    };

    std::string_view fieldBytes(int i) const;
    char* fieldPtr(int i);
    std::shared_ptr<const RecordLayout> layout_;
    std::string bytes_;
    Origin origin_;
};

} // namespace kemto::xbase
