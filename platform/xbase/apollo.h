#pragma once
// TApollo and TApolloEnv: the program's access to FoxPro-type xBase tables.
//
// One image of a table file per process is shared by every handle open on it,
// so what one handle writes every other handle sees at once (under its own
// tag). Each handle keeps its own tag, scope, kept filter and position.
// Writes go through to the file at once; Flush puts them on disk.
//
// Other running copies of the program may hold the same table (a shared
// open). An append writes after whatever they appended; a write in place of
// a record another copy changed since this copy read it is refused
// (ERecordChanged) and the handle then shows the record as it is on disk;
// Refresh takes in their appends and writes. An exclusive open keeps every
// other copy out.

#include "platform/xbase/errors.h"
#include "platform/xbase/expression.h"
#include "platform/xbase/layout.h"
#include "platform/xbase/record.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kemto::xbase {

namespace detail {
class TableImage;
}

enum class TDateFormat { American }; // MM/DD/YY

// One per process; its switches hold for every table.
class TApolloEnv {
public:
    static TApolloEnv& instance();

    // A seek that finds no equal key lands on the next higher key.
    bool SoftSeek = false;
    // String = (and seeks) compare whole texts, trailing blanks ignored.
    bool Exact = false;
    // Records marked deleted are hidden from every move.
    bool Deleted = true;
    TDateFormat DateFormat = TDateFormat::American;

    // DTOC() and the like: "MM/DD/YY" for American; blank date gives blanks.
    std::string FormatDate(const Date& date) const;

private:
    TApolloEnv() = default;
};

class TApollo {
public:
    TApollo();
    ~TApollo();
    TApollo(const TApollo&) = delete;
    TApollo& operator=(const TApollo&) = delete;

    // --- Tables -----------------------------------------------------------
    // tableName with or without ".dbf"; found in dir without regard to case.
    // Order 0, no scope, at the first record; the kept filter (Query) is
    // applied again. Exclusive: no other handle or program may hold the file.
    void Open(const std::string& dir, const std::string& tableName, bool exclusive = false);
    void Close();
    bool IsOpen() const;
    std::string Path() const; // full path of the open file
    bool Exclusive() const;
    bool Encrypted() const; // the table's header carries the encryption flag
    Date LastUpdate() const;

    // Right after Open, before any record is read. An encrypted table checks
    // the password here (EWrongPassword); a plain table keeps it only for
    // Encrypt() and opens in clear whatever is set.
    void SetPassword(const std::string& password);
    // Encrypts the open table with the password set (rewrites the file).
    void Encrypt();

    // A table of the name (with or without ".dbf", in any case) is in dir.
    static bool Exists(const std::string& dir, const std::string& name);
    // A new, empty table (version 0x30, code page 1252). Replaces a table of
    // that name unless some handle or program holds it. name with or without
    // ".dbf"; an existing file of the name in another case is replaced.
    static void CreateTable(const std::string& dir, const std::string& name, const std::vector<FieldDef>& fields);
    static void EncryptTable(const std::string& dir, const std::string& name, const std::string& password);
    // Moves the table `from` over the table `to` (a table of that name in any
    // case is replaced; a missing one is made), synced to disk first, so a
    // table built beside its target replaces it whole or not at all. Refused
    // (ETableInUse) while a handle holds either one or another program holds
    // the target.
    static void ReplaceTable(const std::string& dir, const std::string& from, const std::string& to);

    // Engine system property; 1009 with 0 is accepted and changes nothing.
    int SysProp(int property, int value);

    // Takes in what other copies of the program appended, changed or deleted
    // since this copy looked; the handle stays on its record if it is still
    // visible, else goes on to the next one.
    void Refresh();
    // Waits until every write to the table is on disk (fdatasync). An
    // exclusive handle writes its appends in batches and the record count
    // at the end; Flush (or Close) writes them out first.
    void Flush();

