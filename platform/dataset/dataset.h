#pragma once
// Data sets over xBase tables.
//
// TTable is a cursor over one TApollo handle: it holds the current row, is in
// browse, edit or insert state, runs the table's events, fills calculated
// fields and, as a detail, follows its master's current row. TField reads and
// writes one column of the current row. TDataSource links a table to the
// controls that show it (grids, edits, windows' handlers) and to detail
// tables.
//
// Rules the windows rely on:
// - A text read back from a field carries no trailing blanks.
// - Values set while a new row is being created (by the data source's state
//   change handlers or by OnNewRecord, as well as a detail's key copied from
//   its master) do not count as a change: a new row nobody touched is dropped
//   when the cursor leaves it; an explicit Post still runs BeforePost.
// - Leaving a changed row (moving, Refresh, Insert) posts it first.
// - An exception from BeforeInsert refuses the new row: the table stays in
//   browse state on the row it was on and the exception goes to the caller.
// - Eof turns true on an attempt to move past the last row, and the last row
//   stays current; Bof likewise at the first row.
// - After moving the TApollo handle directly (Seek, Go, SetOrder, Query,
//   SetScope), call Refresh so that the table and its controls follow.
// - Refresh also takes in what other running copies of the program wrote.
//   A post of an edit (or a delete) of a row another copy changed meanwhile
//   is refused with xbase::ERecordChanged: nothing is stored, the table is
//   back in browse state and the row shows what is on disk.
// - A posted row is on disk when Post returns (fdatasync), unless
//   SyncEachPost is off; bulk work switches it off and calls Flush once at
//   its end.

#include "platform/core/exceptions.h"
#include "platform/xbase/apollo.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kemto::dataset {

class TTable;
class TDataSource;

// Failures of the data-set layer (wrong state, unknown field, ...). The
// message starts with the table's name.
class EDatabaseError : public kemto::Exception {
public:
    using Exception::Exception;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

// What a data source tells its listeners.
enum class TDataEvent {
    ActiveChange,    // the table opened or closed, or the source was switched on or off
    StateChange,     // browse, edit or insert
    DataSetChange,   // any row may have changed: read them all again
    Scroll,          // the current row moved
    RecordChange,    // a value of the current row changed (the field given, or all)
    SourceDestroyed, // the source is going away: drop every pointer to it
};

class TField {
public:
    const std::string& FieldName() const { return name_; }
    // 'C', 'N', 'F', 'L' or 'D'.
    char DataType() const { return type_; }
    int Size() const { return size_; }
    int Decimals() const { return decimals_; }
    bool Calculated() const { return calculated_; }
    // Position among the table's fields (stored fields first).
    int Index() const { return index_; }
    TTable& DataSet() const { return *table_; }
    // The field's title in grids and reports; its name until one is set.
    // Setting one tells the table's controls, which show it at once.
    const std::string& DisplayLabel() const { return label_.empty() ? name_ : label_; }
    void SetDisplayLabel(std::string label);

    // Setting a value of a read-only field raises EDatabaseError.
    bool ReadOnly = false;
    // Runs before SetAsString stores a text (a grid's in-place edit, a
    // window's box); an exception refuses the text and changes nothing.
    std::function<void(TField& field, std::string_view text)> OnValidateText;

    bool IsNull() const;
    // Without trailing blanks. Numbers as stored (without the padding),
    // logicals "True"/"False", dates in the engine's date format; a blank
    // field gives "".
    std::string AsString() const;
    // Numbers rounded to the nearest whole number (halves to even); text is
    // read as a decimal number. Blank reads 0.
    long AsInteger() const;
    long double AsFloat() const;
    bool AsBoolean() const;
    xbase::Date AsDateTime() const;
    // The value as stored (text with its trailing blanks).
    std::string StoredText() const;

    // Only in edit or insert state (calculated fields: only in OnCalcFields).
    // A value the field cannot hold (text too long, a number too wide, a
    // character the table's code page lacks) raises and changes nothing.
    void SetAsString(std::string_view value);
    void SetAsInteger(long value);
    void SetAsFloat(long double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const xbase::Date& value);
    void Clear();

private:
    friend class TTable;
    TField(TTable* table, const xbase::FieldDef& def, bool calculated, int index);

