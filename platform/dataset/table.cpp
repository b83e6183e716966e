/*
 * Turns an engine handle that moves from record to record into a dataset with a current row, edit
 * states, calculated fields, row numbers for grids and master-detail links. The handle apollo_
 * holds the position, and current_ holds the copy of the row that fields read and edit. A typical
 * move settles a pending edit, moves the handle, derives eof_ and bof_ in syncFromApollo, copies
 * the row in loadCurrent and then notifies the sources. Edits reach the engine in Post. Row
 * numbers come from a list built on demand, which invalidateRows discards.
 */
#include "platform/dataset/dataset.h"

#include "platform/core/numtext.h"
#include "platform/dataset/text.h"

#include <algorithm>
#include <limits>
#include <strings.h>

namespace kemto::dataset {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

TTable::TTable() = default;

TTable::TTable(std::string name) : Name(std::move(name)) {}

TTable::~TTable()
{
    // The listener holds a pointer to this table, so it must be gone before the table is.
    if (masterSource_)
        masterSource_->RemoveListener(masterListener_);
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* s : sources) {
        // Cleared before the event, so a handler that asks the source finds no table instead of
        // one being destroyed.
        s->dataSet_ = nullptr;
        try {
            s->dataEvent(TDataEvent::ActiveChange, nullptr);
        } catch (...) {
            // A control's handler must not stop the table from going away.
        }
    }
}

std::string TTable::displayName() const { return Name.empty() ? TableName : Name; }

void TTable::error(const std::string& message) const { throw EDatabaseError(displayName() + ": " + message); }

void TTable::checkActive() const
{
    if (state_ == TDataSetState::dsInactive)
        error("Cannot perform this operation on a closed dataset");
}

void TTable::checkCanModify() const
{
    if (ReadOnly)
        error("Cannot modify a read-only dataset");
}

TField* TTable::Fields(int i) const
{
    if (i < 0 || i >= FieldCount())
        error("Field index " + std::to_string(i) + " out of range");
    return fields_[static_cast<size_t>(i)].get();
}

TField* TTable::FindField(std::string_view name) const
{
    for (const auto& f : fields_)
        if (sameName(f->FieldName(), name))
            return f.get();
    return nullptr;
}

TField* TTable::FieldByName(std::string_view name) const
{
    TField* f = FindField(name);
    if (!f)
        error("Field '" + std::string(name) + "' not found");
    return f;
}

// Adds a calculated field behind the existing ones; the name must differ from theirs by more than
// case. Its index is calcCount_, the position of its value in the calc list of a row.
TField* TTable::AddCalcField(const std::string& name, char type, int size)
{
    if (name.empty())
        error("A calculated field needs a name");
    if (FindField(name))
        error("Duplicate field name '" + name + "'");
    xbase::FieldDef def;
    def.name = name;
    def.type = type;
    switch (type) {
    case 'C':
        if (size <= 0)
            error("Calculated field '" + name + "' needs a size");
        def.length = size;
        break;
    case 'N':
    case 'F': def.length = size > 0 ? size : 20; break;
    case 'L': def.length = 1; break;
    case 'D': def.length = 8; break;
    default: error("Calculated field '" + name + "' has an unknown type '" + std::string(1, type) + "'");
    }
    fields_.push_back(std::unique_ptr<TField>(new TField(this, def, true, calcCount_)));
    ++calcCount_;
    // The current row needs a slot for the new field at once, because calcValue uses at(), which
    // throws beyond the end.
    current_.calc.resize(static_cast<size_t>(calcCount_));
    if (Active() && state_ == TDataSetState::dsBrowse)
        calculate(current_);
    return fields_.back().get();
}

// Matches the stored fields to the structure of the table just opened. If nothing differs, the
// TField objects are kept and pointers to them stay valid over a reopening. Otherwise the stored
// fields are replaced, which ends such pointers, while the calculated ones, found from
// storedCount_ onwards, move over as the same objects.
void TTable::buildFields()
{
    const int n = apollo_.FieldCount();
    bool same = storedCount_ == n;
    for (int i = 0; same && i < n; ++i) {
        const xbase::FieldDef& def = apollo_.Field(i);
        const TField& f = *fields_[static_cast<size_t>(i)];
        same = f.name_ == def.name && f.type_ == def.type && f.size_ == def.length && f.decimals_ == def.decimals;
    }
    if (same)
        return;
    std::vector<std::unique_ptr<TField>> rebuilt;
    for (int i = 0; i < n; ++i)
        rebuilt.push_back(std::unique_ptr<TField>(new TField(this, apollo_.Field(i), false, i)));
    for (size_t i = static_cast<size_t>(storedCount_); i < fields_.size(); ++i)
        rebuilt.push_back(std::move(fields_[i]));
    fields_ = std::move(rebuilt);
    storedCount_ = n;
}

