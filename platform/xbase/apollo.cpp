/*
 * Implements a table handle that walks, seeks, filters and writes the records of an xBase table.
 * Records and index orders live in a TableImage shared by the handles on a file, while State holds
 * what is the handle's own: position, order, scope, filter, password and file lock. Moves go
 * through forward and backward, or forwardRec and backwardRec without an index order, and land on
 * records that visible admits. Image versions tell a handle when its kept iterators and record
 * copy are stale. Open comes first, then SetPassword for an encrypted table, then reading and
 * writing.
 */
#include "platform/xbase/apollo.h"

#include "platform/core/scoped.h"
#include "platform/xbase/cp1252.h"
#include "platform/xbase/fileio.h"
#include "platform/xbase/image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kemto::xbase {

using detail::EvalContext;
using detail::Tag;
using detail::TableImage;
using detail::TextProbe;
using Iter = std::set<uint32_t, detail::TagLess>::const_iterator;

TApolloEnv& TApolloEnv::instance()
{
    // Built on first use and shared by the whole process: Deleted, Exact and SoftSeek set here act
    // on the next move or seek of any handle.
    static TApolloEnv env;
    return env;
}

// Gives mm/dd/yy, as wide as the blank form: month 3, day 7 and year 2004 give 03/07/04, since %
// 100 cuts the year to 4 and two() pads it.
std::string TApolloEnv::FormatDate(const Date& d) const
{
    if (d.IsBlank())
        return "  /  /  ";
    auto two = [](int v) { return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; };
    return two(d.month) + "/" + two(d.day) + "/" + two(d.year % 100);
}

struct TApollo::State {
    // Null while the handle is closed, which requireOpen and IsOpen test.
    std::shared_ptr<TableImage> img;
    std::string path;
    bool exclusive = false;
    // The flock belongs to this descriptor and ends when it is closed; -1 means no lock is held.
    int lockFd = -1;
    bool authorized = false;
    // Also kept for a table not yet encrypted, because Encrypt takes its password from here.
    std::string password;

    // 0 walks in record order; n above 0 uses tags()[n - 1].
    int order = 0;
    bool scoped = false;
    std::string low, high; // cp1252, cut to the key width

    // Outlives Close, so that Open can compile it again for the layout of the next table.
    std::string filterText;
    Expression filter;

    uint32_t rec = 0; // 0 at EOF
    // Both flags are true when there is nothing to land on: a closed handle, or a goTop or
    // goBottom that found no record.
    bool eof = true;
    bool bof = true;

    // Place of rec in the current tag's order, used only while itVersion equals the image's
    // version; 0 forces a fresh find in current().
    Iter it;
    uint64_t itVersion = 0;

    // The scope as iterators of the current tag: first entry >= low and first
    // entry > high, valid while the image version stays.
    Iter scopeBegin, scopeEnd;
    uint64_t scopeVersion = 0;

    // The last record copied out by buffer(), which is const; the three values after it say what
    // the copy was made from and whether it holds.
    mutable RecordBuffer cache;
    mutable uint32_t cacheRec = 0;
    mutable uint64_t cacheVersion = 0;
    mutable bool cacheValid = false;

    // -------------------------------------------------------------- helpers

    std::string where() const { return "Table " + path + ": "; }

    void requireOpen() const
    {
        if (!img)
            throw EXBaseError("No table is open on this handle");
    }

    void requireReadable() const
    {
        requireOpen();
        if (!authorized)
            throw EXBaseError(where() + "the table is encrypted; its password must be set before it is read");
    }

    Tag* tag() const { return order > 0 ? img->tags()[static_cast<size_t>(order - 1)].get() : nullptr; }

    // The test the walks put to a record: a '*' in the first byte marks it deleted, which hides it
    // only while Deleted is set, and then the filter must hold. Scope is not tested here; the
    // walks and currentVisible see to that.
    bool visible(uint32_t r) const
    {
        const char* rec = img->record(r);
        if (rec[0] == '*' && TApolloEnv::instance().Deleted)
            return false;
        if (!filter.IsEmpty() && !filter.EvaluateLogical(EvalContext{rec, static_cast<long>(r)}))
            return false;
        return true;
    }

    bool inScope(Tag* t, uint32_t r) const { return !scoped || (t->compare(r, low) >= 0 && t->compare(r, high) <= 0); }

    // i must come from the current tag at the present image version, because it is stamped with
    // that version and current() then hands it out without a check.
    void land(uint32_t r, Iter i)
    {
        rec = r;
        eof = false;
        bof = false;
        it = i;
        itVersion = img->version();
    }

    // For walks without a tag, which have no iterator to keep; itVersion 0 makes current() look
    // the record up if an order is set later.
    void landRec(uint32_t r)
    {
        rec = r;
        eof = false;
        bof = false;
        itVersion = 0;
    }

