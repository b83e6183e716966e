/*
 * Reads and writes one column of a table as text, number, logical value or date, converting
 * between the form asked for and the column's own type. Stored columns live in the row's record
 * buffer, calculated ones in its calc list. Getters follow the table's active_ row, which may be
 * one being read for a grid, while setters of stored columns write to current_. A setter calls
 * beforeWrite, puts the value in place and then calls afterWrite, which recalculates and notifies;
 * writes to calculated columns end before that last step.
 */
#include "platform/dataset/dataset.h"

#include "platform/core/numtext.h"
#include "platform/dataset/text.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace kemto::dataset {

namespace {

using detail::trim;
using detail::trimRight;

long double parseFloat(std::string_view text)
{
    const std::string_view t = trim(text);
    long double value = 0;
    if (numtext::readReal(t, '.', value) != numtext::ReadStatus::ok)
        throw EConvertError::notFloat(std::string(t));
    return value;
}

long parseInteger(std::string_view text)
{
    const std::string_view t = trim(text);
    long long value = 0;
    if (numtext::readInteger(t, value) != numtext::ReadStatus::ok)
        throw EConvertError("'" + std::string(t) + "' is not a valid integer value");
    return static_cast<long>(value);
}

// Round half to even, as the run-time library's Round does.
long roundToInteger(long double value)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range test is negated so
    // that NaN, for which both comparisons are false, also ends in EIntOverflow.
    const long double r = std::nearbyintl(value);
    if (!(r >= static_cast<long double>(std::numeric_limits<long>::min())
          && r <= static_cast<long double>(std::numeric_limits<long>::max())))
        throw EIntOverflow();
    return static_cast<long>(r);
}

bool textIsTrue(std::string_view text)
{
    return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}