// --- Opening and closing ------------------------------------------------------

void TTable::Open()
{
    if (Active())
        return;
    if (TableName.empty())
        error("No table name given");
    apollo_.Open(DatabaseName, TableName, Exclusive);
    try {
        if (!Password.empty()) {
            try {
                apollo_.SetPassword(Password);
            } catch (const xbase::EWrongPassword& e) {
                // With no setting to name, the engine's own exception passes on unchanged.
                if (PasswordSetting.empty())
                    throw;
                throw xbase::EWrongPassword(std::string(e.what()) + ". The password is the setting " + PasswordSetting
                                            + ".");
            }
        }
        buildFields();
        // Assigned directly and not through setState: the steps below need an active table, but
        // the controls are to hear of it only when the first row is loaded.
        state_ = TDataSetState::dsBrowse;
        modified_ = false;
        masterScoped_ = false;
        numRange_ = false;
        invalidateRows();
        applyMasterScope(true);
        syncFromApollo();
        // Set after syncFromApollo, which copies the handle's own flag. MoveBy with a negative
        // distance then returns 0 without touching the handle.
        bof_ = true;
        loadCurrent();
    } catch (...) {
        // A failure at any step after the engine has opened the file leaves the table closed, and
        // no event is sent.
        state_ = TDataSetState::dsInactive;
        eof_ = bof_ = true;
        apollo_.Close();
        throw;
    }
    notify(TDataEvent::ActiveChange);
    if (AfterScroll)
        AfterScroll(*this);
}

void TTable::Close()
{
    if (!Active())
        return;
    // A pending edit is dropped here, not posted; a caller that wants it stored posts first.
    state_ = TDataSetState::dsInactive;
    modified_ = false;
    creatingRow_ = false;
    eof_ = bof_ = true;
    masterScoped_ = false;
    numRange_ = false;
    invalidateRows();
    apollo_.Close();
    notify(TDataEvent::ActiveChange);
}

// --- Reading rows ---------------------------------------------------------------

void TTable::calculate(Row& row) const
{
    // Each value starts out unset, so a field the handler skips is null and does not keep the
    // value of the row before. A nested call, for instance when the handler itself uses ReadRow,
    // stops after this step and leaves that row's calculated fields null.
    row.calc.assign(static_cast<size_t>(calcCount_), xbase::Value{});
    if (calcCount_ == 0 || !OnCalcFields || calculating_)
        return;
    // Getters used in the handler must read the row under calculation, which need not be the
    // current one, so active_ points to it for the duration and is put back on both ways out.
    const Row* savedActive = active_;
    active_ = &row;
    calcRow_ = &row;
    calculating_ = true;
    try {
        OnCalcFields(const_cast<TTable&>(*this));
    } catch (...) {
        calculating_ = false;
        calcRow_ = nullptr;
        active_ = savedActive;
        throw;
    }
    calculating_ = false;
    calcRow_ = nullptr;
    active_ = savedActive;
}

void TTable::loadRow(Row& row) const
{
    row.record = apollo_.Buffer();
    row.recNo = apollo_.RecNo();
    calculate(row);
}

void TTable::loadCurrent()
{
    active_ = &current_;
    loadRow(current_);
}

// The handle may stand past the last row (a seek that found nothing, a
// direct move); the table then shows the last row with Eof set.
void TTable::syncFromApollo()
{
    // A numeric range is kept by this class and unknown to the handle, so a handle that a seek or
    // a move has taken out of the range is brought back to its first row.
    if (numericRange() && !apollo_.Eof() && !inNumericRange())
        curTop();
    if (apollo_.Eof()) {
        curBottom();
        eof_ = true;
        // The handle is still at its end after curBottom only when the view has no rows. Both
        // flags are then set, which is the mark IsEmpty looks for.
        bof_ = apollo_.Eof();
    } else {
        eof_ = false;
        bof_ = apollo_.Bof();
    }
}