    // bof is left to the callers: goTop and goBottom set it when they find nothing, Go and Seek
    // clear it beforehand.
    void toEof()
    {
        rec = 0;
        eof = true;
        itVersion = 0;
    }

    Iter current(Tag* t)
    {
        // A change of the image may have moved or dropped the entry, so the record is looked up
        // again. The result is end() when the tag has no entry for it, which callers must allow
        // for.
        if (itVersion != img->version() || itVersion == 0) {
            it = t->order.find(rec);
            itVersion = img->version();
        }
        return it;
    }

    void scopeBounds(Tag* t)
    {
        // The two searches are repeated only after the image has changed or SetScope or forget has
        // reset the version.
        if (scopeVersion == img->version())
            return;
        scopeBegin = t->order.lower_bound(TextProbe{low});
        scopeEnd = t->order.upper_bound(TextProbe{high});
        scopeVersion = img->version();
    }

    // First visible entry at or after i, within the scope.
    bool forward(Tag* t, Iter i)
    {
        // On success the handle stands on the entry found; on failure it is at EOF, unlike
        // backward, which leaves the position as it was.
        Iter end = t->order.end();
        if (scoped) {
            scopeBounds(t);
            end = scopeEnd;
            // An entry below the scope's low bound moves to its first entry;
            // walking forward from there never leaves it below again. That
            // first entry may lie above the high bound (a scope that admits
            // nothing), and then the walk ends at once.
            if (i != t->order.end() && t->compare(*i, low) < 0)
                i = scopeBegin;
            if (i != t->order.end() && t->compare(*i, high) > 0)
                i = end;
        }
        // Records lie in file order, entries in key order: fetching the
        // records a few entries ahead keeps the walk from waiting on memory.
        constexpr int lookahead = 8;
        // The first loop fetches entries i to i + 7, then each step of the walk fetches one more,
        // so entry i + 8 is requested while i is tested.
        Iter ahead = i;
        const Iter stop = t->order.end();
        for (int k = 0; k < lookahead && ahead != end && ahead != stop; ++k)
            prefetch(*ahead++);
        // i may come in as the set's end, for a record without an entry, while scopeEnd lies
        // before it. Without the test against stop the walk would then run past the set.
        for (; i != end && i != stop; ++i) {
            if (ahead != end && ahead != stop)
                prefetch(*ahead++);
            uint32_t r = *i;
            if (visible(r)) {
                land(r, i);
                return true;
            }
        }
        toEof();
        return false;
    }

    void prefetch(uint32_t r) const
    {
        const char* p = img->record(r);
        // One fetch per 64 bytes: a record of 150 bytes asks for offsets 0, 64 and 128.
        for (int off = 0; off < img->recordLength(); off += 64)
            __builtin_prefetch(p + off);
    }

    // Last visible entry before i, within the scope.
    bool backward(Tag* t, Iter i)
    {
        Iter begin = t->order.begin();
        if (scoped) {
            scopeBounds(t);
            begin = scopeBegin;
            // Skips what lies above the scope in one jump. With keys A, C, E, G and a scope of C
            // to E, a walk from end() finds G before it and jumps to scopeEnd, which is G's entry;
            // the first step back then reaches E.
            if (i != t->order.begin() && t->compare(*std::prev(i), high) > 0)
                i = scopeEnd;
        }
        while (i != begin && i != t->order.begin()) {
            --i;
            // A walk that starts below scopeBegin never meets begin, so the low bound is tested on
            // the entries too.
            if (scoped && t->compare(*i, low) < 0)
                break;
            uint32_t r = *i;
            if (visible(r)) {
                land(r, i);
                return true;
            }
        }
        return false;
    }

    bool forwardRec(uint32_t from)
    {
        for (uint32_t r = std::max<uint32_t>(from, 1); r <= img->count(); ++r)
            if (visible(r)) {
                landRec(r);
                return true;
            }
        toEof();
        return false;
    }

    bool backwardRec(uint32_t from)
    {
        // Starts at the last record when from lies beyond it. The loop ends when the unsigned r
        // reaches 0, before it could wrap, and does not run at all for an empty table.
        for (uint32_t r = std::min(from, img->count()); r >= 1; --r)
            if (visible(r)) {
                landRec(r);
                return true;
            }
        return false;
    }

    void goTop()
    {
        // bof stays false on the first record; it is Skip that sets it there, after a step back
        // that failed.
        bof = false;
        bool found;
        if (Tag* t = tag())
            found = forward(t, scoped ? t->order.lower_bound(TextProbe{low}) : t->order.begin());
        else
            found = forwardRec(1);
        if (!found) {
            toEof();
            bof = true;
        }
    }