    const xbase::Value& calcValue() const;
    xbase::Value& calcValueForWrite();
    const xbase::RecordBuffer& record() const;
    int recordIndex() const { return index_; }
    void beforeWrite();
    void afterWrite();
    [[noreturn]] void conversionError(const char* to) const;

    TTable* table_;
    std::string name_;
    std::string label_;
    char type_;
    int size_;
    int decimals_;
    bool calculated_;
    int index_; // stored: index in the record; calculated: index among calculated fields
};

class TTable {
public:
    using TDataSetNotifyEvent = std::function<void(TTable&)>;

    TTable();
    // name: the component's name, used in messages (e.g. "tblFrom").
    explicit TTable(std::string name);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    std::string Name;
    std::string DatabaseName; // the directory
    std::string TableName;    // with or without ".dbf"
    bool Exclusive = false;   // no other handle or program may hold the file
    bool ReadOnly = false;    // refuses Insert, Append, Edit and Delete
    // Set on the handle by Open right after the file opens, before any record
    // is read (an encrypted table needs it there).
    std::string Password;
    // Where the password comes from, named when it does not open the table
    // (e.g. "[Tables] Password in the settings file").
    std::string PasswordSetting;
    // Post and Delete wait until the change is on disk.
    bool SyncEachPost = true;

    // Events. An exception from a Before... event stops the operation.
    TDataSetNotifyEvent BeforeInsert;
    TDataSetNotifyEvent OnNewRecord;
    TDataSetNotifyEvent BeforePost;
    TDataSetNotifyEvent AfterPost;
    TDataSetNotifyEvent BeforeDelete;
    TDataSetNotifyEvent AfterDelete;
    TDataSetNotifyEvent AfterScroll;
    TDataSetNotifyEvent OnCalcFields;

    // The table's engine handle, for SetPassword, TagArea, SetOrder, Query,
    // Seek, Locate, Pack, Zap; follow every move with Refresh.
    xbase::TApollo& Apollo() { return apollo_; }
    const xbase::TApollo& Apollo() const { return apollo_; }

    void Open();
    // A pending edit or new row is dropped.
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    // dsCalcFields while OnCalcFields runs.
    TDataSetState State() const { return calculating_ ? TDataSetState::dsCalcFields : state_; }
    // The current row has changes not yet posted.
    bool Modified() const { return modified_; }

    // Stored fields are known from the first Open on and keep their objects
    // across reopening the same table; calculated fields from when they are
    // added.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int i) const;
    TField* FieldByName(std::string_view name) const; // raises when there is none
    TField* FindField(std::string_view name) const;   // nullptr when there is none
    // A calculated field ('C' with its size, 'N', 'L' or 'D'), filled by
    // OnCalcFields whenever a row is read and after every change of a value.
    TField* AddCalcField(const std::string& name, char type, int size = 0);