// The range holds only under the index order it was made for; once another tag is selected, moves
// ignore it.
bool TTable::numericRange() const { return numRange_ && apollo_.Order() == masterOrder_; }

bool TTable::inNumericRange() const
{
    const xbase::Value v = apollo_.Evaluate(numExpr_);
    return v.type == 'N' && v.number == numKey_;
}

// Places the handle past the last row. In an empty view GoBottom already ends there, so no further
// step is taken.
void TTable::toApolloEof() const
{
    apollo_.GoBottom();
    if (!apollo_.Eof())
        apollo_.Skip(1);
}

// Goes to the first row of the view, or past the end when it has none. The comparison of numKey_
// with itself is true only for NaN, the key applyMasterScope sets when the master gives no number,
// and such a key matches no row.
void TTable::curTop() const
{
    if (!numericRange()) {
        apollo_.GoTop();
        return;
    }
    // Equal keys lie together in the order; the seek lands on the first.
    if (numKey_ != numKey_ || !apollo_.Seek(numKey_))
        toApolloEof();
}

void TTable::curBottom() const
{
    if (!numericRange()) {
        apollo_.GoBottom();
        return;
    }
    // Walks from the first row of the range until one falls outside it, then returns to the last
    // that fitted. With keys 5, 7, 7, 9 and numKey_ 7 it starts on the second row, meets 9 and
    // goes back to the third. The cost grows with the number of rows in the range.
    curTop();
    if (apollo_.Eof())
        return;
    for (;;) {
        const long r = apollo_.RecNo();
        apollo_.Skip(1);
        if (apollo_.Eof() || !inNumericRange()) {
            apollo_.Go(r);
            return;
        }
    }
}

// Leaving a numeric range is turned into the handle's end, so callers can test Eof alone,
// whichever way the view is limited.
void TTable::curNext() const
{
    apollo_.Skip(1);
    if (numericRange() && !apollo_.Eof() && !inNumericRange())
        toApolloEof();
}

// False, standing on the first row, when no row lies before.
bool TTable::curPrior() const
{
    apollo_.Skip(-1);
    if (apollo_.Bof() || (numericRange() && !inNumericRange())) {
        curTop();
        return false;
    }
    return true;
}

void TTable::restoreApollo(long recNo, bool atEof) const
{
    // The position past the end has no record number to go to, so it is reached by moving there
    // again.
    if (atEof) {
        toApolloEof();
    } else if (apollo_.Eof() || apollo_.RecNo() != recNo) {
        apollo_.Go(recNo);
    }
}

void TTable::goToRecord(long recNo)
{
    if (apollo_.Eof() || apollo_.RecNo() != recNo)
        apollo_.Go(recNo);
}

// A row being inserted counts as content, even in a table that has no records yet.
bool TTable::IsEmpty() const { return eof_ && bof_ && state_ != TDataSetState::dsInsert; }

long TTable::RecNo() const
{
    checkActive();
    return state_ == TDataSetState::dsInsert ? -1 : current_.recNo;
}

// --- Rows for grids -------------------------------------------------------------

void TTable::ensureRows() const
{
    // Lists the record numbers of the view in order and keeps the reverse lookup in rowOf_. The
    // list is used again while record count, order, filter and the Deleted setting are the same. A
    // new scope or an edited key shows in none of these, so code that changes them must call
    // invalidateRows.
    const long recCount = apollo_.RecCount();
    const int order = apollo_.Order();
    const bool hideDeleted = xbase::TApolloEnv::instance().Deleted;
    // One byte for the Deleted setting is added to the filter text, so a change in either makes
    // the comparison fail.
    const std::string filter = apollo_.Filter() + (hideDeleted ? "\x01" : "\x02");
    if (rowsValid_ && recCount == rowsRecCount_ && order == rowsOrder_ && filter == rowsFilter_)
        return;
    // Listing moves the handle, but the current row depends on its position, so it is put back
    // afterwards, on failure too.
    const long savedRec = apollo_.RecNo();
    const bool savedEof = apollo_.Eof();
    rows_.clear();
    // Indexed by record number, which starts at 1, with -1 for records outside the view. If the
    // view shows records 3 and 1 out of three, rows_ is 3, 1 and rowOf_ holds 0 for record 3, 1
    // for record 1 and -1 for record 2.
    rowOf_.assign(static_cast<size_t>(recCount) + 2, -1);
    try {
        curTop();
        // The limit of recCount entries ends the walk even if the handle does not reach its end.
        while (!apollo_.Eof() && static_cast<long>(rows_.size()) < recCount) {
            const long r = apollo_.RecNo();
            if (r >= 1 && r <= recCount)
                rowOf_[static_cast<size_t>(r)] = static_cast<long>(rows_.size());
            rows_.push_back(r);
            curNext();
        }
    } catch (...) {
        rowsValid_ = false;
        restoreApollo(savedRec, savedEof);
        throw;
    }
    restoreApollo(savedRec, savedEof);
    rowsValid_ = true;
    rowsRecCount_ = recCount;
    rowsOrder_ = order;
    rowsFilter_ = filter;
}