    void goBottom()
    {
        // upper_bound and end() both stand one past the last candidate, which suits backward: it
        // steps back before it tests.
        bool found;
        if (Tag* t = tag())
            found = backward(t, scoped ? t->order.upper_bound(TextProbe{high}) : t->order.end());
        else
            found = backwardRec(img->count());
        if (!found) {
            toEof();
            bof = true;
        }
    }

    // The current record still belongs where the handle stands.
    bool currentVisible()
    {
        // The count is tested before visible reads the record, since rec may date from before a
        // refresh.
        if (eof || rec < 1 || rec > img->count())
            return false;
        Tag* t = tag();
        return visible(rec) && (!t || inScope(t, rec));
    }

    void stepForward()
    {
        if (eof)
            return;
        if (Tag* t = tag()) {
            Iter i = current(t);
            // The record has no entry in this tag, so no next one can be told from it.
            if (i == t->order.end())
                toEof();
            else
                forward(t, std::next(i));
        } else {
            forwardRec(rec + 1);
        }
    }

    // False when there is nothing before the current record.
    bool stepBack()
    {
        // One step back from EOF is the last visible record: in a table of 10 visible records
        // without an order, Skip(-1) at EOF goes to record 10.
        if (eof) {
            if (Tag* t = tag())
                return backward(t, scoped ? t->order.upper_bound(TextProbe{high}) : t->order.end());
            return backwardRec(img->count());
        }
        if (Tag* t = tag()) {
            Iter i = current(t);
            if (i == t->order.end())
                return false;
            return backward(t, i);
        }
        return rec > 1 && backwardRec(rec - 1);
    }

    // Keeps a record that still passes filter and scope; one that does not gives way to the next
    // that does, or to EOF. A handle at EOF stays there, even if a changed filter would now admit
    // records.
    void resolve()
    {
        if (eof)
            return;
        if (currentVisible())
            return;
        if (Tag* t = tag())
            forward(t, current(t));
        else
            forwardRec(rec);
    }

    // The copy is reused until the record, the image version or the layout changes, so reading ten
    // fields of one record copies it once. The next refill overwrites what the returned reference
    // shows.
    const RecordBuffer& buffer() const
    {
        requireReadable();
        const uint32_t r = eof ? 0 : rec;
        if (!cacheValid || cacheRec != r || cacheVersion != img->version() || cache.LayoutPtr() != img->layout()) {
            if (r == 0) {
                // At EOF the fields read as those of a blank record, and no origin is noted.
                cache = RecordBuffer(img->layout());
            } else {
                cache = RecordBuffer(img->layout(),
                                     std::string_view(img->record(r), static_cast<size_t>(img->recordLength())));
                // Notes the image, generation and stamp the bytes were read at; Replace compares
                // them to refuse an edit made on stale bytes.
                cache.origin_ = {img->id(), img->generation(), img->stamp(r), r};
            }
            cacheRec = r;
            cacheVersion = img->version();
            cacheValid = true;
        }
        return cache;
    }

    void checkRecord(const RecordBuffer& b) const
    {
        if (b.Raw().size() != static_cast<size_t>(img->recordLength()) || !b.LayoutPtr()
            || b.FieldCount() != img->layout()->FieldCount())
            throw EXBaseError(where() + "the record was made for another table");
    }

    void requireCurrent() const
    {
        requireReadable();
        if (eof || rec < 1 || rec > img->count())
            throw EXBaseError(where() + "there is no current record (the handle is at the end of the table)");
    }

    void lock()
    {
        // The lock is on the file the name holds once it is locked: a file
        // moved over the name meanwhile (a table put in place, a pack) is
        // locked afresh.
        for (;;) {
            lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (lockFd < 0)
                throw EXBaseError(where() + "cannot be opened: " + std::strerror(errno));
            // LOCK_NB fails at once instead of waiting. Shared locks live side by side; an
            // exclusive one conflicts with all others.
            if (::flock(lockFd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
                ::close(lockFd);
                lockFd = -1;
                throw ETableInUse(where()
                                  + (exclusive ? "the table is in use elsewhere and cannot be opened exclusively"
                                               : "the table is opened exclusively elsewhere"));
            }
            // If the name now holds another file or none, the lock is on a file that is no longer
            // the table. It is dropped and the loop opens the name again, where a missing file
            // ends in the error above.
            const auto now = detail::fileIdAt(path);
            if (now && *now == detail::fileIdOf(lockFd, path))
                return;
            ::close(lockFd);
            lockFd = -1;
        }
    }

    void unlockFile()
    {
        if (lockFd >= 0)
            ::close(lockFd);
        lockFd = -1;
    }

    // Another copy wrote the file anew: the open lock moves to the new file.
    // That copy held the old file shared, so this handle's is shared too.
    void relock()
    {
        unlockFile();
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            return;
        }
        lockFd = fd;
    }

