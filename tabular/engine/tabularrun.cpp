/*
 * Converts each incoming record into one row of a report table and one line of a delimited result
 * file. The constructor settles the column codes and titles, Run builds both outputs under
 * temporary names, and Commit puts them in place; without a Commit the destructor removes them.
 * Inside Run the calling thread reads records and looks up tokens, several threads convert a
 * batch, and one writer thread appends in record order. Batches go round between a free queue and
 * a write queue, and an exception from a conversion travels in its record to the writer, which
 * ends the run.
 */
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
#include <deque>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace kemto::tabular {

namespace fs = std::filesystem;

namespace {

constexpr int widestField = 254;
constexpr long progressEvery = 101;
constexpr size_t fileBlock = 1 << 20;
// Records converted side by side: a batch, shared by at most maxWorkers
// threads, each taking at least minShare records.
constexpr size_t batchSize = 8192;
// At most 3 * 8192 = 24576 records are held at once: a reader ahead of the writer has to wait for
// a free batch.
constexpr size_t batchCount = 3;
constexpr unsigned maxWorkers = 8;
constexpr size_t minShare = 256;

// A record between its reading and its writing.
struct Pending {
    long n = 0;
    std::string raw;
    std::vector<std::string> carried;
    const TPreparedFactor* factor = nullptr;
    bool noToken = false, keyNotFound = false;
    // Set when the reading thread has already split the value text to get at its token, so that
    // the conversion does not do it again.
    bool valueRead = false;
    TValueText value;
    TRecordResult result;
    xbase::RecordBuffer record;
    std::string line;
    // What the conversion threw, kept here because an exception must not leave a thread's
    // function. The writer throws it again when the record's turn comes, so the first such record
    // in table order stops the run.
    std::exception_ptr error;
};

// Existing files are compared as files, so a link to the same file counts as the same. That needs
// both to exist; otherwise the normalised paths are compared.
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
    // Closes the file but does not write out buffer_: only Finish completes the file, and a run
    // that ends without it discards the part.
    ~ResultWriter()
    {
        if (file_)
            std::fclose(file_);
    }
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    // One line into `line`; row 0 is the title line. It touches nothing
    // of the writer, so lines can be made side by side.
    template <typename Texts>
    void Format(long row, const Texts& texts, size_t count, std::string& line) const
    {
        // The encloser is added only at the line's two ends, since sep_ already closes one field
        // and opens the next: a and b with " and "," become "a","b".
        line += e_;
        for (size_t i = 0; i < count; ++i) {
            if (i > 0)
                line += sep_;
            field(row, texts(i), line);
        }
        line += e_;
        line += "\r\n";
    }
    void Append(std::string_view line)
    {
        buffer_ += line;
        if (buffer_.size() >= fileBlock)
            write();
    }

    // Everything on disk, the file closed.
    void Finish()
    {
        write();
        // fflush hands the C library's buffer to the system and fsync puts it on disk, so Commit
        // later renames a file whose content is there.
        if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)
            fail();
        // file_ is cleared before the close: fclose ends the stream even when it fails, and the
        // destructor must not close it again.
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