    // --- Order, scope, filter ---------------------------------------------
    std::vector<std::string> TagNames() const;
    // Order number (from 1) of the tag, without regard to case; 0 if none.
    int TagArea(const std::string& tagName) const;
    // 0: record order. Clears the scope. Keeps the current record.
    void SetOrder(int order);
    int Order() const;
    // Under a text tag: keys whose first len(low) characters are >= low and
    // whose first len(high) characters are <= high.
    void SetScope(const std::string& low, const std::string& high);
    void ClearScope();
    bool HasScope() const;
    // An xBase filter; empty clears it. Kept by the handle and applied again
    // whenever it opens a table; a text that does not compile raises
    // EExpressionError and leaves the filter in force unchanged. On a closed
    // handle the text is kept and compiled at the next Open.
    void Query(const std::string& filter);
    const std::string& Filter() const;

    // --- Moving -----------------------------------------------------------
    // Every move skips records that are deleted (while TApolloEnv::Deleted),
    // filtered out or outside the scope.
    void GoTop();
    void GoBottom();
    // That record if it is visible, else the next visible one in the order.
    void Go(long recNo);
    void Skip(long n = 1);
    long RecNo() const;    // RecCount() + 1 at EOF
    long RecCount() const; // records in the file, deleted ones included
    bool Eof() const;
    bool Bof() const;
    // Visible records in the current order and scope, and the position of the
    // current one among them (from 1; 0 at EOF). Both walk the order.
    long KeyCount();
    long KeyNo();
    // Text key as the program builds it (UTF-8); a shorter key matches every
    // key that begins with it unless TApolloEnv::Exact is on, which compares
    // the key padded with blanks to the tag's width. Not found: EOF, or with
    // SoftSeek the next higher visible key (found false). A text key on a
    // numeric tag is read as a number.
    bool Seek(const std::string& key);
    bool Seek(long double key);
    // From the top, in the current order, to the first visible record for
    // which the condition holds; EOF and false when there is none.
    bool Locate(const std::string& condition);

    // --- The current record -----------------------------------------------
    int FieldCount() const;
    const FieldDef& Field(int i) const;
    int FieldIndex(std::string_view name) const;
    const RecordLayout& Layout() const;
    std::shared_ptr<const RecordLayout> LayoutPtr() const;
    std::string GetString(int i) const; // UTF-8, as stored
    long double GetNumber(int i) const;
    bool GetLogical(int i) const;
    Date GetDate(int i) const;
    bool IsBlank(int i) const;
    Value GetValue(int i) const;
    bool Deleted() const; // the current record is marked deleted
    // A copy of the current record (a blank one at EOF).
    RecordBuffer Buffer() const;
    RecordBuffer BlankRecord() const;

    // Compile once against this table's fields; evaluate on the current record.
    Expression Compile(const std::string& expression) const;
    Value Evaluate(const Expression& expression) const;
    Value Evaluate(const std::string& expression) const;

    // --- Writing (each written through to the file at once) ---------------
    // Replaces the current record in place (its delete flag as it stands).
    // A record read from this very record (Buffer) whose row another copy
    // has changed since raises ERecordChanged and writes nothing.
    void Replace(const RecordBuffer& record);
    // Appends the record (not deleted) and makes it current; returns its number.
    long Append(const RecordBuffer& record);
    // Bulk work that knows how many records it will append makes room for
    // them at once, so the table's image does not grow by copying.
    void Reserve(long records);
    // Marks the current record; unmarks it. Both refused like Replace when
    // another copy changed the record.
    void Delete();
    void Recall();
    // Write a new file without the deleted records (renumbered) and rename it
    // over the old one; every handle on the table goes on working, each at
    // its first record, and so do other copies'. An encrypted table is sealed
    // anew under a fresh salt.
    void Pack();
    // The same with no records at all.
    void Zap();

private:
    struct State;
    std::unique_ptr<State> s_;
    friend class detail::TableImage;
    // What the image needs of its handles when it writes the file anew.
    static int openLockMode(const TApollo& handle); // LOCK_SH or LOCK_EX
    static void takeOpenLock(TApollo& handle, int fd);
    // Another copy wrote the file anew: the handle starts again at its top.
    static void followReplacedFile(TApollo& handle);
};

} // namespace kemto::xbase