    // The table's file was written anew (pack, zap, encryption): nothing
    // read before is kept.
    void forget()
    {
        // rec, eof and bof are kept, so the caller must decide what becomes of the position:
        // Refresh resolves it, Pack goes to the top, Encrypt leaves it.
        cacheValid = false;
        itVersion = 0;
        scopeVersion = 0;
    }
};

// The same choice as in lock(), so that a descriptor locked with it can take the place of the
// handle's own.
int TApollo::openLockMode(const TApollo& h) { return h.s_->exclusive ? LOCK_EX : LOCK_SH; }

// The handle owns fd from here on and closes it with its lock; the former descriptor, and the lock
// on it, go first.
void TApollo::takeOpenLock(TApollo& h, int fd)
{
    h.s_->unlockFile();
    h.s_->lockFd = fd;
}

void TApollo::followReplacedFile(TApollo& h)
{
    State& s = *h.s_;
    s.relock();
    s.forget();
    // Record numbers may name other records in the new file, so the old position is given up. A
    // handle that is not authorized stays at EOF.
    s.toEof();
    if (s.authorized)
        s.goTop();
}

TApollo::TApollo() : s_(std::make_unique<State>()) {}

TApollo::~TApollo()
{
    // Close rethrows a failed flush, and an exception leaving the destructor would end the
    // program.
    try {
        Close();
    } catch (...) {
        // A handle dropped without Close cannot report a failed write; the
        // image still holds what was written.
    }
}

// ------------------------------------------------------------------ tables

void TApollo::Open(const std::string& dir, const std::string& tableName, bool exclusive)
{
    // An open handle may be opened again; a failed flush of its former table is thrown here,
    // before the new one is touched.
    Close();
    std::string path = detail::findTableFile(dir, tableName);
    if (path.empty())
        throw EXBaseError("Table " + detail::withExtension(tableName) + " is not in the folder " + dir);
    State& s = *s_;
    s.path = path;
    s.exclusive = exclusive;
    // The lock comes before the image, so a table held exclusively elsewhere is refused before
    // anything is loaded.
    s.lock();
    try {
        s.img = TableImage::acquire(path);
    } catch (...) {
        s.unlockFile();
        s.path.clear();
        throw;
    }
    s.path = s.img->path();
    // Pack, Zap and Encrypt reach the handles through this list. Close must take the handle out
    // again, or the list would keep a dead pointer.
    s.img->handles.push_back(this);
    if (exclusive)
        s.img->setExclusive(true);
    s.authorized = !s.img->encrypted();
    s.password.clear();
    s.order = 0;
    s.scoped = false;
    s.filter = Expression();
    s.cacheValid = false;
    s.toEof();
    s.bof = true;
    // A filter set while closed, or kept from the last table, can be compiled only now that the
    // fields are known. If that fails the table is closed again, but the filter text stays.
    if (!s.filterText.empty()) {
        try {
            s.filter = Expression::Compile(s.filterText, s.img->layout());
        } catch (...) {
            Close();
            throw;
        }
    }
    // An encrypted table stays at EOF until SetPassword goes to the top.
    if (s.authorized)
        s.goTop();
}

void TApollo::Close()
{
    State& s = *s_;
    // A failed flush is held back until image, lock and state are let go, and thrown at the very
    // end, so the handle is closed even when Close throws.
    std::exception_ptr failed;
    if (s.img) {
        // What this copy wrote is on disk before the table is let go.
        try {
            if (s.img->unsynced())
                s.img->flush();
        } catch (...) {
            failed = std::current_exception();
        }
        if (s.exclusive)
            s.img->setExclusive(false);
        auto& h = s.img->handles;
        h.erase(std::remove(h.begin(), h.end(), this), h.end());
        s.img.reset();
    }
    s.unlockFile();
    s.filter = Expression();
    s.cache = RecordBuffer();
    s.cacheValid = false;
    s.authorized = false;
    s.password.clear();
    s.order = 0;
    s.scoped = false;
    s.toEof();
    s.bof = true;
    if (failed)
        std::rethrow_exception(failed);
}

bool TApollo::IsOpen() const { return s_->img != nullptr; }

std::string TApollo::Path() const { return s_->img ? s_->path : std::string(); }

bool TApollo::Exclusive() const { return s_->img && s_->exclusive; }

bool TApollo::Encrypted() const
{
    s_->requireOpen();
    return s_->img->encrypted();
}

Date TApollo::LastUpdate() const
{
    s_->requireOpen();
    return s_->img->lastUpdate();
}

void TApollo::SetPassword(const std::string& password)
{
    State& s = *s_;
    s.requireOpen();
    if (!s.img->encrypted()) {
        s.password = password;
        return;
    }
    // Password and authorized are set only after this returns; should it throw, the handle stays
    // as it was.
    s.img->unlock(password);
    const bool wasAuthorized = s.authorized;
    s.password = password;
    s.authorized = true;
    // Only the first unlocking moves the handle; giving the password again keeps the position.
    if (!wasAuthorized)
        s.goTop();
}

