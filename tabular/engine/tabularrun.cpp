#include "tabular/engine/tabularrun.h"

#include "platform/core/numtext.h"
#include "platform/core/scoped.h"
#include "platform/xbase/apollo.h"
#include "platform/xbase/errors.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/sysstate.h"
#include "tabular/engine/tokenrow.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

namespace kemto::tabular {

namespace fs = std::filesystem;

namespace {

constexpr int widestField = 254;
constexpr long progressEvery = 101;
constexpr size_t fileBlock = 1 << 20;

// The first `count` characters of a UTF-8 text.
std::string_view firstChars(std::string_view s, size_t count)
{
    size_t i = 0;
    for (size_t chars = 0; i < s.size() && chars < count; ++chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return s.substr(0, i);
}

bool samePath(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
        return fs::equivalent(a, b, ec);
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

std::string errnoText() { return std::strerror(errno); }

// A failure that stops the run, for the user: what failed, and that nothing
// of the run was put in place.
std::string stoppedText(const std::string& what)
{
    return "The run stopped: " + what + ". The report table and the result file of the earlier run are as they were.";
}

// The result file under its temporary name, written in large blocks.
class ResultWriter {
public:
    ResultWriter(std::string path, const TRunSettings& s) : path_(std::move(path)), e_(s.encloser), sep_(s.separator)
    {
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_)
            throw EInOutError("The result file " + path_ + " cannot be created: " + errnoText());
        buffer_.reserve(fileBlock + 4096);
        // With no encloser the separator's own character ends a field.
        if (e_.empty())
            sepChar_ = sep_.empty() ? ',' : sep_.front();
    }
    ~ResultWriter()
    {
        if (file_)
            std::fclose(file_);
    }
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    // One line; row 0 is the title line.
    template <typename Texts>
    void Line(long row, const Texts& texts, size_t count)
    {
        buffer_ += e_;
        for (size_t i = 0; i < count; ++i) {
            if (i > 0)
                buffer_ += sep_;
            field(row, texts(i));
        }
        buffer_ += e_;
        buffer_ += "\r\n";
        if (buffer_.size() >= fileBlock)
            write();
    }

    // Everything on disk, the file closed.
    void Finish()
    {
        write();
        if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)
            fail();
        FILE* f = file_;
        file_ = nullptr;
        if (std::fclose(f) != 0)
            fail();
    }

private:
    std::string path_;
    std::string e_, sep_;
    char sepChar_ = 0;
    FILE* file_ = nullptr;
    std::string buffer_;

    void field(long row, std::string_view text)
    {
        if (!e_.empty()) {
            const char q = e_.front();
            if (text.find(q) == std::string_view::npos) {
                buffer_ += text;
                return;
            }
            for (char c : text) {
                buffer_ += c;
                if (c == q)
                    buffer_ += q;
            }
            return;
        }
        if (text.find_first_of(std::string{sepChar_, '\r', '\n'}) != std::string_view::npos) {
            const std::string where = row == 0 ? std::string("The title line") : "Row " + numtext::integerText(row);
            const bool lineBreak = text.find_first_of("\r\n") != std::string_view::npos;
            throw ERunStopped(where + " holds the text \"" + std::string(text) + "\", which "
                              + (lineBreak ? "holds a line break" : "holds the field separator")
                              + ". Without an encloser its line would not read back into the same fields, so "
                                "the run stopped and no result file was written. Choose an encloser in the "
                                "report options.");
        }
        buffer_ += text;
    }
    void write()
    {
        if (buffer_.empty())
            return;
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            fail();
        buffer_.clear();
    }
    [[noreturn]] void fail() { throw EInOutError("The result file " + path_ + " cannot be written: " + errnoText()); }
};

} // namespace

const char* reportTableName(TRunKind kind) { return kind == TRunKind::singleFactor ? "REPSINGL.dbf" : "REPMULTI.dbf"; }

std::string reportBuildName(TRunKind kind) { return std::string("~") + reportTableName(kind); }

std::string resultPartPath(const std::string& resultPath) { return resultPath + ".part"; }

std::string runEndMessage(const TRunCounts& c)
{
    using numtext::integerText;
    return "The run is complete: " + integerText(c.records) + (c.records == 1 ? " record" : " records") + ".\n"
           + integerText(c.converted) + " converted, " + integerText(c.failed) + " failed, " + integerText(c.reTooHigh)
           + " \"R.E. too high\" (too few digits to round).";
}

TTabularRun::TTabularRun(TRunSettings settings) : s_(std::move(settings))
{
    if (s_.carryFields.size() > 3)
        s_.carryFields.resize(3);
    codes_ = reportColumnList(s_.groups, static_cast<int>(s_.carryFields.size()));
    for (size_t k = 0; k < s_.carryFields.size(); ++k)
        carriedTitles_.push_back(
            carriedTitle(static_cast<int>(k + 1), k < s_.carryLabels.size() ? s_.carryLabels[k] : std::string()));
    titles_ = reportTitles(codes_, carriedTitles_);
}

TTabularRun::~TTabularRun()
{
    try {
        discard();
    } catch (...) {
        // Nothing of it was put in place.
    }
}

bool TTabularRun::ResultFileExists() const
{
    if (!s_.importedPath.empty() && samePath(s_.resultPath, s_.importedPath))
        throw ERunStopped("The result file " + s_.resultPath
                          + " is the imported file. The run does not write over the data it reads: choose another "
                            "result file in the report options.");
    std::error_code ec;
    return fs::exists(s_.resultPath, ec);
}

void TTabularRun::discard()
{
    std::error_code ec;
    fs::remove(resultPartPath(s_.resultPath), ec);
    const std::string build = reportBuildName(s_.kind);
    if (xbase::TApollo::Exists(s_.programDir, build))
        fs::remove(fs::path(s_.programDir) / build, ec);
    built_ = false;
}

TRunCounts TTabularRun::Run(TIncomingRows& rows, xbase::TApollo* runTokens)
{
    ResultFileExists();
    discard();
    const bool multi = s_.kind == TRunKind::multifactor;
    if (multi && !runTokens)
        throw ERunStopped("The multifactor run needs the run's tokens.");
    auto incomingWidth = [this](int field) {
        return field >= 0 && field < static_cast<int>(s_.incomingWidths.size())
                   ? s_.incomingWidths[static_cast<size_t>(field)]
                   : 0;
    };

    // The fields: each as wide as its column, its failure texts and what it
    // copies from the incoming record.
    std::vector<xbase::FieldDef> defs{{"RECORD_NO", 'N', 7, 0}};
    std::vector<size_t> widths;
    const int failures = static_cast<int>(widestFailureText());
    for (int code : codes_) {
        const TReportColumn* c = findReportColumn(code);
        int w = std::max(c->width, failures);
        if (code == 1)
            w = std::max(w, incomingWidth(s_.valueField) + 13);
        if (code == 40)
            w = std::max(w, incomingWidth(s_.valueField));
        if (code >= 60)
            w = std::max(w, incomingWidth(s_.carryFields[static_cast<size_t>(code - 60)]));
        w = std::min(w, widestField);
        defs.push_back({c->fieldName, 'C', w, 0});
        widths.push_back(static_cast<size_t>(w));
    }

    const std::string build = reportBuildName(s_.kind);
    const std::string part = resultPartPath(s_.resultPath);
    TRunCounts counts;
    try {
        xbase::TApollo::CreateTable(s_.programDir, build, defs);
        xbase::TApollo table;
        table.Open(s_.programDir, build, true);
        table.SetPassword(s_.password);
        table.Encrypt();
        ResultWriter out(part, s_);

        const long total = rows.Count();
        table.Reserve(total);
        xbase::RecordBuffer record = table.BlankRecord();
        const TNumberChars chars = s_.chars;
        const bool tokenMode = s_.scanMode == smSameColumn;

        std::vector<TPreparedFactor> factors;       // of the single run, or of each token met
        std::unordered_map<std::string, int> byKey; // token key: its factor, -1 when not found
        if (!multi)
            factors.push_back(prepareFactor(s_.single, chars));
        int tokenOrder = 0;
        if (multi) {
            tokenOrder = runTokens->Order();
            runTokens->SetOrder(runTokens->TagArea("TOKEN"));
        }
        struct RestoreOrder {
            xbase::TApollo* t;
            int order;
            ~RestoreOrder()
            {
                if (t)
                    t->SetOrder(order);
            }
        } restoreOrder{multi ? runTokens : nullptr, tokenOrder};
        auto lookUp = [&](const std::string& key) -> int {
            const auto it = byKey.find(key);
            if (it != byKey.end())
                return it->second;
            int found = -1;
            bool hit = false;
            {
                ScopedValue exact(xbase::TApolloEnv::instance().Exact, true);
                ScopedValue soft(xbase::TApolloEnv::instance().SoftSeek, false);
                hit = runTokens->Seek(key);
            }
            if (hit) {
                factors.push_back(prepareFactor(tokenRowFactor(readTokenRow(*runTokens)), chars));
                found = static_cast<int>(factors.size() - 1);
            }
            byKey.emplace(key, found);
            return found;
        };

        TRecordResult result;
        TRecordInput input;
        input.carried.resize(s_.carryFields.size());
        std::vector<std::string> carried(s_.carryFields.size());
        long k = 0;
        for (long n = 1; rows.Next(); ++n) {
            if (n % progressEvery == 0) {
                ++k;
                if (progress)
                    progress(n - k, total);
            }
            if (pump)
                pump();
            const std::string raw = rows.Text(s_.valueField);
            const TValueText value = readValueText(raw, tokenMode, chars);
            input.rawValue = raw;
            input.value = &value;
            input.noToken = false;
            input.keyNotFound = false;
            input.factor = multi ? nullptr : &factors.front();
            if (multi) {
                const std::string token = s_.scanMode == smSameColumn ? value.token
                                                                      : std::string(rows.Text(s_.tokenField));
                if (token.find_first_not_of(' ') == std::string::npos) {
                    input.noToken = true;
                } else {
                    const int f = lookUp(tokenKey(token));
                    input.keyNotFound = f < 0;
                    input.factor = f < 0 ? nullptr : &factors[static_cast<size_t>(f)];
                }
            }
            for (size_t c = 0; c < carried.size(); ++c) {
                carried[c] = rows.Text(s_.carryFields[c]);
                input.carried[c] = carried[c];
            }
            convertRecord(input, codes_, chars, result);

            if (n == 1)
                out.Line(
                    0, [this](size_t i) -> std::string_view { return titles_[i]; }, titles_.size());
            record.SetNumber(0, static_cast<long double>(n));
            const bool ok = result.Converted();
            const std::string_view failure = result.FailureText();
            for (size_t i = 0; i < codes_.size(); ++i)
                record.SetString(static_cast<int>(i + 1),
                                 firstChars(ok ? std::string_view(result.cells[i]) : failure, widths[i]));
            if (ok)
                out.Line(
                    n, [&result](size_t i) -> std::string_view { return result.cells[i]; }, codes_.size());
            else
                out.Line(
                    n, [failure](size_t) { return failure; }, codes_.size());
            table.Append(record);
            ++counts.records;
            if (ok)
                ++counts.converted;
            else
                ++counts.failed;
            if (result.reTooHigh)
                ++counts.reTooHigh;
        }
        table.Close();
        out.Finish();
    } catch (const xbase::EXBaseError& e) {
        discard();
        throw ERunStopped(stoppedText(e.what()));
    } catch (const EInOutError& e) {
        discard();
        throw ERunStopped(stoppedText(e.what()));
    } catch (...) {
        discard();
        throw;
    }
    built_ = true;
    return counts;
}

void TTabularRun::Commit()
{
    if (!built_)
        throw ERunStopped("There is no finished run to put in place.");
    xbase::TApollo::ReplaceTable(s_.programDir, reportBuildName(s_.kind), reportTableName(s_.kind));
    std::error_code ec;
    fs::rename(resultPartPath(s_.resultPath), s_.resultPath, ec);
    if (ec)
        throw EInOutError("The result file " + s_.resultPath + " cannot be put in place: " + ec.message());
    built_ = false;
}

} // namespace kemto::tabular
