// The Tabular Conversion window's checks, its problem list and the openers
// of the Token Properties dialog with what the dialog's OK writes. The
// checks themselves are tabular/engine's (valuecheck.h, tokencheck.h);
// this part shows their results.

#include "tabular/scan.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/colors.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/xbase/apollo.h"
#include "tabular/custom.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/tokencheck.h"
#include "tabular/engine/tokenrow.h"
#include "tabular/engine/valuecheck.h"
#include "tabular/formstyle.h"
#include "tabular/litebulb.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>

namespace kemto::tabular {

namespace {

// Each item of the undefined-token list carries its token under this role, apart from the text it
// shows. The key is what the dialog is given and what writeTokenRow looks for. An empty key marks
// a line that stands for no token.
constexpr int keyRole = Qt::UserRole;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The incoming table's data source off while a check moves the table, so
// that the grid does not follow each record; back on, at the first record,
// whatever happens.
class IncomingStill {
public:
    // The constructor and destructor form a pair around one check. Both references must outlive
    // the guard.
    IncomingStill(dataset::TTable& table, dataset::TDataSource& source) : table_(table), source_(source)
    {
        table_.Refresh();
        source_.SetEnabled(false);
    }
    // This also runs while an exception from the check unwinds the stack. A second exception
    // leaving a destructor would end the program, so a failing refresh is swallowed here.
    ~IncomingStill()
    {
        source_.SetEnabled(true);
        try {
            table_.Refresh();
        } catch (...) {
            // The check's own failure, if any, is the one the user hears of.
        }
    }
    IncomingStill(const IncomingStill&) = delete;
    IncomingStill& operator=(const IncomingStill&) = delete;

private:
    dataset::TTable& table_;
    dataset::TDataSource& source_;
};

// The fields the user never edits in the token grids; the others become
// read-only too once a check or the dialog wrote the table.
const char* const alwaysReadOnly[] = {"TOKEN", "SOURCE", "TARGET", "INCOMPREC", "ROUNDING"};
// These are locked at two points: on the run tokens when a token check ends, and in writeTokenRow
// on whichever table was written.
const char* const readOnlyOnceWritten[] = {"CUSTOM", "FACTOR", "POWER", "SIGNIFICAN"};

// Lifts the read-only flags of a table's fields for one write.
class Writable {
public:
    // The old flags are kept by field position and put back when the guard ends. A flag changed
    // during its life is therefore lost, so lasting locks must be set after its scope closes.
    explicit Writable(dataset::TTable& table) : table_(table)
    {
        for (int i = 0; i < table_.FieldCount(); ++i) {
            was_.push_back(table_.Fields(i)->ReadOnly);
            table_.Fields(i)->ReadOnly = false;
        }
    }
    ~Writable()
    {
        for (int i = 0; i < table_.FieldCount() && i < static_cast<int>(was_.size()); ++i)
            table_.Fields(i)->ReadOnly = was_[static_cast<size_t>(i)];
    }
    Writable(const Writable&) = delete;
    Writable& operator=(const Writable&) = delete;

private:
    dataset::TTable& table_;
    std::vector<bool> was_;
};

} // namespace

TNumberChars TfrmScan::numberChars() const { return {settings_.DecimalSymbol, settings_.ThousandsSeparator}; }

std::unique_ptr<TIncomingRows> TfrmScan::walkIncoming()
{
    // When the hook is set it replaces the walker for both checks. Either way the walker works on
    // aplIncoming itself, so walking moves the table's own record position.
    if (incomingRows)
        return incomingRows(*aplIncoming);
    return std::make_unique<TApolloRows>(*aplIncoming);
}

void TfrmScan::setTokenFieldsReadOnly()
{
    // FindField's result is tested, so a table without one of these fields is simply passed over.
    // Writable lifts these locks for the length of one write and then restores them.
    for (dataset::TTable* t : {tblToken.get(), tblRunToken.get()})
        for (const char* name : alwaysReadOnly)
            if (dataset::TField* f = t->FindField(name))
                f->ReadOnly = true;
}

// --- The value check ---------------------------------------------------------------

void TfrmScan::btnCheckValClick()
{
    if (importing_)
        return;
    // The old list goes before anything can refuse or fail, so after a refused or failed check no
    // problems of an earlier check remain in it.
    problemList.clear();
    const int mode = sysState.scanMode;
    if (mode != smSameColumn && mode != smTokenColumn && mode != smNoTokens) {
        ui::MessageDlg(QStringLiteral("Select a Value column before you check\nout Values. Run aborted."),
                       ui::TMsgDlgType::mtInformation, ui::mbOK | ui::mbHelp, 1002);
        return;
    }
    TValueCheck check;
    try {
        // The order of these declarations matters, because they are destroyed in reverse: first
        // the walker goes, then the grid gets its data source back, and last the busy cursor ends.
        BusyCursor wait;
        IncomingStill still(*tblIncoming, *srcIncoming);
        const std::unique_ptr<TIncomingRows> rows = walkIncoming();
        // The flag is true in smSameColumn only; smTokenColumn and smNoTokens both pass false.
        check = checkValues(*rows, valueField, mode == smSameColumn, numberChars());
    } catch (...) {
        // A check that did not end has checked nothing.
        sysState.valuesChecked = false;
        // Lamp and status text are set directly instead of through pollStatus, which also runs a
        // check that is due and could start this one again. The exception then goes on to the
        // caller.
        sysState.valuesConvertible = false;
        setLamp(lbVal, ui::clRed());
        lbMode->setCaption(q(sysState.GetStatusText()));
        throw;
    }
    // Results are taken over only here, after the check returned, so a check that threw cannot
    // leave half a list or a half-set state.
    problemList = std::move(check.problems);
    sysState.SetValuesChecked(check.allConvertible);
    sysState.SetAlphasFirst(check.alphasFirst);
    if (check.alphasFirst)
        showMarker(QStringLiteral("Alphas precede numbers in Values column."));
    // A problem window left open from an earlier check gets the new lines at once instead of
    // showing stale ones.
    if (frmProb)
        frmProb->fill(problemList);
    // This comes last because the lamps, buttons and status text are derived from the sysState
    // values set just above.
    pollStatus();
}

// --- The problem list ----------------------------------------------------------------

void TfrmScan::btnseeProbClick()
{
    // There is one problem window at a time. While it is open, another call only brings it to the
    // front.
    if (frmProb) {
        frmProb->raise();
        return;
    }
    frmProb = new TfrmProb(*this, this);
    frmProb->fill(problemList);
    // The button stays off while the window is open; problemWindowClosed turns it on again if
    // there are still bad values.
    btnseeProb->setEnabled(false);
    frmProb->show();
    if (frmProb->ListBox1->count() > 0)
        frmProb->ListBox1->setCurrentRow(0);
    frmProb->raise();
    frmProb->activateWindow();
}

// Rows are counted from 1 here and from 0 in the table. With 5 rows, row 1 moves to position 0 and
// row 5 to position 4, while rows 0 and 6 are refused before anything moves.
bool TfrmScan::goToProblemRow(long row)
{
    if (!tblIncoming->Active() || row < 1 || row > tblIncoming->RowCount() || valueField < 1)
        return false;
    // By position: the row the check counted, deleted records not among them.
    tblIncoming->MoveToRow(row - 1);
    dbgIncoming->setCurrentIndex(dbgIncoming->model()->index(static_cast<int>(row - 1), valueField));
    // The answer comes from where the table really stands, so a move that did not arrive is
    // reported as false.
    return tblIncoming->CurrentRow() == row - 1;
}

void TfrmScan::problemWindowClosed()
{
    // It frees itself once its events are through.
    frmProb = nullptr;
    // Once the main window has closed, its state and buttons are left alone; only the pointer is
    // cleared.
    if (closed_)
        return;
    // The list can be opened again while there are problems to see.
    if (sysState.valuesChecked && !sysState.valuesConvertible)
        enableWired(btnseeProb, true);
}

// --- The token check -------------------------------------------------------------------

void TfrmScan::btnCheckTokenClick()
{
    if (importing_)
        return;
    TTokenCheck check;
    {
        // The flag lets the token tables take new rows and covers just this block. It returns to
        // its former value on success and on an exception alike, before any result is shown.
        ScopedValue running(tokenCheckRunning, true);
        // The run-token grid is detached because the check works on that table. It is attached
        // again only near the end of this method, after the fields are locked, so a failed check
        // leaves it empty.
        DBGrid3->setDataSource(nullptr);
        lbUndefinedTokens->clear();
        try {
            BusyCursor wait;
            IncomingStill still(*tblIncoming, *srcIncoming);
            const std::unique_ptr<TIncomingRows> rows = walkIncoming();
            check = checkTokens(*rows, valueField, tokenField, numberChars(), *aplToken, *aplRunToken);
        } catch (...) {
            // Never "all defined" after an error: the tokens stay unchecked,
            // and the run-token grid stays off until a check ends.
            sysState.tokensChecked = false;
            sysState.tokensDefined = false;
            setLamp(lbTok, ui::clRed());
            lbTok->setEnabled(true);
            lbMode->setCaption(q(sysState.GetStatusText()));
            tblRunToken->Refresh();
            throw;
        }
    }
    for (const TTokenCheck::Line& line : check.list) {
        // Passing the list to the constructor adds the item and makes the list its owner, so
        // nothing here has to delete it.
        auto* item = new QListWidgetItem(q(line.text), lbUndefinedTokens);
        item->setData(keyRole, q(line.key));
    }
    if (!check.AllDefined()) {
        ui::MessageDlg(q(tokenCheckMessage(check, tokenField, settings_.DecimalSymbol)), ui::TMsgDlgType::mtInformation,
                       ui::mbOK | ui::mbHelp, 1060);
        sysState.SetTokensChecked(false);
        // The lamp tells three outcomes apart: red when the check failed, yellow when it ended but
        // left tokens undefined, green when they are all defined.
        setLamp(lbTok, ui::clYellow());
        // The number is undefinedRecords, not the length of check.list, so it need not equal the
        // number of lines shown on the Library page.
        labelBox1->setCaption(q(numtext::integerText(check.undefinedRecords))
                              + QStringLiteral(" tokens were undefined"));
    } else {
        sysState.SetTokensChecked(true);
        setLamp(lbTok, ui::clGreen());
        labelBox1->setCaption(QStringLiteral("Tokens all defined."));
    }
    tblRunToken->Refresh();
    for (const char* name : readOnlyOnceWritten)
        tblRunToken->FieldByName(name)->ReadOnly = true;

    DBGrid3->setDataSource(srcRunToken.get());
    sysState.SetNumbersFirst(check.numbersFirst);
    // The warning is given only when tokens have a column of their own.
    if (valueField != tokenField && check.numbersFirst)
        showMarker(QStringLiteral("Numbers precede alphas in Tokens column."));
    updateDefineButtons();
    updateEditButtons();
    pollStatus();
}

// --- The Token Properties dialog --------------------------------------------------------

// The define buttons act on a token of the list, never on a No Token Line.
void TfrmScan::updateDefineButtons()
{
    // The current item is null when the list is empty or nothing is selected; both define buttons
    // are then off. Label1 depends on the count alone, so it can be on while the buttons are off.
    const QListWidgetItem* item = lbUndefinedTokens->currentItem();
    const bool token = item && !item->data(keyRole).toString().isEmpty();
    enableWired(sbCustom, token);
    enableWired(sbConventional, token);
    Label1->setEnabled(lbUndefinedTokens->count() > 0);
}

// The edit buttons act on the current row of their table.
void TfrmScan::updateEditButtons()
{
    const bool library = tblToken->Active() && !tblToken->IsEmpty();
    enableWired(btnRegEditToken, library);
    enableWired(btnRevEditToken, library);
    // The run-token buttons also need multiPageOpen_, so rows in the table alone do not enable
    // them.
    const bool runTokens = multiPageOpen_ && tblRunToken->Active() && !tblRunToken->IsEmpty();
    enableWired(btnRegEditRunToken, runTokens);
    enableWired(btnRevEditRunToken, runTokens);
}

void TfrmScan::defineToken(const char* callerName)
{
    const QListWidgetItem* item = lbUndefinedTokens->currentItem();
    if (!item || item->data(keyRole).toString().isEmpty())
        return;
    // The context must be set before the dialog is shown, since the write that follows its OK
    // reads tokenContext. The key is copied out of the item first: writeTokenRow may delete that
    // item during ShowModal, so the item is not touched afterwards.
    SetTokenContext(frmCustom.get(), item->data(keyRole).toString().toStdString(), "", "", "", "", "", "", "",
                    "Automatic", "Standard", callerName);
    frmCustom->ShowModal();
    pointHintHere();
    if (lbUndefinedTokens->count() == 0) {
        sbCustom->setEnabled(false);
        sbConventional->setEnabled(false);
        Label1->setEnabled(false);
    }
    updateDefineButtons();
}

void TfrmScan::sbConventionalClick() { defineToken("addtokenQK"); }

void TfrmScan::sbCustomClick() { defineToken("addtokenCustom"); }

void TfrmScan::editTokenRow(bool runTokens, bool reversed)
{
    dataset::TTable& t = runTokens ? *tblRunToken : *tblToken;
    if (!t.Active() || t.IsEmpty())
        return;
    // The row is read from the table's current record, so the dialog opens with the stored
    // properties. The caller name is worked out from three things: which table, whether the row is
    // custom, and whether that status is to be reversed.
    const TTokenRow row = readTokenRow(t.Apollo());
    SetTokenContext(frmCustom.get(), row.token, row.source, row.sabb, row.target, row.tabb, row.factor,
                    numtext::integerText(row.power), row.significan, row.incomprec, row.rounding,
                    rowCallerName(runTokens, row.custom, reversed));
    frmCustom->ShowModal();
    pointHintHere();
}

void TfrmScan::btnRegEditTokenClick() { editTokenRow(false, false); }

void TfrmScan::btnRevEditTokenClick() { editTokenRow(false, true); }

void TfrmScan::btnRegEditRunTokenClick() { editTokenRow(true, false); }

void TfrmScan::btnRevEditRunTokenClick() { editTokenRow(true, true); }

// Shared by both buttons of the single-factor page. There is no token here, so "All Values" stands
// in its place. Any result but mrOk returns false and leaves the run button and singleFactorSet as
// they were.
bool TfrmScan::chooseSingleFactor(const char* callerName)
{
    SetTokenContext(frmCustom.get(), "All Values", "", "", "", "", "", "", "", "Automatic", "Standard", callerName);
    const int result = frmCustom->ShowModal();
    pointHintHere();
    if (result != ui::mrOk)
        return false;
    enableWired(btnRunSingle, true);
    Label17->setEnabled(true);
    Label9->setEnabled(true);
    labelBox9->setEnabled(true);
    enableWired(btnSingleReport, true);
    labelBox9->setFontColor(ui::clBlack());
    sysState.singleFactorSet = true;
    return true;
}

void TfrmScan::Button4Click() { chooseSingleFactor("onerunQK"); }

void TfrmScan::Button5Click() { chooseSingleFactor("onerunCustom"); }

// The route depends on tokenContext as the opener set it, so the context must not change between
// opening the dialog and this call.
void TfrmScan::acceptTokenProperties(const TTokenProperties& p)
{
    if (targetOf(tokenContext.kind) == TTokenTarget::singleRun)
        writeSingleFactor(p);
    else
        writeTokenRow(p);
}

void TfrmScan::writeSingleFactor(const TTokenProperties& p)
{
    labelBox2->setCaption(q(p.source));
    labelBox3->setCaption(q(p.target));
    labelBox4->setCaption(q(p.rounding));
    labelBox5->setCaption(q(p.precision));
    labelBox6->setCaption(q(p.factor));
    labelBox7->setCaption(q(numtext::integerText(p.power)));
    labelBox8->setCaption(q(p.significance));
    labelBox11->setCaption(q(p.sabb));
    labelBox12->setCaption(q(p.tabb));
    cbExact->setChecked(p.exact);
    cbAutomatic->setChecked(p.automatic);
    // The precision is still written to its box when either check box is on, but in grey instead
    // of black.
    labelBox5->setFontColor(p.exact || p.automatic ? ui::clGray() : ui::clBlack());
}

// The target picks both table and action: newLibraryRow appends to the library, runTokenRow edits
// the current run token, and anything else edits the current library row. An edit relies on the
// table still standing on the row that was shown.
void TfrmScan::writeTokenRow(const TTokenProperties& p)
{
    const TTokenTarget target = targetOf(tokenContext.kind);
    dataset::TTable& t = target == TTokenTarget::runTokenRow ? *tblRunToken : *tblToken;
    const bool newRow = target == TTokenTarget::newLibraryRow;
    {
        // Only while it is set does the library take the new row; it is
        // cleared whatever the post meets.
        ScopedValue running(tokenCheckRunning, newRow || tokenCheckRunning);
        // Without this the locked fields, TOKEN among them, could not be written. It ends with the
        // block, after Post or Cancel.
        Writable writable(t);
        if (newRow)
            t.Append();
        else
            t.Edit();
        try {
            // TOKEN is written for a new row only, so editing changes a token's properties but
            // never its name.
            if (newRow)
                t.FieldByName("TOKEN")->SetAsString(tokenContext.token);
            t.FieldByName("SOURCE")->SetAsString(p.source);
            t.FieldByName("TARGET")->SetAsString(p.target);
            t.FieldByName("SABB")->SetAsString(p.sabb);
            t.FieldByName("TABB")->SetAsString(p.tabb);
            t.FieldByName("CUSTOM")->SetAsBoolean(p.custom);
            t.FieldByName("FACTOR")->SetAsString(p.factor);
            t.FieldByName("POWER")->SetAsInteger(p.power);
            t.FieldByName("SIGNIFICAN")->SetAsString(p.significance);
            t.FieldByName("ROUNDING")->SetAsString(p.rounding);
            t.FieldByName("INCOMPREC")->SetAsString(p.precision);
            t.Post();
        } catch (...) {
            // Cancel drops the half-filled row or edit, so the table is not left in edit mode when
            // the error reaches the user.
            t.Cancel();
            throw;
        }
    }
    // This has to follow the block above, because Writable's destructor would otherwise put the
    // old flags back over these.
    for (const char* name : readOnlyOnceWritten)
        t.FieldByName(name)->ReadOnly = true;
    if (!newRow)
        return;
    // The token leaves the list of undefined tokens; the library shows it.
    for (int i = 0; i < lbUndefinedTokens->count(); ++i) {
        if (lbUndefinedTokens->item(i)->data(keyRole).toString().toStdString() == tokenContext.token) {
            // takeItem removes the item from the list and hands over its ownership, so it must be
            // deleted here. The loop stops at once, as the count and positions have changed.
            delete lbUndefinedTokens->takeItem(i);
            break;
        }
    }
    lbUndefinedTokens->setFocus();
    if (lbUndefinedTokens->count() > 0)
        lbUndefinedTokens->setCurrentRow(0);
    {
        // With Exact off, an xBase seek accepts a key that merely begins with the text, so "M"
        // could stop at "MILE". The setting belongs to the shared environment and is restored at
        // the end of the block.
        ScopedValue exact(xbase::TApolloEnv::instance().Exact, true);
        aplToken->Seek(tokenContext.token);
    }
    tblToken->Refresh();
    updateEditButtons();
}

void TfrmScan::tblRunTokenAfterPost(dataset::TTable& table)
{
    // Every row of the token is the row the run reads.
    const long recNo = table.RecNo();
    // The table is refreshed only when spreadTokenRow reports more than zero. A record number of
    // zero or less means there is no row to spread, and the call is skipped.
    if (recNo > 0 && spreadTokenRow(table.Apollo(), recNo) > 0)
        table.Refresh();
}

} // namespace kemto::tabular