void TApollo::Encrypt()
{
    State& s = *s_;
    s.requireReadable();
    if (s.img->encrypted())
        throw EXBaseError(s.where() + "the table is encrypted already");
    if (s.password.empty())
        throw EXBaseError(s.where() + "a table is encrypted with the password set on it, and none is set");
    s.img->rewrite(TableImage::Rewrite::Encrypt, s.password);
    // The other handles on the table drop their iterators and record copies too, but unlike after
    // Pack they keep their record numbers.
    for (TApollo* h : s.img->handles)
        h->s_->forget();
}

bool TApollo::Exists(const std::string& dir, const std::string& name)
{
    return !detail::findTableFile(dir, name).empty();
}

void TApollo::CreateTable(const std::string& dir, const std::string& name, const std::vector<FieldDef>& fields)
{
    std::vector<FieldDef> defs = fields;
    for (FieldDef& f : defs)
        std::transform(f.name.begin(), f.name.end(), f.name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string file = detail::withExtension(name);
    std::shared_ptr<RecordLayout> layout;
    try {
        layout = std::make_shared<RecordLayout>(defs);
    } catch (const EXBaseError& e) {
        throw EXBaseError("Table " + file + " cannot be created: " + e.what());
    }
    std::string path = detail::findTableFile(dir, name);
    if (path.empty()) {
        path = (std::filesystem::path(dir) / file).string();
    } else {
        // isLoaded finds a table open in this program; the lock attempt below finds one held by
        // another.
        if (TableImage::isLoaded(path))
            throw ETableInUse("Table " + path + ": it is open; close it before creating it anew");
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
            if (held)
                throw ETableInUse("Table " + path + ": it is in use elsewhere and cannot be created anew");
        }
    }
    detail::createTableFile(path, *layout);
}

void TApollo::EncryptTable(const std::string& dir, const std::string& name, const std::string& password)
{
    TApollo t;
    // Opened exclusively, since the whole file is rewritten. SetPassword must come before Encrypt:
    // on a table not yet encrypted it just stores the password, which Encrypt then takes. If a
    // step throws, the destructor closes the table.
    t.Open(dir, name, true);
    t.SetPassword(password);
    t.Encrypt();
    t.Close();
}

void TApollo::ReplaceTable(const std::string& dir, const std::string& from, const std::string& to)
{
    const std::string source = detail::findTableFile(dir, from);
    if (source.empty())
        throw EXBaseError("Table " + detail::withExtension(from) + " is not in the folder " + dir);
    std::string target = detail::findTableFile(dir, to);
    if (target.empty())
        target = (std::filesystem::path(dir) / detail::withExtension(to)).string();
    for (const std::string& path : {source, target})
        if (TableImage::isLoaded(path))
            throw ETableInUse("Table " + path + ": it is open; close it before it is replaced");
    // Both files are held as an exclusive open holds them until the name has
    // moved: nobody has either open, and whoever opens the name meanwhile
    // waits for the new file (Open locks the file the name holds).
    std::vector<int> held;
    // Closes the descriptors, and so ends the locks, on each way out, exceptions included. held is
    // captured by reference, so files added later are covered.
    Finally release([&held] {
        for (int fd : held)
            ::close(fd);
    });
    for (const std::string& path : {source, target}) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // A target that does not exist yet has nothing to lock; a missing source is an error.
            if (errno == ENOENT && path == target)
                continue;
            throw EXBaseError("Table " + path + ": cannot be opened: " + detail::errnoText());
        }
        // Entered before flock, so that a refused lock still gets its descriptor closed. The
        // source is opened first, which makes held.front() the source below.
        held.push_back(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            throw ETableInUse("Table " + path + ": it is in use elsewhere and cannot be replaced");
    }
    // The new table's records are on disk before its name is.
    detail::syncData(held.front(), source);
    detail::moveOver(source, target);
}

int TApollo::SysProp(int property, int value)
{
    // 1009 with 0 is what the program has always set at start-up; the engine
    // has nothing it switches.
    if (property == 1009 && value == 0)
        return 0;
    throw EXBaseError("The engine property " + std::to_string(property) + " with the value " + std::to_string(value)
                      + " is not supported");
}

// ------------------------------------------------------ order, scope, filter

std::vector<std::string> TApollo::TagNames() const
{
    s_->requireOpen();
    std::vector<std::string> names;
    for (const auto& t : s_->img->tags())
        names.push_back(t->name);
    return names;
}

