/*
 * Turns typed values into the fixed-width characters of a record and back. RecordLayout checks the
 * field definitions once and works out each field's offset; RecordBuffer then trusts those widths
 * and types when it cuts fields out of its byte string or overwrites them in place. Getters check
 * the field type, then parse the stored characters; setters check and format first and copy last,
 * so a refused value leaves the field as it was. Text is converted between UTF-8 and cp1252 on the
 * way through.
 */
#include "platform/xbase/record.h"

#include "platform/xbase/cp1252.h"
#include "platform/xbase/errors.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace kemto::xbase {

using detail::fromCp1252;
using detail::toCp1252;

namespace {

// The sizes are compared first, so std::equal cannot read past the end of b.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

// Gives the field as error messages show it: "PRICE (N 8.2)", or "NAME (C 10)" when there are no
// decimals.
std::string describe(const FieldDef& f)
{
    std::string s = f.name + " (" + f.type + " " + std::to_string(f.length);
    if (f.decimals)
        s += "." + std::to_string(f.decimals);
    return s + ")";
}

// The year must fit the four digits of a stored date, and the calendar check covers month lengths
// and leap years: 29 February passes for 2024 and fails for 2023.
bool validDate(int y, int m, int d)
{
    using namespace std::chrono;
    return y >= 1 && y <= 9999
           && year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}.ok();
}

} // namespace

RecordLayout::RecordLayout(std::vector<FieldDef> fields) : fields_(std::move(fields))
{
    if (fields_.empty())
        throw EXBaseError("A table needs at least one field");
    if (fields_.size() > 255)
        throw EXBaseError("A table holds at most 255 fields, not " + std::to_string(fields_.size()));
    // Byte 0 is the delete flag, so fields begin at 1. With widths 10, 8 and 8 the offsets are 1,
    // 11 and 19, and the record length is 27.
    int offset = 1;
    for (size_t i = 0; i < fields_.size(); ++i) {
        FieldDef& f = fields_[i];
        const std::string where = "Field " + std::to_string(i + 1) + " \"" + f.name + "\"";
        if (f.name.empty() || f.name.size() > 10)
            throw EXBaseError(where + ": a field name has 1 to 10 characters");
        if (!std::isalpha(static_cast<unsigned char>(f.name[0])))
            throw EXBaseError(where + ": a field name begins with a letter");
        for (char c : f.name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
                throw EXBaseError(where + ": a field name holds only letters, digits and _");
        // f refers into fields_, so the upper-case letter is what stays stored. The getters and
        // setters compare with upper-case letters only and depend on this.
        f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(f.type)));
        switch (f.type) {
        case 'C':
            if (f.length < 1 || f.length > 254 || f.decimals != 0)
                throw EXBaseError(where + ": a text field is 1 to 254 characters wide, without decimals");
            break;
        case 'N':
        case 'F':
            // Decimals need room for the point and at least one digit before it: width 5 takes 3
            // decimals, as in 9.999, but not 4.
            if (f.length < 1 || f.length > 20 || f.decimals < 0 || f.decimals > 15
                || (f.decimals > 0 && f.decimals >= f.length - 1))
                throw EXBaseError(where
                                  + ": a numeric field is 1 to 20 characters wide, "
                                    "with fewer decimals than width less one");
            break;
        case 'L':
            if (f.length != 1 || f.decimals != 0)
                throw EXBaseError(where + ": a logical field is 1 character wide");
            break;
        case 'D':
            if (f.length != 8 || f.decimals != 0)
                throw EXBaseError(where + ": a date field is 8 characters wide");
            break;
        default:
            throw EXBaseError(where + ": the field type " + std::string(1, f.type) + " is not one of C, N, F, L, D");
        }
        // Names that differ only in case clash too, because FieldIndex ignores case and would find
        // only the first of them.
        for (size_t j = 0; j < i; ++j)
            if (sameName(fields_[j].name, f.name))
                throw EXBaseError(where + ": the name is used twice");
        offsets_.push_back(offset);
        offset += f.length;
    }
    if (offset > 65535)
        throw EXBaseError("A record holds at most 65535 characters");
    recordLength_ = offset;
}