    void field(long row, std::string_view text, std::string& line) const
    {
        if (!e_.empty()) {
            // An encloser inside the text is doubled, so 5" is written as 5""; text without one is
            // copied as it is.
            const char q = e_.front();
            if (text.find(q) == std::string_view::npos) {
                line += text;
                return;
            }
            for (char c : text) {
                line += c;
                if (c == q)
                    line += q;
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
        line += text;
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
    // Extra fields go before the column list is made, because Run takes code 60 + k as
    // carryFields[k] and the titles run parallel to the codes.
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

// Throws when the result path is the imported file; Run calls it for that check alone and ignores
// the answer.
bool TTabularRun::ResultFileExists() const
{
    if (!s_.importedPath.empty() && samePath(s_.resultPath, s_.importedPath))
        throw ERunStopped("The result file " + s_.resultPath
                          + " is the imported file. The run does not write over the data it reads: choose another "
                            "result file in the report options.");
    std::error_code ec;
    return fs::exists(s_.resultPath, ec);
}

// Called before a run, after a failed one and by the destructor, so it must cope with files that
// are not there: the calls with ec do not throw for them.
void TTabularRun::discard()
{
    std::error_code ec;
    fs::remove(resultPartPath(s_.resultPath), ec);
    const std::string build = reportBuildName(s_.kind);
    if (xbase::TApollo::Exists(s_.programDir, build))
        fs::remove(fs::path(s_.programDir) / build, ec);
    built_ = false;
}

// Reads rows from where they stand to their end. A multifactor run needs runTokens, whose order is
// switched to the TOKEN tag and put back on leaving. The counts are filled by the writer thread
// and are complete only once it is joined.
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
    // A failed record shows its failure text in every column, so the widest of these texts sets a
    // minimum for each character field.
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
        // The cap comes last and wins over the rest: an incoming value 250 wide asks for 250 + 13
        // = 263 in the column of code 1 and gets 254.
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
        const TNumberChars chars = s_.chars;
        const bool tokenMode = s_.scanMode == smSameColumn;

        // Of the single run, or of each token met; a deque keeps the ones
        // handed out in place as more are added.
        std::deque<TPreparedFactor> factors;
        std::unordered_map<std::string, int> byKey; // token key: its factor, -1 when not found
        if (!multi)
            factors.push_back(prepareFactor(s_.single, chars));
        int tokenOrder = 0;
        if (multi) {
            tokenOrder = runTokens->Order();
            runTokens->SetOrder(runTokens->TagArea("TOKEN"));
        }
        Finally restoreOrder([&] {
            if (multi)
                runTokens->SetOrder(tokenOrder);
        });
        // Gives the index of a token's factor, or -1. Misses are remembered as well, so each key
        // is sought once in a run. It is called only on the reading thread and while no conversion
        // is going on, so byKey and factors need no lock.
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

        // Three stages in table order: this thread reads the records and
        // looks up their tokens (the incoming and run-token handles are
        // this thread's), a few threads convert each batch side by side
        // (the engine of each record is its own), and a writer thread
        // appends the rows and lines of the batch before while the next one
        // is converted.
        const xbase::RecordBuffer blank = table.BlankRecord();
        // hardware_concurrency may return 0 when the number is not known, which the clamp raises
        // to 1. The calling thread counts as one of the workers.
        const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, maxWorkers);
        // The records are used again batch after batch, so whatever one carries over must be reset
        // when it is filled or converted.
        std::vector<std::vector<Pending>> pool(batchCount, std::vector<Pending>(batchSize));
        std::vector<size_t> filledOf(batchCount, 0);
        std::mutex m;
        std::condition_variable cv;
        // These hold batch numbers. Whoever takes a number out of one queue owns that batch until
        // it goes into the other, and passing it under m also makes its contents visible to the
        // next thread.
        std::deque<size_t> toWrite, free;
        for (size_t b = 0; b < batchCount; ++b)
            free.push_back(b);
        bool noMore = false, abandon = false, writerDone = false;
        std::exception_ptr writeError;

        std::thread writer([&] {
            try {
                for (;;) {
                    size_t b = 0;
                    {
                        std::unique_lock lock(m);
                        cv.wait(lock, [&] { return !toWrite.empty() || noMore || abandon; });
                        // With noMore set the writer still empties the queue first; only abandon
                        // makes it leave batches unwritten.
                        if (abandon || toWrite.empty())
                            break;
                        b = toWrite.front();
                        toWrite.pop_front();
                    }
                    for (size_t i = 0; i < filledOf[b]; ++i) {
                        const Pending& p = pool[b][i];
                        if (p.error)
                            std::rethrow_exception(p.error);
                        // The title line is made with the first record, so an import without
                        // records gives an empty result file.
                        if (p.n == 1) {
                            std::string title;
                            out.Format(
                                0, [this](size_t c) -> std::string_view { return titles_[c]; }, titles_.size(), title);
                            out.Append(title);
                        }
                        out.Append(p.line);
                        table.Append(p.record);
                        ++counts.records;
                        if (p.result.Converted())
                            ++counts.converted;
                        else
                            ++counts.failed;
                        if (p.result.reTooHigh)
                            ++counts.reTooHigh;
                    }
                    {
                        std::lock_guard lock(m);
                        free.push_back(b);
                    }
                    cv.notify_all();
                }
                // Still inside the try, since closing and flushing can fail too, and that has to
                // reach the calling thread through writeError.
                if (!abandon) {
                    table.Close();
                    out.Finish();
                }
            } catch (...) {
                std::lock_guard lock(m);
                writeError = std::current_exception();
            }
            {
                std::lock_guard lock(m);
                writerDone = true;
            }
            cv.notify_all();
        });
        // However this thread leaves, the writer is stopped and waited for
        // before the table and the file go.
        bool finished = false;
        // Declared after writer and so run before its destructor, which would end the program if
        // the thread were still joinable. After a normal finish the thread is already joined.
        Finally joinWriter([&] {
            if (!finished) {
                std::lock_guard lock(m);
                abandon = true;
            }
            cv.notify_all();
            if (writer.joinable())
                writer.join();
        });

        long n = 0;
        long k = 0;
        bool more = true;
        while (more) {
            // A free batch, letting messages through while the writer is
            // behind.
            size_t b = 0;
            for (;;) {
                std::unique_lock lock(m);
                if (writerDone)
                    break;
                if (!free.empty()) {
                    b = free.front();
                    free.pop_front();
                    break;
                }
                // The short wait lets pump run even when no batch comes free, and the lock is let
                // go first so that the writer can go on meanwhile.
                cv.wait_for(lock, std::chrono::milliseconds(10));
                lock.unlock();
                if (pump)
                    pump();
            }
            // Neither noMore nor abandon is set yet, so a writer that is done here has failed; its
            // error is thrown below, after the join.
            if (writerDone)
                break;
            std::vector<Pending>& batch = pool[b];
            size_t filled = 0;
            // The room is tested before Next, or a record would be read and lost when the batch is
            // full. With exactly 8192 records the second batch is passed on empty, and the
            // writer's loop then does nothing.
            while (filled < batchSize && (more = rows.Next())) {
                Pending& p = batch[filled++];
                p.n = ++n;
                // Taking off k gives round numbers: record 101 is reported as 101 - 1 = 100,
                // record 202 as 200.
                if (n % progressEvery == 0) {
                    ++k;
                    if (progress)
                        progress(n - k, total);
                }
                if (pump)
                    pump();
                p.raw = rows.Text(s_.valueField);
                p.factor = multi ? nullptr : &factors.front();
                p.noToken = p.keyNotFound = p.valueRead = false;
                if (multi) {
                    std::string token;
                    // The token stands in the value text itself, so the text has to be split here,
                    // before the look-up.
                    if (s_.scanMode == smSameColumn) {
                        p.value = readValueText(p.raw, true, chars);
                        p.valueRead = true;
                        token = p.value.token;
                    } else {
                        token = rows.Text(s_.tokenField);
                    }
                    // An empty token or one of spaces only is not looked up, which keeps it apart
                    // from a key that was not found.
                    if (token.find_first_not_of(' ') == std::string::npos) {
                        p.noToken = true;
                    } else {
                        const int f = lookUp(tokenKey(token));
                        p.keyNotFound = f < 0;
                        p.factor = f < 0 ? nullptr : &factors[static_cast<size_t>(f)];
                    }
                }
                p.carried.resize(s_.carryFields.size());
                for (size_t c = 0; c < p.carried.size(); ++c)
                    p.carried[c] = rows.Text(s_.carryFields[c]);
            }
            // Converts the records from `from` up to but not including `to`. It changes only those
            // records and reads the rest, so calls on separate ranges can run side by side.
            auto convert = [&](size_t from, size_t to) {
                TRecordInput input;
                for (size_t i = from; i < to; ++i) {
                    Pending& p = batch[i];
                    try {
                        p.error = nullptr;
                        if (!p.valueRead)
                            p.value = readValueText(p.raw, tokenMode, chars);
                        input.rawValue = p.raw;
                        input.value = &p.value;
                        input.factor = p.factor;
                        input.noToken = p.noToken;
                        input.keyNotFound = p.keyNotFound;
                        input.carried.assign(p.carried.begin(), p.carried.end());
                        convertRecord(input, codes_, chars, p.result);
                        const bool ok = p.result.Converted();
                        const std::string_view failure = p.result.FailureText();
                        // The blank copy clears what the last batch left. Field 0 is RECORD_NO, so
                        // column c goes into field c + 1. The table's text goes through firstChars
                        // with the field's width, while the result line gets the whole text.
                        p.record = blank;
                        p.record.SetNumber(0, static_cast<long double>(p.n));
                        for (size_t c = 0; c < codes_.size(); ++c)
                            p.record.SetString(static_cast<int>(c + 1),
                                               firstChars(ok ? std::string_view(p.result.cells[c]) : failure,
                                                          widths[c]));
                        p.line.clear();
                        if (ok)
                            out.Format(
                                p.n, [&p](size_t c) -> std::string_view { return p.result.cells[c]; }, codes_.size(),
                                p.line);
                        else
                            out.Format(
                                p.n, [failure](size_t) { return failure; }, codes_.size(), p.line);
                    } catch (...) {
                        p.error = std::current_exception();
                    }
                }
            };
            if (workers == 1 || filled < 2 * minShare) {
                convert(0, filled);
            } else {
                // Rounded up so that no record is left over: 8192 records on 8 workers give 1024
                // each. 600 records would give 75, so the minimum of 256 holds: this thread takes
                // 0 to 255, the others 256 to 511 and 512 to 599.
                const size_t share = std::max(minShare, (filled + workers - 1) / workers);
                std::vector<std::thread> threads;
                for (size_t from = share; from < filled; from += share)
                    threads.emplace_back(convert, from, std::min(filled, from + share));
                convert(0, std::min(filled, share));
                // The batch may go to the writer only when every record in it is converted.
                for (std::thread& t : threads)
                    t.join();
            }
            {
                std::lock_guard lock(m);
                filledOf[b] = filled;
                toWrite.push_back(b);
            }
            cv.notify_all();
        }
        {
            std::lock_guard lock(m);
            noMore = true;
        }
        finished = true;
        cv.notify_all();
        // Returns once the queue is written out and both outputs are closed, or after a write
        // error; from here on writeError can be read without the lock.
        writer.join();
        if (writeError)
            std::rethrow_exception(writeError);
    } catch (const xbase::EXBaseError& e) {
        // The locals of the try block are destroyed before a handler runs, so the writer is joined
        // and the result file closed when discard removes it.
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
    // The rename replaces an earlier result file of that name; Finish has completed the part file,
    // so no half-written result takes its place.
    fs::rename(resultPartPath(s_.resultPath), s_.resultPath, ec);
    if (ec)
        throw EInOutError("The result file " + s_.resultPath + " cannot be put in place: " + ec.message());
    built_ = false;
}

} // namespace kemto::tabular