// Areas count from 1, as SetOrder takes them, and case is ignored. 0 means no such tag, but to
// SetOrder it means record order, so callers must test for it first.
int TApollo::TagArea(const std::string& tagName) const
{
    s_->requireOpen();
    const auto& tags = s_->img->tags();
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string& n = tags[i]->name;
        if (n.size() == tagName.size()
            && std::equal(n.begin(), n.end(), tagName.begin(),
                          [](unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); }))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void TApollo::SetOrder(int order)
{
    State& s = *s_;
    s.requireOpen();
    if (order < 0 || order > static_cast<int>(s.img->tags().size()))
        throw EXBaseError(s.where() + "there is no index order " + std::to_string(order));
    if (order > 0 && !s.authorized)
        s.requireReadable();
    // The record stays current and its entry in the new tag is looked up on the next move. The
    // scope goes, as its bounds were cut to the old tag's key.
    s.order = order;
    s.scoped = false;
    s.itVersion = 0;
}

int TApollo::Order() const { return s_->order; }

void TApollo::SetScope(const std::string& low, const std::string& high)
{
    State& s = *s_;
    s.requireOpen();
    Tag* t = s.tag();
    if (!t)
        throw EXBaseError(s.where() + "a scope needs an index order");
    if (t->keyType != 'C')
        throw EXBaseError(s.where() + "the index tag " + t->name + " has numeric keys; a text scope does not apply");
    std::string bad;
    auto l = detail::toCp1252(low, &bad);
    auto h = detail::toCp1252(high, &bad);
    if (!l || !h)
        throw EXBaseError(s.where() + "the scope bound holds \"" + bad
                          + "\", which the table's code page (Windows 1252) does not have");
    // Cut after the conversion, because the key length counts bytes of the table's code page: with
    // a key length of 5, "Calcium" becomes "Calci".
    s.low = l->substr(0, static_cast<size_t>(t->keyLength));
    s.high = h->substr(0, static_cast<size_t>(t->keyLength));
    // The handle does not move: a record outside the new bounds stays current until the next move.
    s.scoped = true;
    // New bounds (or another tag since the last scope): the kept positions no longer hold.
    s.scopeVersion = 0;
}

void TApollo::ClearScope() { s_->scoped = false; }

bool TApollo::HasScope() const { return s_->scoped; }

void TApollo::Query(const std::string& filter)
{
    State& s = *s_;
    const bool empty = filter.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!s.img) {
        s.filterText = empty ? std::string() : filter;
        return;
    }
    // Compiled and checked in a local first, so that a faulty filter leaves the old one in force.
    Expression compiled;
    if (!empty) {
        compiled = Expression::Compile(filter, s.img->layout());
        if (compiled.Type() != 'L')
            throw EExpressionError("The filter \"" + filter + "\" is not a condition (it gives no logical value)", 1);
    }
    s.filter = std::move(compiled);
    s.filterText = empty ? std::string() : filter;
    if (s.authorized)
        s.resolve();
}

const std::string& TApollo::Filter() const { return s_->filterText; }

// ------------------------------------------------------------------ moving

void TApollo::GoTop()
{
    s_->requireReadable();
    s_->goTop();
}

void TApollo::GoBottom()
{
    s_->requireReadable();
    s_->bof = false;
    s_->goBottom();
}

void TApollo::Go(long recNo)
{
    State& s = *s_;
    s.requireReadable();
    s.bof = false;
    if (recNo < 1 || recNo > static_cast<long>(s.img->count())) {
        s.toEof();
        return;
    }
    const uint32_t r = static_cast<uint32_t>(recNo);
    // A record that is hidden or out of scope is not landed on: the walk goes on to the next one
    // admitted. It ends at EOF when there is none or the tag has no entry for the record.
    if (Tag* t = s.tag())
        s.forward(t, t->order.find(r));
    else
        s.forwardRec(r);
}

void TApollo::Skip(long n)
{
    State& s = *s_;
    s.requireReadable();
    if (n == 0) {
        s.resolve();
        return;
    }
    if (n > 0) {
        s.bof = false;
        for (long i = 0; i < n && !s.eof; ++i)
            s.stepForward();
        return;
    }
    for (long i = 0; i < -n; ++i) {
        // From the third visible record, Skip(-5) makes two steps, fails on the next and ends on
        // the first record with bof set.
        if (!s.stepBack()) {
            // Before the first record: BOF, standing on the first one.
            s.goTop();
            s.bof = true;
            return;
        }
    }
    s.bof = false;
}

long TApollo::RecNo() const
{
    s_->requireOpen();
    // EOF reads as one past the last record: 11 in a table of 10.
    return s_->eof ? static_cast<long>(s_->img->count()) + 1 : static_cast<long>(s_->rec);
}

long TApollo::RecCount() const
{
    s_->requireOpen();
    return static_cast<long>(s_->img->count());
}

bool TApollo::Eof() const { return s_->eof; }

bool TApollo::Bof() const { return s_->bof; }