long TTable::RecordCount() const
{
    checkActive();
    ensureRows();
    return static_cast<long>(rows_.size());
}

long TTable::RowCount() const
{
    if (!Active())
        return 0;
    ensureRows();
    // A row being inserted has no record and is missing from the list, so it is added to the
    // count.
    return static_cast<long>(rows_.size()) + (state_ == TDataSetState::dsInsert ? 1 : 0);
}

long TTable::CurrentRow() const
{
    if (!Active())
        return -1;
    if (state_ == TDataSetState::dsInsert)
        return insertRow_;
    if (eof_ && bof_)
        return -1;
    ensureRows();
    const long r = current_.recNo;
    if (r < 1 || r >= static_cast<long>(rowOf_.size()))
        return -1;
    return rowOf_[static_cast<size_t>(r)];
}

// Another handle may have changed which records the view admits since the
// rows were listed (the record of the row is then hidden): list them again.
void TTable::goToRow(long row) const
{
    ensureRows();
    for (int attempt = 0;; ++attempt) {
        if (row < 0 || row >= static_cast<long>(rows_.size()))
            error("Row " + std::to_string(row + 1) + " does not exist");
        const long rec = rows_[static_cast<size_t>(row)];
        apollo_.Go(rec);
        // The list is rebuilt once at most; after the second try the handle's position is accepted
        // as it is, so the loop ends.
        if ((!apollo_.Eof() && apollo_.RecNo() == rec) || attempt > 0)
            return;
        invalidateRows();
        ensureRows();
    }
}

void TTable::MoveToRow(long row)
{
    checkActive();
    checkBrowseMode();
    goToRow(row);
    syncFromApollo();
    loadCurrent();
    afterMove(TDataEvent::Scroll, true);
}