int RecordLayout::FieldIndex(std::string_view name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (sameName(fields_[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// layout_ is declared before bytes_ and so is initialised first; bytes_ reads the record length
// through the member, as the parameter has been moved from. The layout must not be null.
RecordBuffer::RecordBuffer(std::shared_ptr<const RecordLayout> layout)
    : layout_(std::move(layout)), bytes_(static_cast<size_t>(layout_->RecordLength()), ' ')
{
}

RecordBuffer::RecordBuffer(std::shared_ptr<const RecordLayout> layout, std::string_view bytes)
    : layout_(std::move(layout)), bytes_(bytes)
{
    if (bytes_.size() != static_cast<size_t>(layout_->RecordLength()))
        throw EXBaseError("A record of " + std::to_string(bytes_.size())
                          + " bytes does not fit a table whose records have "
                          + std::to_string(layout_->RecordLength()));
}

// Only the flag byte changes, so the field contents survive a deletion and its reversal. The
// buffer must have been built with a layout, as a default one has no byte 0.
void RecordBuffer::SetDeleted(bool deleted) { bytes_[0] = deleted ? '*' : ' '; }

// The result is a view into bytes_, not a copy: a later setter changes what it shows, and it must
// not outlive the buffer. A field number out of range throws from at().
std::string_view RecordBuffer::fieldBytes(int i) const
{
    const FieldDef& f = layout_->Field(i);
    return std::string_view(bytes_).substr(static_cast<size_t>(layout_->Offset(i)), static_cast<size_t>(f.length));
}

// Callers must write no more than the field's width from here; anything longer would run into the
// next field.
char* RecordBuffer::fieldPtr(int i)
{
    layout_->Field(i); // range check
    return bytes_.data() + layout_->Offset(i);
}

std::string RecordBuffer::GetString(int i) const { return fromCp1252(fieldBytes(i)); }

long double RecordBuffer::GetNumber(int i) const
{
    const FieldDef& f = layout_->Field(i);
    if (f.type != 'N' && f.type != 'F')
        throw EXBaseError("Field " + describe(f) + " is not numeric");
    auto v = detail::parseNumber(fieldBytes(i));
    if (!v)
        throw EXBaseError("Field " + describe(f) + " holds \"" + fromCp1252(fieldBytes(i))
                          + "\", which is not a number");
    return *v;
}

bool RecordBuffer::GetLogical(int i) const
{
    const FieldDef& f = layout_->Field(i);
    if (f.type != 'L')
        throw EXBaseError("Field " + describe(f) + " is not logical");
    // RecordLayout admits logical fields of width 1 only, so there is always a first byte to read.
    char c = fieldBytes(i)[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

Date RecordBuffer::GetDate(int i) const
{
    const FieldDef& f = layout_->Field(i);
    if (f.type != 'D')
        throw EXBaseError("Field " + describe(f) + " is not a date");
    std::string_view b = fieldBytes(i);
    // This comes before the digit check because eight blanks would fail that check, and eight
    // zeros would pass it but then fail validDate with year 0.
    if (b.find_first_not_of(' ') == std::string_view::npos || b == "00000000")
        return {};
    int v[8];
    for (int k = 0; k < 8; ++k) {
        if (b[static_cast<size_t>(k)] < '0' || b[static_cast<size_t>(k)] > '9')
            throw EXBaseError("Field " + describe(f) + " holds \"" + fromCp1252(b) + "\", which is not a date");
        v[k] = b[static_cast<size_t>(k)] - '0';
    }
    // "20240229" gives 2000 + 0 + 20 + 4 = 2024, month 2 and day 29.
    Date d{v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]};
    if (!validDate(d.year, d.month, d.day))
        throw EXBaseError("Field " + describe(f) + " holds \"" + fromCp1252(b) + "\", which is not a date");
    return d;
}

// Tells an empty field from a stored zero or false, which GetNumber and GetLogical cannot do. It
// does no parsing, so damaged contents do not make it throw.
bool RecordBuffer::IsBlank(int i) const
{
    const FieldDef& f = layout_->Field(i);
    std::string_view b = fieldBytes(i);
    if (f.type == 'L')
        return b[0] == ' ' || b[0] == '?';
    if (f.type == 'D' && b == "00000000")
        return true;
    return b.find_first_not_of(' ') == std::string_view::npos;
}

Value RecordBuffer::GetValue(int i) const
{
    const FieldDef& f = layout_->Field(i);
    Value v;
    // F is reported as N, so callers see a single numeric type. Blankness is lost for numbers and
    // logicals: a blank one comes out as 0 or false, and SetValue would write that value instead
    // of blanks.
    v.type = f.type == 'F' ? 'N' : f.type;
    switch (f.type) {
    case 'C': v.text = GetString(i); break;
    case 'N':
    case 'F': v.number = GetNumber(i); break;
    case 'L': v.logical = GetLogical(i); break;
    case 'D': v.date = GetDate(i); break;
    }
    return v;
}

void RecordBuffer::SetString(int i, std::string_view utf8)
{
    const FieldDef& f = layout_->Field(i);
    // Every case below returns or throws, and RecordLayout allows no other types, so only C fields
    // reach the code after this block.
    if (f.type != 'C') {
        std::string t(utf8);
        auto blank = t.find_first_not_of(' ') == std::string::npos;
        if (blank) {
            SetBlank(i);
            return;
        }
        switch (f.type) {
        case 'N':
        case 'F': {
            auto v = detail::parseNumber(t);
            if (!v)
                throw EXBaseError("\"" + t + "\" is not a number for field " + describe(f));
            SetNumber(i, *v);
            return;
        }
        case 'L': {
            // Only the first character that is not a blank counts, so " yes" stores T.
            char c = t.find_first_not_of(' ') != std::string::npos ? t[t.find_first_not_of(' ')] : ' ';
            if (std::string_view("TtYy").find(c) != std::string_view::npos)
                SetLogical(i, true);
            else if (std::string_view("FfNn").find(c) != std::string_view::npos)
                SetLogical(i, false);
            else
                throw EXBaseError("\"" + t + "\" is not a logical value for field " + describe(f));
            return;
        }
        case 'D': {
            // Length and digits are checked before the std::stoi calls, so those never meet text
            // they cannot convert.
            bool ok = t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos;
            Date d;
            if (ok) {
                d = {std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2))};
                ok = validDate(d.year, d.month, d.day);
            }
            if (!ok)
                throw EXBaseError("\"" + t + "\" is not a date (YYYYMMDD) for field " + describe(f));
            SetDate(i, d);
            return;
        }
        }
    }
    std::string bad;
    // Encoding comes before the width check because the width counts stored bytes: "é" takes two
    // bytes in UTF-8 but one in cp1252.
    auto enc = toCp1252(utf8, &bad);
    if (!enc)
        throw EXBaseError("The character \"" + bad + "\" cannot be stored in field " + f.name
                          + ": the table's code page (Windows 1252) has no such character");
    std::string s = std::move(*enc);
    if (static_cast<int>(s.size()) > f.length) {
        // Surplus blanks are cut and anything else is refused: in a field of width 5, "ABCDE  " is
        // stored as "ABCDE", while "ABCDEF" throws.
        if (s.find_first_not_of(' ', static_cast<size_t>(f.length)) != std::string::npos)
            throw EXBaseError("The text \"" + std::string(utf8) + "\" is " + std::to_string(s.size())
                              + " characters long and does not fit field " + describe(f));
        s.resize(static_cast<size_t>(f.length));
    }
    // Padding to the full width overwrites whatever a longer earlier text left behind.
    s.resize(static_cast<size_t>(f.length), ' ');
    std::memcpy(fieldPtr(i), s.data(), s.size());
}

void RecordBuffer::SetNumber(int i, long double value)
{
    const FieldDef& f = layout_->Field(i);
    if (f.type != 'N' && f.type != 'F')
        throw EXBaseError("Field " + describe(f) + " is not numeric");
    auto s = detail::formatNumber(value, f.type, f.length, f.decimals);
    if (!s)
        throw EXBaseError("The number " + detail::fixedText(value, f.decimals) + " does not fit field " + describe(f));
    // As many bytes are copied as formatNumber returned, so its text has to be exactly as wide as
    // the field; shorter text would leave old digits standing, and longer text would spill into
    // the next field.
    std::memcpy(fieldPtr(i), s->data(), s->size());
}

void RecordBuffer::SetLogical(int i, bool value)
{
    const FieldDef& f = layout_->Field(i);
    if (f.type != 'L')
        throw EXBaseError("Field " + describe(f) + " is not logical");
    *fieldPtr(i) = value ? 'T' : 'F';
}

void RecordBuffer::SetDate(int i, Date d)
{
    const FieldDef& f = layout_->Field(i);
    if (f.type != 'D')
        throw EXBaseError("Field " + describe(f) + " is not a date");
    // Must precede validDate, which refuses year 0. IsBlank looks at the year alone, so month and
    // day are ignored here.
    if (d.IsBlank()) {
        SetBlank(i);
        return;
    }
    if (!validDate(d.year, d.month, d.day))
        throw EXBaseError("The date " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-"
                          + std::to_string(d.day) + " is not a valid date for field " + f.name);
    char buf[9];
    int y = d.year;
    // Fills the year from the right: for 2024, positions 3 to 0 receive 4, 2, 0 and 2. Years below
    // 1000 get leading zeros.
    for (int k = 3; k >= 0; --k, y /= 10)
        buf[k] = static_cast<char>('0' + y % 10);
    buf[4] = static_cast<char>('0' + d.month / 10);
    buf[5] = static_cast<char>('0' + d.month % 10);
    buf[6] = static_cast<char>('0' + d.day / 10);
    buf[7] = static_cast<char>('0' + d.day % 10);
    std::memcpy(fieldPtr(i), buf, 8);
}

void RecordBuffer::SetBlank(int i)
{
    const FieldDef& f = layout_->Field(i);
    std::memset(fieldPtr(i), ' ', static_cast<size_t>(f.length));
}

// The type of the value, not of the field, picks the setter. Text goes to any field that can read
// it, while a number, logical or date meant for another type of field throws. An untyped value
// ('U') blanks the field, and so would 'F', which GetValue never returns.
void RecordBuffer::SetValue(int i, const Value& v)
{
    switch (v.type) {
    case 'C': SetString(i, v.text); break;
    case 'N': SetNumber(i, v.number); break;
    case 'L': SetLogical(i, v.logical); break;
    case 'D': SetDate(i, v.date); break;
    default: SetBlank(i); break;
    }
}

} // namespace kemto::xbase