long TApollo::KeyCount()
{
    State& s = *s_;
    s.requireReadable();
    // The count walks the handle itself over the visible records, so the position is saved and put
    // back, and the iterator, which the walk moved, is marked stale.
    const uint32_t rec = s.rec;
    const bool eof = s.eof, bof = s.bof;
    long n = 0;
    for (s.goTop(); !s.eof; s.stepForward())
        ++n;
    s.rec = rec;
    s.eof = eof;
    s.bof = bof;
    s.itVersion = 0;
    return n;
}

long TApollo::KeyNo()
{
    State& s = *s_;
    s.requireReadable();
    if (s.eof)
        return 0;
    const uint32_t rec = s.rec;
    const bool bof = s.bof;
    // The place is found by counting from the top: if the order shows records 4, 9 and 2, standing
    // on 2 gives 3.
    long n = 0;
    for (s.goTop(); !s.eof; s.stepForward()) {
        ++n;
        if (s.rec == rec)
            break;
    }
    // The walk did not meet the record, as when filter or scope hide it; it has no place then.
    if (s.eof)
        n = 0;
    s.rec = rec;
    s.eof = false;
    s.bof = bof;
    s.itVersion = 0;
    return n;
}

bool TApollo::Seek(const std::string& key)
{
    State& s = *s_;
    s.requireReadable();
    Tag* t = s.tag();
    if (!t)
        throw EXBaseError(s.where() + "a seek needs an index order");
    // Numeric keys are compared as numbers. Text that does not parse goes to EOF, even with
    // SoftSeek.
    if (t->keyType == 'N') {
        auto v = detail::parseNumber(key);
        if (!v) {
            s.bof = false;
            s.toEof();
            return false;
        }
        return Seek(*v);
    }
    std::string bad;
    auto probe = detail::toCp1252(key, &bad);
    if (!probe)
        throw EXBaseError(s.where() + "the search text holds \"" + bad
                          + "\", which the table's code page (Windows 1252) does not have");
    std::string p = probe->substr(0, static_cast<size_t>(t->keyLength));
    const TApolloEnv& env = TApolloEnv::instance();
    // Exact pads the text to the full key width, so "AB" on a key of 5 is compared as AB and three
    // blanks.
    if (env.Exact)
        p.resize(static_cast<size_t>(t->keyLength), ' ');
    s.bof = false;
    // forward passes over hidden records and may end on a greater key than lower_bound gave, so
    // the key landed on is compared again.
    bool found = s.forward(t, t->order.lower_bound(TextProbe{p})) && t->compare(s.rec, p) == 0;
    // With SoftSeek the handle stays on the next visible key, if there is one, though the result
    // is still false.
    if (!found && !env.SoftSeek)
        s.toEof();
    return found;
}

bool TApollo::Seek(long double key)
{
    State& s = *s_;
    s.requireReadable();
    Tag* t = s.tag();
    if (!t)
        throw EXBaseError(s.where() + "a seek needs an index order");
    // The number is searched as text. The two overloads cannot call each other in turn, as both
    // decide by the same key type.
    if (t->keyType != 'N')
        return Seek(detail::fixedText(key, 0));
    s.bof = false;
    // numberKeys is indexed by record number; && keeps it from being read when forward has failed
    // and rec is 0.
    bool found = s.forward(t, t->order.lower_bound(detail::NumberProbe{key})) && t->numberKeys[s.rec] == key;
    if (!found && !TApolloEnv::instance().SoftSeek)
        s.toEof();
    return found;
}

bool TApollo::Locate(const std::string& condition)
{
    State& s = *s_;
    s.requireReadable();
    Expression e = Expression::Compile(condition, s.img->layout());
    if (e.Type() != 'L')
        throw EExpressionError("The condition \"" + condition + "\" gives no logical value", 1);
    // Starts at the top, not at the current record, and filter and scope still apply; without a
    // match the handle ends at EOF.
    for (s.goTop(); !s.eof; s.stepForward())
        if (e.EvaluateLogical(EvalContext{s.img->record(s.rec), static_cast<long>(s.rec)}))
            return true;
    return false;
}

// ------------------------------------------------------------ the record

int TApollo::FieldCount() const
{
    s_->requireOpen();
    return s_->img->layout()->FieldCount();
}

const FieldDef& TApollo::Field(int i) const
{
    s_->requireOpen();
    if (i < 0 || i >= s_->img->layout()->FieldCount())
        throw EXBaseError(s_->where() + "there is no field number " + std::to_string(i));
    return s_->img->layout()->Field(i);
}

int TApollo::FieldIndex(std::string_view name) const
{
    s_->requireOpen();
    return s_->img->layout()->FieldIndex(name);
}

const RecordLayout& TApollo::Layout() const
{
    s_->requireOpen();
    return *s_->img->layout();
}

std::shared_ptr<const RecordLayout> TApollo::LayoutPtr() const
{
    s_->requireOpen();
    return s_->img->layout();
}