void TTable::ReadRow(long row, const std::function<void()>& read) const
{
    // Lets a grid read any row through the ordinary field getters. The row is loaded into a local
    // Row and active_ points to it while the callback runs; then active_ and the handle are put
    // back, also when the callback throws.
    checkActive();
    if (state_ == TDataSetState::dsInsert) {
        if (row == insertRow_) {
            read();
            return;
        }
        // Rows below the inserted one are shifted by one: with insertRow_ 2, row 3 of the grid is
        // entry 2 of the list.
        if (row > insertRow_)
            --row;
    }
    ensureRows();
    if (row < 0 || row >= static_cast<long>(rows_.size()))
        error("Row " + std::to_string(row + 1) + " does not exist");
    // The current row is read from current_ and not from the handle, so changes not yet posted are
    // visible in the grid.
    if (state_ != TDataSetState::dsInsert && !IsEmpty() && rows_[static_cast<size_t>(row)] == current_.recNo) {
        read();
        return;
    }
    const long savedRec = apollo_.RecNo();
    const bool savedEof = apollo_.Eof();
    Row other;
    auto restore = [&] {
        readingRow_ = false;
        active_ = &current_;
        restoreApollo(savedRec, savedEof);
    };
    try {
        goToRow(row);
        loadRow(other);
        active_ = &other;
        readingRow_ = true;
        read();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// --- Events to controls -----------------------------------------------------------

void TTable::attachSource(TDataSource* source)
{
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void TTable::detachSource(TDataSource* source)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TTable::notify(TDataEvent event, TField* field)
{
    if (disableCount_ > 0)
        return;
    // Handlers may attach or detach sources while this runs. The copy keeps the loop valid, and
    // the lookup skips a source that has left meanwhile and may no longer exist.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* s : sources)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
            s->dataEvent(event, field);
}

void TTable::setState(TDataSetState state)
{
    state_ = state;
    notify(TDataEvent::StateChange);
}

void TTable::DisableControls()
{
    // Calls may nest. Only the outermost one records the state, which EnableControls later
    // compares with the state it finds.
    if (disableCount_++ == 0)
        disableState_ = state_;
}

void TTable::EnableControls()
{
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    // The events held back are summed up: opening or closing gives ActiveChange, another change of
    // state gives StateChange, and a table active both before and after also sends DataSetChange,
    // because its rows may have changed in between.
    const bool wasActive = disableState_ != TDataSetState::dsInactive;
    if (wasActive != Active())
        notify(TDataEvent::ActiveChange);
    else if (disableState_ != state_)
        notify(TDataEvent::StateChange);
    if (wasActive && Active())
        notify(TDataEvent::DataSetChange);
}

// AfterScroll runs even when no row was passed, while the controls are told only of a real move.
void TTable::afterMove(TDataEvent event, bool moved)
{
    if (moved)
        notify(event);
    if (AfterScroll)
        AfterScroll(*this);
}

// --- Moving ---------------------------------------------------------------------------

void TTable::checkBrowseMode()
{
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        // A changed row is stored and an untouched one dropped, so leaving a new row that nobody
        // filled in adds no record. Callers run this before they move the handle; if Post throws,
        // they are still on the row being edited.
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TTable::First()
{
    checkActive();
    checkBrowseMode();
    curTop();
    syncFromApollo();
    bof_ = true;
    loadCurrent();
    afterMove(TDataEvent::DataSetChange, true);
}

void TTable::Last()
{
    checkActive();
    checkBrowseMode();
    curBottom();
    syncFromApollo();
    // Set after syncFromApollo, which clears the flag whenever the handle stands on a row.
    eof_ = true;
    loadCurrent();
    afterMove(TDataEvent::DataSetChange, true);
}

// Returns the number of rows really passed, negative when moving back. MoveBy(5) from the last row
// but one passes one row, finds none after it, returns to the last with Go, sets eof_ and gives 1.
long TTable::MoveBy(long distance)
{
    checkActive();
    checkBrowseMode();
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    long moved = 0;
    if (distance > 0) {
        bof_ = false;
        while (moved < distance) {
            const long from = apollo_.RecNo();
            curNext();
            if (apollo_.Eof()) {
                apollo_.Go(from);
                eof_ = true;
                break;
            }
            ++moved;
        }
    } else {
        eof_ = false;
        while (moved > distance) {
            if (!curPrior()) {
                bof_ = true;
                break;
            }
            --moved;
        }
    }
    if (moved != 0)
        loadCurrent();
    afterMove(TDataEvent::Scroll, moved != 0);
    return moved;
}

void TTable::Refresh()
{
    checkActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        // A window may have moved the handle (a seek) before refreshing; the
        // pending row is stored first, then the handle's position holds.
        const bool handleMoved = state_ == TDataSetState::dsEdit
                                 && (apollo_.Eof() || apollo_.RecNo() != current_.recNo);
        // Noted before checkBrowseMode, because Post and Cancel can both move the handle.
        const long target = apollo_.RecNo();
        const bool targetEof = apollo_.Eof();
        checkBrowseMode();
        if (handleMoved)
            restoreApollo(target, targetEof);
    }
    apollo_.Refresh();
    // Without force the scope is set again only if the master's key or the order has changed.
    // Setting it moves the handle to the first row, which would lose the position on an ordinary
    // refresh.
    if (masterSource_)
        applyMasterScope(false);
    invalidateRows();
    syncFromApollo();
    loadCurrent();
    notify(TDataEvent::DataSetChange);
}

void TTable::Flush()
{
    checkActive();
    apollo_.Flush();
}

// Used when the engine refuses a write with ERecordChanged: the edit is given up and the row is
// loaded again from the handle, so that the caller can pass the exception on with the table back
// in browse mode.
void TTable::showRefusedRow(long recNo)
{
    const bool wasEditing = state_ != TDataSetState::dsBrowse;
    modified_ = false;
    creatingRow_ = false;
    state_ = TDataSetState::dsBrowse;
    invalidateRows();
    goToRecord(recNo);
    apollo_.Skip(0);
    syncFromApollo();
    loadCurrent();
    if (wasEditing)
        notify(TDataEvent::StateChange);
    notify(TDataEvent::DataSetChange);
}

// --- Editing ----------------------------------------------------------------------------

void TTable::Insert() { beginNewRow(false); }

void TTable::Append() { beginNewRow(true); }

void TTable::beginNewRow(bool append)
{
    checkActive();
    checkBrowseMode();
    checkCanModify();
    if (BeforeInsert)
        BeforeInsert(*this);
    // An appended row is shown behind the listed ones, an inserted one at the place of the current
    // row. In an empty table CurrentRow gives -1, which becomes row 0.
    if (append) {
        ensureRows();
        insertRow_ = static_cast<long>(rows_.size());
    } else {
        insertRow_ = std::max(CurrentRow(), 0L);
    }
    // The new row exists only in current_ until Post appends it, so cancelling leaves nothing to
    // remove from the table.
    current_.record = apollo_.BlankRecord();
    current_.recNo = -1;
    current_.calc.assign(static_cast<size_t>(calcCount_), xbase::Value{});
    active_ = &current_;
    creatingRow_ = true;
    modified_ = false;
    auto backToBrowse = [this] {
        creatingRow_ = false;
        modified_ = false;
        state_ = TDataSetState::dsBrowse;
        loadCurrent();
        notify(TDataEvent::StateChange);
        notify(TDataEvent::DataSetChange);
    };
    try {
        setState(TDataSetState::dsInsert);
        // A state-change handler may have cancelled the new row already.
        if (state_ != TDataSetState::dsInsert) {
            creatingRow_ = false;
            return;
        }
        copyMasterKey();
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // If a handler has already posted or cancelled the row before the exception, the table is
        // back in browse mode and needs no second return.
        if (state_ == TDataSetState::dsInsert)
            backToBrowse();
        creatingRow_ = false;
        throw;
    }
    creatingRow_ = false;
    // OnNewRecord may have posted or cancelled the row itself; there is then no new row left to
    // show.
    if (state_ != TDataSetState::dsInsert)
        return;
    modified_ = false;
    // copyMasterKey writes into the record without afterWrite, so calculated fields that depend on
    // the key are brought up to date here.
    calculate(current_);
    notify(TDataEvent::DataSetChange);
    if (AfterScroll)
        AfterScroll(*this);
}

void TTable::Edit()
{
    checkActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    checkCanModify();
    // With no row to edit, editing starts a new one, and the state becomes dsInsert instead of
    // dsEdit.
    if (IsEmpty()) {
        Insert();
        return;
    }
    // Start from the record as it stands now; another handle may have
    // changed it since it was read.
    if (!apollo_.Eof() && apollo_.RecNo() == current_.recNo)
        loadCurrent();
    modified_ = false;
    setState(TDataSetState::dsEdit);
}

void TTable::Post()
{
    checkActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    if (BeforePost)
        BeforePost(*this);
    // BeforePost may have posted or cancelled the row, which leaves nothing to store.
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    long rec = 0;
    if (state_ == TDataSetState::dsInsert) {
        rec = apollo_.Append(current_.record);
    } else {
        rec = current_.recNo;
        goToRecord(rec);
        // Replace writes to the record under the handle, so without this test a row that the view
        // has lost could overwrite a different one.
        if (apollo_.Eof() || apollo_.RecNo() != rec)
            error("The record being edited is no longer in the table's view; the change was not stored");
        // Exceptions other than ERecordChanged leave state_ and modified_ alone, so the edit stays
        // open with its changes.
        try {
            apollo_.Replace(current_.record);
        } catch (const xbase::ERecordChanged&) {
            showRefusedRow(rec);
            throw;
        }
    }
    modified_ = false;
    // Assigned without setState, as controls told at this point would still find the old row.
    state_ = TDataSetState::dsBrowse;
    invalidateRows();
    // The stored row stays current unless it has left the table's view
    // (filter or scope); then the next row in the order does. The handle
    // stands on the record it has just written whether the view admits it
    // or not, so it is asked to move on from there.
    goToRecord(rec);
    apollo_.Skip(0);
    syncFromApollo();
    loadCurrent();
    notify(TDataEvent::StateChange);
    notify(TDataEvent::DataSetChange);
    if (SyncEachPost)
        apollo_.Flush();
    if (AfterPost)
        AfterPost(*this);
}

void TTable::Cancel()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    creatingRow_ = false;
    // The changes existed only in current_, so loading the row under the handle again discards
    // them.
    syncFromApollo();
    loadCurrent();
    notify(TDataEvent::StateChange);
    notify(TDataEvent::DataSetChange);
}

void TTable::Delete()
{
    checkActive();
    // A new row has no record to delete, so it is cancelled, and neither BeforeDelete nor
    // AfterDelete runs.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        error("Cannot perform this operation on an empty dataset");
    checkCanModify();
    if (BeforeDelete)
        BeforeDelete(*this);
    const long rec = current_.recNo;
    goToRecord(rec);
    if (apollo_.Eof() || apollo_.RecNo() != rec)
        error("The record to delete is no longer in the table's view");
    // The row after the deleted one becomes current; after the last row,
    // the new last row, with Eof set.
    curNext();
    // Noted while the record still has its place in the order. Record numbers start at 1, so 0 is
    // free to mean that no row follows.
    const long next = apollo_.Eof() ? 0 : apollo_.RecNo();
    apollo_.Go(rec);
    try {
        apollo_.Delete();
    } catch (const xbase::ERecordChanged&) {
        showRefusedRow(rec);
        throw;
    }
    if (SyncEachPost)
        apollo_.Flush();
    const bool wasEdit = state_ == TDataSetState::dsEdit;
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    invalidateRows();
    bool pastEnd = false;
    // When deleted records stay visible, the deleted row remains in the view and current, so the
    // handle is not moved.
    if (xbase::TApolloEnv::instance().Deleted) {
        if (next != 0) {
            apollo_.Go(next);
        } else {
            curBottom();
            pastEnd = true;
        }
    }
    syncFromApollo();
    // Of rows A, B and C, deleting C leaves the handle on B; syncFromApollo clears eof_ there, and
    // it is set again to show that the end was reached.
    if (pastEnd)
        eof_ = true;
    loadCurrent();
    if (wasEdit)
        notify(TDataEvent::StateChange);
    notify(TDataEvent::DataSetChange);
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

// --- Master-detail ------------------------------------------------------------------------

void TTable::SetMasterSource(TDataSource* source)
{
    if (source == masterSource_)
        return;
    if (masterSource_)
        masterSource_->RemoveListener(masterListener_);
    masterSource_ = source;
    masterListener_ = 0;
    if (source)
        masterListener_ = source->AddListener([this](TDataEvent e, TField* f) { masterEvent(e, f); });
    if (!Active())
        return;
    // applyMasterScope returns at once when there is no master, so followMaster would leave the
    // old scope standing if it were not removed here.
    if (!source && masterScoped_) {
        checkBrowseMode();
        apollo_.ClearScope();
        masterScoped_ = false;
        numRange_ = false;
        apollo_.GoTop();
    }
    followMaster();
}

void TTable::SetMasterFields(const std::string& fields)
{
    masterFields_ = fields;
    if (Active() && masterSource_)
        followMaster();
}

std::vector<std::string> TTable::masterFieldNames() const
{
    // Splits at semicolons, trims each name and drops empty parts, so "Kind; ;Name" gives Kind and
    // Name.
    std::vector<std::string> names;
    std::string_view rest = masterFields_;
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        const std::string_view name = detail::trim(rest.substr(0, semi));
        if (!name.empty())
            names.emplace_back(name);
        if (semi == std::string_view::npos)
            break;
        rest.remove_prefix(semi + 1);
    }
    return names;
}

const xbase::TagDef* TTable::currentTag() const
{
    // Orders count from 1, and 0 means record order. The layout is looked up by file name, so the
    // handle's own tag name at that position must agree with it. Otherwise the result is null, and
    // applyMasterScope then treats the tag as a text tag.
    const int order = apollo_.Order();
    if (order <= 0)
        return nullptr;
    const std::string path = apollo_.Path();
    const size_t slash = path.find_last_of('/');
    const xbase::TableLayout* layout = xbase::findLayout(slash == std::string::npos ? path : path.substr(slash + 1));
    if (!layout || order > static_cast<int>(layout->tags.size()))
        return nullptr;
    const xbase::TagDef& tag = layout->tags[static_cast<size_t>(order - 1)];
    const std::vector<std::string> names = apollo_.TagNames();
    if (order > static_cast<int>(names.size()) || !sameName(names[static_cast<size_t>(order - 1)], tag.name))
        return nullptr;
    return &tag;
}

void TTable::masterEvent(TDataEvent event, TField* field)
{
    switch (event) {
    case TDataEvent::SourceDestroyed:
        // The source is being destroyed, so the pointer is dropped without calling RemoveListener.
        masterSource_ = nullptr;
        masterListener_ = 0;
        return;
    case TDataEvent::StateChange: return;
    case TDataEvent::RecordChange:
        // A change to a field outside the master fields leaves the key as it was, and following it
        // would needlessly send the detail table back to its first row.
        if (field) {
            const std::vector<std::string> names = masterFieldNames();
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return sameName(n, field->FieldName()); }))
                return;
        }
        break;
    default: break;
    }
    followMaster();
}