size_t utf8Length(std::string_view s)
{
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
    // such as é counts once.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

TField::TField(TTable* table, const xbase::FieldDef& def, bool calculated, int index)
    : table_(table), name_(def.name), type_(def.type), size_(def.length), decimals_(def.decimals),
      calculated_(calculated), index_(index)
{
}

void TField::SetDisplayLabel(std::string label)
{
    if (label == DisplayLabel())
        return;
    label_ = std::move(label);
    if (table_->Active())
        table_->notify(TDataEvent::DataSetChange);
}

const xbase::RecordBuffer& TField::record() const
{
    table_->checkActive();
    return table_->active_->record;
}

// index_ of a calculated field counts calculated fields alone, so it fits the calc list and not
// the table's field list.
const xbase::Value& TField::calcValue() const
{
    table_->checkActive();
    return table_->active_->calc.at(static_cast<size_t>(index_));
}

// calcRow_ is set only while OnCalcFields runs and is null otherwise, so beforeWrite must have
// passed before this is called.
xbase::Value& TField::calcValueForWrite() { return table_->calcRow_->calc.at(static_cast<size_t>(index_)); }

void TField::conversionError(const char* to) const { table_->error("Field '" + name_ + "' cannot be read as " + to); }

bool TField::IsNull() const
{
    if (calculated_)
        return calcValue().type == 'U';
    return record().IsBlank(index_);
}

std::string TField::StoredText() const
{
    // Stored text keeps its padding here, unlike in AsString, because a detail table joins these
    // texts into its scope key.
    if (calculated_)
        return calcValue().type == 'C' ? calcValue().text : AsString();
    return record().GetString(index_);
}

std::string TField::AsString() const
{
    if (IsNull())
        return std::string();
    switch (type_) {
    case 'C': return std::string(trimRight(calculated_ ? calcValue().text : record().GetString(index_)));
    case 'N':
    case 'F':
        if (calculated_)
            return numtext::shortestText(calcValue().number);
        return std::string(trim(record().GetString(index_)));
    case 'L': return AsBoolean() ? "True" : "False";
    case 'D': return xbase::TApolloEnv::instance().FormatDate(AsDateTime());
    }
    return std::string();
}

// Text is parsed as a whole number and throws EConvertError when it is none, while a numeric field
// is rounded. A blank numeric field gives 0 through AsFloat, so a caller that must tell blank from
// zero asks IsNull first.
long TField::AsInteger() const
{
    switch (type_) {
    case 'C': return parseInteger(AsString());
    case 'N':
    case 'F': return roundToInteger(AsFloat());
    }
    conversionError("Integer");
}

long double TField::AsFloat() const
{
    switch (type_) {
    case 'C': return parseFloat(AsString());
    case 'N':
    case 'F':
        if (IsNull())
            return 0;
        return calculated_ ? calcValue().number : record().GetNumber(index_);
    }
    conversionError("Float");
}

bool TField::AsBoolean() const
{
    switch (type_) {
    case 'C': return textIsTrue(AsString());
    case 'L':
        if (calculated_)
            return calcValue().type == 'L' && calcValue().logical;
        return record().GetLogical(index_);
    }
    conversionError("Boolean");
}

xbase::Date TField::AsDateTime() const
{
    if (type_ != 'D')
        conversionError("Date");
    // A calculated date that was not set reads as a default Date instead of raising an error.
    if (calculated_)
        return calcValue().type == 'D' ? calcValue().date : xbase::Date{};
    return record().GetDate(index_);
}

// Throws unless the write is allowed at this moment. A calculated field can be written only while
// OnCalcFields runs, whatever the table's state. A stored field needs dsEdit or dsInsert and is
// refused during a calculation and while ReadRow shows another row, because the value would land
// in current_ and not in the row being read.
void TField::beforeWrite()
{
    TTable& t = *table_;
    t.checkActive();
    if (calculated_) {
        if (!t.calculating_)
            t.error("Field '" + name_ + "' cannot be modified");
        return;
    }
    if (t.readingRow_)
        t.error("Field '" + name_ + "' cannot be modified while another row is read");
    if (t.calculating_)
        t.error("Field '" + name_ + "' cannot be modified");
    if (t.state_ != TDataSetState::dsEdit && t.state_ != TDataSetState::dsInsert)
        t.error("Dataset not in edit or insert mode");
    if (ReadOnly)
        t.error("Field '" + name_ + "' cannot be modified");
}

void TField::afterWrite()
{
    if (calculated_)
        return;
    TTable& t = *table_;
    // Defaults filled in while beginNewRow sets up a row do not count as changes, so
    // checkBrowseMode cancels an untouched new row instead of posting it.
    if (!t.creatingRow_)
        t.modified_ = true;
    // Recalculated before the notice goes out, so that controls reading calculated fields in
    // response get values that match the new content.
    t.calculate(t.current_);
    t.notify(TDataEvent::RecordChange, this);
}

void TField::SetAsString(std::string_view value)
{
    if (OnValidateText) {
        // Called through a copy, so the handler may replace or clear OnValidateText while it runs.
        // It comes before beforeWrite and therefore also sees texts whose write is then refused.
        auto check = OnValidateText;
        check(*this, value);
    }
    beforeWrite();
    if (calculated_) {
        xbase::Value& v = calcValueForWrite();
        switch (type_) {
        case 'C':
            // The limit counts characters, not bytes, and trailing blanks do not use it up: with
            // size_ 3, "abc" followed by two blanks still fits.
            if (utf8Length(trimRight(value)) > static_cast<size_t>(size_))
                table_->error("Value too long for field '" + name_ + "' (" + std::to_string(size_) + " characters)");
            // An empty text is no value, as a blank stored field is.
            if (trimRight(value).empty()) {
                v = xbase::Value{};
            } else {
                v.type = 'C';
                v.text = std::string(trimRight(value));
            }
            break;
        case 'N':
        case 'F':
            if (trim(value).empty()) {
                v = xbase::Value{};
            } else {
                // Parsed before the type is set, so a text that is no number throws and leaves the
                // old value as it was.
                v.number = parseFloat(value);
                v.type = 'N';
            }
            break;
        case 'L':
            v.type = 'L';
            v.logical = textIsTrue(trim(value));
            break;
        default: table_->error("Field '" + name_ + "' cannot be set from text");
        }
        return;
    }
    xbase::RecordBuffer& r = table_->current_.record;
    switch (type_) {
    case 'L': {
        // One character is enough for a logical field: "True" is handed to the record as "T", and
        // a text of blanks clears the field.
        const std::string_view t = trim(value);
        if (t.empty())
            r.SetBlank(index_);
        else
            r.SetString(index_, t.substr(0, 1));
        break;
    }
    case 'D':
    case 'N':
    case 'F':
        if (trim(value).empty())
            r.SetBlank(index_);
        else
            r.SetString(index_, trim(value));
        break;
    default: r.SetString(index_, value);
    }
    afterWrite();
}

void TField::SetAsInteger(long value)
{
    // Text fields take the route through SetAsString and so run OnValidateText; numeric fields
    // written from here do not.
    if (type_ == 'C') {
        SetAsString(numtext::integerText(value));
        return;
    }
    SetAsFloat(static_cast<long double>(value));
}

void TField::SetAsFloat(long double value)
{
    if (type_ == 'C') {
        SetAsString(numtext::shortestText(value));
        return;
    }
    if (type_ != 'N' && type_ != 'F')
        table_->error("Field '" + name_ + "' cannot be set to a number");
    beforeWrite();
    if (calculated_) {
        xbase::Value& v = calcValueForWrite();
        v.type = 'N';
        v.number = value;
        return;
    }
    table_->current_.record.SetNumber(index_, value);
    afterWrite();
}

void TField::SetAsBoolean(bool value)
{
    if (type_ == 'C') {
        SetAsString(value ? "T" : "F");
        return;
    }
    if (type_ != 'L')
        table_->error("Field '" + name_ + "' cannot be set to a logical value");
    beforeWrite();
    if (calculated_) {
        xbase::Value& v = calcValueForWrite();
        v.type = 'L';
        v.logical = value;
        return;
    }
    table_->current_.record.SetLogical(index_, value);
    afterWrite();
}

void TField::SetAsDateTime(const xbase::Date& value)
{
    if (type_ != 'D')
        table_->error("Field '" + name_ + "' cannot be set to a date");
    beforeWrite();
    if (calculated_) {
        xbase::Value& v = calcValueForWrite();
        // Reset first, so that a blank date leaves the field null.
        v = xbase::Value{};
        if (!value.IsBlank()) {
            v.type = 'D';
            v.date = value;
        }
        return;
    }
    table_->current_.record.SetDate(index_, value);
    afterWrite();
}

void TField::Clear()
{
    beforeWrite();
    if (calculated_) {
        calcValueForWrite() = xbase::Value{};
        return;
    }
    table_->current_.record.SetBlank(index_);
    afterWrite();
}

} // namespace kemto::dataset