std::string TApollo::GetString(int i) const
{
    // Called for its checks alone: an open table and a field number in range.
    Field(i);
    return s_->buffer().GetString(i);
}

long double TApollo::GetNumber(int i) const
{
    Field(i);
    return s_->buffer().GetNumber(i);
}

bool TApollo::GetLogical(int i) const
{
    Field(i);
    return s_->buffer().GetLogical(i);
}

Date TApollo::GetDate(int i) const
{
    Field(i);
    return s_->buffer().GetDate(i);
}

bool TApollo::IsBlank(int i) const
{
    Field(i);
    return s_->buffer().IsBlank(i);
}

Value TApollo::GetValue(int i) const
{
    Field(i);
    return s_->buffer().GetValue(i);
}

bool TApollo::Deleted() const { return s_->buffer().Deleted(); }

RecordBuffer TApollo::Buffer() const { return s_->buffer(); }

RecordBuffer TApollo::BlankRecord() const
{
    s_->requireOpen();
    return RecordBuffer(s_->img->layout());
}

Expression TApollo::Compile(const std::string& expression) const
{
    s_->requireOpen();
    return Expression::Compile(expression, s_->img->layout());
}

Value TApollo::Evaluate(const Expression& expression) const
{
    const RecordBuffer& b = s_->buffer();
    // At EOF the expression sees a blank record and record number 0.
    return expression.Evaluate(b, s_->eof ? 0 : static_cast<long>(s_->rec));
}

Value TApollo::Evaluate(const std::string& expression) const { return Evaluate(Compile(expression)); }

// ----------------------------------------------------------------- writing

void TApollo::Replace(const RecordBuffer& record)
{
    State& s = *s_;
    s.requireCurrent();
    s.checkRecord(record);
    // An edit of this very record: the image may have taken in another
    // copy's write of it since the edit began.
    const RecordBuffer::Origin& from = record.origin_;
    // A buffer read from another record has no earlier state of this one to compare, and is simply
    // written over it.
    if (from.image == s.img->id() && from.recNo == s.rec) {
        if (from.generation != s.img->generation())
            throw ERecordChanged(s.where() + "the table was written anew (packed) since record " + std::to_string(s.rec)
                                 + " was read; the change was not stored");
        if (from.stamp != s.img->stamp(s.rec))
            detail::recordChanged(s.path, s.rec);
    }
    std::string bytes = record.Raw();
    // The delete flag is taken from the table, so Replace neither deletes nor recalls a record,
    // whatever the buffer's first byte says.
    bytes[0] = s.img->record(s.rec)[0];
    s.img->writeRecord(s.rec, bytes);
}

long TApollo::Append(const RecordBuffer& record)
{
    State& s = *s_;
    s.requireReadable();
    s.checkRecord(record);
    uint32_t r = s.img->appendRecord(record.Raw());
    // The new record becomes current even if filter or scope would hide it; Skip(0) would then
    // move off it.
    if (Tag* t = s.tag())
        s.land(r, t->order.find(r));
    else
        s.landRec(r);
    return static_cast<long>(r);
}

void TApollo::Reserve(long records)
{
    s_->requireReadable();
    // Capped so that the count plus the reserve still fits 32-bit record numbers; zero and
    // negative requests do nothing.
    if (records > 0)
        s_->img->reserve(static_cast<uint32_t>(std::min<long>(records, UINT32_MAX - s_->img->count())));
}

void TApollo::Delete()
{
    s_->requireCurrent();
    // The handle stays on the record even if Deleted now hides it.
    s_->img->writeDeleteFlag(s_->rec, true);
}

void TApollo::Recall()
{
    s_->requireCurrent();
    s_->img->writeDeleteFlag(s_->rec, false);
}

void TApollo::Refresh()
{
    State& s = *s_;
    s.requireReadable();
    s.img->refresh();
    // Done before resolve, so that it searches the order as just read and not from a kept
    // iterator.
    s.forget();
    s.resolve();
}

void TApollo::Flush()
{
    s_->requireOpen();
    s_->img->flush();
}

void TApollo::Pack()
{
    State& s = *s_;
    s.requireReadable();
    s.img->rewrite(TableImage::Rewrite::Pack);
    // All handles on the image lose their place, not just this one, since the old numbers may name
    // other records; those authorized restart at the top.
    for (TApollo* h : s.img->handles) {
        State& o = *h->s_;
        o.forget();
        o.toEof();
        if (o.authorized)
            o.goTop();
    }
}

void TApollo::Zap()
{
    State& s = *s_;
    s.requireReadable();
    s.img->rewrite(TableImage::Rewrite::Zap);
    for (TApollo* h : s.img->handles) {
        State& o = *h->s_;
        // No record is left to walk to, so the handles are set to EOF and BOF directly.
        o.forget();
        o.toEof();
        o.bof = true;
    }
}

} // namespace kemto::xbase