void TTable::followMaster()
{
    if (!Active())
        return;
    // A pending detail row is settled before the scope moves on to the next master's key.
    checkBrowseMode();
    applyMasterScope(true);
    curTop();
    invalidateRows();
    syncFromApollo();
    bof_ = true;
    loadCurrent();
    notify(TDataEvent::DataSetChange);
    if (AfterScroll)
        AfterScroll(*this);
}

// The detail's key under its current tag is the master's fields: stored
// texts joined (with their blanks, so "kelvin" does not admit "kelvins"),
// or the number under a numeric tag. A master without rows (or a new master
// row without its key) admits no detail row under a numeric tag and only
// blank keys under a text tag.
bool TTable::applyMasterScope(bool force)
{
    if (!masterSource_ || !Active())
        return false;
    TTable* master = masterSource_->DataSet();
    const std::vector<std::string> names = masterFieldNames();
    if (!master || !master->Active() || names.empty())
        return false;
    const int order = apollo_.Order();
    if (order == 0)
        return false;
    const xbase::TagDef* tag = currentTag();
    const bool numeric = tag && tag->keyType == 'N';
    std::string key;
    // Stays NaN when the master has no row, the field is null or its text is no number; curTop
    // then finds nothing.
    long double number = std::numeric_limits<long double>::quiet_NaN();
    if (numeric) {
        const TField* f = master->FieldByName(names.front());
        if (!master->IsEmpty() && !f->IsNull()) {
            try {
                number = f->AsFloat();
            } catch (const EConvertError&) {
                // A key that is no number matches no row.
            }
        }
        // The unchanged test below compares keys as text, because NaN as a number is unequal even
        // to itself.
        key = numtext::shortestText(number);
    } else {
        // Padding stays in: "kg" stored in four characters and "m" in two give a key of six
        // characters.
        for (const std::string& name : names)
            key += master->FieldByName(name)->StoredText();
    }
    if (!force && masterScoped_ && masterOrder_ == order && masterKey_ == key
        && (numeric ? numRange_ : apollo_.HasScope()))
        return false;
    masterOrder_ = order;
    if (numeric) {
        // Under a numeric tag the handle has no scope; curTop seeks the key and inNumericRange
        // checks each row by evaluating the tag's expression.
        apollo_.ClearScope();
        numExpr_ = apollo_.Compile(tag->expression);
        numKey_ = number;
        numRange_ = true;
    } else {
        numRange_ = false;
        apollo_.SetScope(key, key);
    }
    masterScoped_ = true;
    masterKey_ = key;
    invalidateRows();
    curTop();
    return true;
}