    // A new row; Insert shows it at the current row, Append after the last.
    // Either way it is stored at the end of the file when posted.
    void Insert();
    void Append();
    // Edit on an empty table inserts.
    void Edit();
    void Post();
    void Cancel();
    // A new row is dropped instead.
    void Delete();
    // Reads the row the handle stands on (and all rows) again, with what
    // other copies of the program wrote since.
    void Refresh();
    // Waits until every change of the table is on disk.
    void Flush();

    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Returns the number of rows actually moved (negative backwards).
    long MoveBy(long distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    // The record number in the file; -1 for a new row.
    long RecNo() const;
    // The rows under the current order, scope and filter.
    long RecordCount() const;

    // While disabled (calls nest), controls and detail tables are not told of
    // changes; the last EnableControls tells them the whole table changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Master-detail: this table shows only the rows whose key under its
    // current tag equals the master's MasterFields (names joined by ";").
    TDataSource* MasterSource() const { return masterSource_; }
    void SetMasterSource(TDataSource* source);
    const std::string& MasterFields() const { return masterFields_; }
    void SetMasterFields(const std::string& fields);

    // --- For grids: rows by position, read through the cursor -------------
    // Rows shown: the rows under order, scope and filter, plus a new row.
    long RowCount() const;
    // Position (from 0) of the current row among them, the new row's in
    // insert state; -1 when the table is empty or the row is not shown.
    long CurrentRow() const;
    // A real move: posts a changed row first, runs AfterScroll.
    void MoveToRow(long row);
    // Makes row `row` the one every field reads while `read` runs, without
    // moving the current row and without any event. Values cannot be set.
    void ReadRow(long row, const std::function<void()>& read) const;

private:
    friend class TField;
    friend class TDataSource;

    struct Row {
        xbase::RecordBuffer record;
        std::vector<xbase::Value> calc;
        long recNo = 0;
    };

    [[noreturn]] void error(const std::string& message) const;
    std::string displayName() const;
    void checkActive() const;
    void checkCanModify() const;
    void checkBrowseMode();
    void beginNewRow(bool append);
    void setState(TDataSetState state);
    void notify(TDataEvent event, TField* field = nullptr);
    void attachSource(TDataSource* source);
    void detachSource(TDataSource* source);

    void buildFields();
    void loadRow(Row& row) const; // the handle's current record into row
    void loadCurrent();
    void syncFromApollo();
    void calculate(Row& row) const;
    void restoreApollo(long recNo, bool atEof) const;
    void goToRecord(long recNo);
    void afterMove(TDataEvent event, bool moved);
    // A write refused because another copy changed the row: back to browse
    // on the record, as it is on disk.
    void showRefusedRow(long recNo);

    // Moves of the handle that keep to a detail's range on a numeric tag
    // (the engine scopes text keys only, so the data set keeps that range).
    bool numericRange() const;
    bool inNumericRange() const;
    void toApolloEof() const;
    void curTop() const;
    void curBottom() const;
    void curNext() const;
    bool curPrior() const;

    void invalidateRows() const { rowsValid_ = false; }
    void goToRow(long row) const;
    void ensureRows() const;

    void masterEvent(TDataEvent event, TField* field);
    void followMaster();
    bool applyMasterScope(bool force);
    std::vector<std::string> masterFieldNames() const;
    const xbase::TagDef* currentTag() const;
    void copyMasterKey();

    // Moved by const readers (ReadRow, RowCount), which put it back.
    mutable xbase::TApollo apollo_;
    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    int storedCount_ = 0;
    int calcCount_ = 0;

    Row current_;
    mutable const Row* active_ = &current_;
    mutable bool readingRow_ = false;
    mutable bool calculating_ = false;
    mutable Row* calcRow_ = nullptr; // the row OnCalcFields fills
    bool modified_ = false;
    bool creatingRow_ = false;
    bool eof_ = true;
    bool bof_ = true;
    long insertRow_ = 0;

    // The shown rows' record numbers in order, and each record's position.
    mutable std::vector<long> rows_;
    mutable std::vector<long> rowOf_;
    mutable bool rowsValid_ = false;
    mutable long rowsRecCount_ = -1;
    mutable int rowsOrder_ = -1;
    mutable std::string rowsFilter_;

    int disableCount_ = 0;
    TDataSetState disableState_ = TDataSetState::dsInactive;

    std::vector<TDataSource*> sources_;

    TDataSource* masterSource_ = nullptr;
    int masterListener_ = 0;
    std::string masterFields_;
    bool masterScoped_ = false;
    int masterOrder_ = 0;
    std::string masterKey_;
    bool numRange_ = false;
    long double numKey_ = 0;
    xbase::Expression numExpr_;
};

class TDataSource {
public:
    using Listener = std::function<void(TDataEvent, TField*)>;
    using ListenerId = int;

    TDataSource() = default;
    explicit TDataSource(TTable* dataSet) { SetDataSet(dataSet); }
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TTable* DataSet() const { return dataSet_; }
    void SetDataSet(TTable* dataSet);
    // A disabled source tells nobody anything; its controls show nothing.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Controls may put the table into edit state by themselves.
    bool AutoEdit = true;
    // dsInactive when there is no table or the source is disabled.
    TDataSetState State() const;

    // Runs after the listeners, on scrolls, data set changes and value
    // changes (with the field), and when the table opens.
    std::function<void(TDataSource&, TField*)> OnDataChange;
    // Runs after the listeners whenever the state changes.
    std::function<void(TDataSource&)> OnStateChange;

    // Controls and detail tables register here; a listener may remove itself
    // (or another) while it runs.
    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);

private:
    friend class TTable;
    void dataEvent(TDataEvent event, TField* field);
    void tell(TDataEvent event, TField* field);

    TTable* dataSet_ = nullptr;
    bool enabled_ = true;
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextId_ = 1;
};

// The before-insert event of a read-only list: refuses the new row without a
// message (EPasswordInvalid, turned at once into the silent abort).
void refuseInsert(TTable& table);

} // namespace kemto::dataset