// A new detail row starts with its master's key when the tag's key is one
// plain field.
void TTable::copyMasterKey()
{
    if (!masterSource_ || !masterSource_->DataSet() || !masterSource_->DataSet()->Active())
        return;
    const std::vector<std::string> names = masterFieldNames();
    const xbase::TagDef* tag = currentTag();
    if (names.size() != 1 || !tag)
        return;
    // Only an expression that is just a field name finds a field here; for a compound one nothing
    // is copied.
    const TField* target = FindField(detail::trim(tag->expression));
    const TField* source = masterSource_->DataSet()->FindField(names[0]);
    if (!target || target->Calculated() || !source || source->IsNull())
        return;
    // Written straight into the record, past beforeWrite and afterWrite, so a key field marked
    // ReadOnly is filled as well and no event is sent for it.
    const int i = target->Index();
    if (target->DataType() == 'N' || target->DataType() == 'F')
        current_.record.SetNumber(i, source->AsFloat());
    else if (target->DataType() == 'C')
        current_.record.SetString(i, source->AsString());
}

// --- Read-only lists ---------------------------------------------------------------------------

void refuseInsert(TTable&)
{
    // As a BeforeInsert handler this stops beginNewRow before the new row is set up.
    // EPasswordInvalid is caught on the spot, and the caller receives EAbort.
    try {
        throw EPasswordInvalid();
    } catch (const EPasswordInvalid&) {
        throw EAbort();
    }
}

} // namespace kemto::dataset
