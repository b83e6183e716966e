/*
 * Edits the factor catalogue through three tables: one feeds the grid and navigator, a read-only
 * second one on the same file looks up factors after a delete, and one on the units file carries
 * the flag for source units. Table events do the work around each insert, post and delete, and an
 * EAbort thrown from a handler stops the operation. The tables are opened during construction,
 * closed while the entry window runs and opened again after it. On OK the grid's tables are closed
 * before the main window's tables are opened, and the unit filter is applied last.
 */
#include "conversion/editfact.h"

#include "conversion/catalogueentry.h"
#include "conversion/engine/factorrules.h"
#include "conversion/maintables.h"
#include "conversion/newfac1.h"
#include "data/layouts/layouts.h"
#include "platform/core/exceptions.h"
#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/openapltab.h"
#include "platform/settings/passwords.h"
#include "platform/settings/programdir.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/edit.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/navigator.h"
#include "platform/ui/panels.h"
#include "platform/ui/screencursor.h"

#include <QPointer>
#include <QTimer>

namespace kemto::conversion {

namespace {

constexpr int clientWidth = 574;
constexpr int clientHeight = 410;
constexpr int helpTopic = 1009;
constexpr const char* searchPrompt = "Type here";

// Shared by every instance of the form. An insert opens the entry window only once this is true,
// which is after the tables have been opened.
bool editReady = false;

using ui::named;
using ui::TNavigateBtn;

std::string s(const QString& q) { return q.toStdString(); }

// An error box with OK, then the silent stop of the operation.
[[noreturn]] void refuse(const std::string& message)
{
    ui::MessageDlg(QString::fromStdString(message), ui::TMsgDlgType::mtError, ui::mbOK);
    // The user has already seen the message, so the exception only has to unwind out of the table
    // event.
    throw EAbort();
}

} // namespace

TfrmEditFactors::TfrmEditFactors(TMainTables& tables, const TSettingsMirror& settings, QWidget* parent)
    : ui::TForm(parent), tables_(tables), settings_(settings)
{
    setObjectName(QStringLiteral("frmEditFactors"));
    setWindowTitle(QStringLiteral("Edit Factors, Power, Significant Digits"));
    // The form deletes itself on closing, so it must be created with new, and a pointer to it is
    // stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setBorderStyle(ui::TBorderStyle::bsDialog);
    setBorderIcons(0);
    setScreenCenter(true);
    setClientSize(clientWidth, clientHeight);
    ui::setHelpContext(this, helpTopic);

    Panel1 = named(new ui::TPanel(this), "Panel1");
    Panel1->setGeometry(0, 0, clientWidth, 36);
    DBNavigator1 = named(new ui::TDBNavigator(Panel1), "DBNavigator1");
    DBNavigator1->setGeometry(4, 5, 224, 26);
    DBNavigator1->setVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbLast, TNavigateBtn::nbInsert,
                                     TNavigateBtn::nbDelete, TNavigateBtn::nbPost, TNavigateBtn::nbCancel,
                                     TNavigateBtn::nbRefresh});
    // Ten texts stand against seven visible buttons: those for the previous factor, the next
    // factor and editing belong to buttons that are not shown.
    DBNavigator1->setHints({QStringLiteral("Go to first factor."), QStringLiteral("Go to previous factor."),
                            QStringLiteral("Go to next factor."), QStringLiteral("Go to last factor."),
                            QStringLiteral("Add a new unit or factor <shows a new screen>."),
                            QStringLiteral("Delete the selected factor."), QStringLiteral("Edit a factor."),
                            QStringLiteral("Post change to selected record <move off record also posts>."),
                            QStringLiteral("Cancel change to selected record <ESC also cancels>."),
                            QStringLiteral("Refresh the grid.")});
    Edit1 = named(new ui::TEdit(QString::fromLatin1(searchPrompt), Panel1), "Edit1",
                  QStringLiteral("Incremental Search"));
    Edit1->setGeometry(236, 6, 176, 24);
    SpeedButton2 = named(new ui::TSpeedButton(QStringLiteral("&Help"), Panel1), "SpeedButton2");
    SpeedButton2->setGeometry(420, 5, 72, 26);
    SpeedButton1 = named(new ui::TSpeedButton(QStringLiteral("&OK"), Panel1), "SpeedButton1",
                         QStringLiteral("Return to main screen"));
    SpeedButton1->setGeometry(498, 5, 72, 26);

    grdFactorView = named(new ui::TDBGrid(this), "grdFactorView");
    grdFactorView->setGeometry(0, 36, clientWidth, clientHeight - 36);
    grdFactorView->setColumns({{"SOURCEUNIT", QStringLiteral("Convert from"), 29, true, Qt::AlignLeft},
                               {"TARGETUNIT", QStringLiteral("Convert to"), 31, true, Qt::AlignLeft},
                               {"FACTOR", QStringLiteral("Factor"), 10, false, Qt::AlignLeft},
                               {"POWER", QStringLiteral("Power"), 9, false, Qt::AlignLeft},
                               {"SIGNIFICAN", QStringLiteral("Sig.digit"), 8, false, Qt::AlignLeft}});
    grdFactorView->setEditing(true);

    Edit1->OnKeyPress = [](QChar& key) { key = key.toLower(); };
    Edit1->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        // Only the untouched prompt is cleared; a click into a search text already typed leaves it
        // alone.
        if (Edit1->text() == QLatin1String(searchPrompt))
            Edit1->clear();
    };
    // The search runs on key release, when the box already holds the new character.
    Edit1->OnKeyUp = [this](int&, Qt::KeyboardModifiers) { Edit1KeyUp(); };
    SpeedButton1->OnClick = ui::handler(this, &TfrmEditFactors::SpeedButton1Click);
    SpeedButton2->OnClick = ui::handler(this, &TfrmEditFactors::SpeedButton2Click);
    OnShow = [this] {
        ui::setScreenCursor(ui::TCursor::crDefault);
        editReady = true;
        // Typing replaces the prompt.
        Edit1->setFocus();
        Edit1->selectAll();
    };
    // Comes last because it connects the tables to the grid and navigator created above.
    FormCreate();
}

// The tables and data sources are members and go before the base class deletes the child controls.
// Detaching here keeps the grid and navigator from holding pointers to destroyed sources.
TfrmEditFactors::~TfrmEditFactors()
{
    grdFactorView->setDataSource(nullptr);
    DBNavigator1->setDataSource(nullptr);
}

void TfrmEditFactors::FormCreate()
{
    tablePassword_ = settings::tablePassword();
    programDirectory_ = settings::programDirectory();
    data::registerCatalogueLayouts();

    tblFactorView = std::make_unique<dataset::TTable>("tblFactorView");
    tblFactorView->TableName = "FACTORS.DBF";
    tblUnitE = std::make_unique<dataset::TTable>("tblUnitE");
    tblUnitE->TableName = "UNITS.DBF";
    tblFactorFind = std::make_unique<dataset::TTable>("tblFactorFind");
    tblFactorFind->TableName = "FACTORS.DBF";
    // A separate table on the factors file, so that a lookup by source code does not move the
    // grid's current record.
    tblFactorFind->ReadOnly = true;
    srcfactorView = std::make_unique<dataset::TDataSource>(tblFactorView.get());
    srcUnitE = std::make_unique<dataset::TDataSource>(tblUnitE.get());
    srcFactorFind = std::make_unique<dataset::TDataSource>(tblFactorFind.get());

    tblFactorView->BeforeInsert = [this](dataset::TTable&) { tblFactorViewBeforeInsert(); };
    tblFactorView->BeforePost = [this](dataset::TTable& t) { tblFactorViewBeforePost(t); };
    tblFactorView->BeforeDelete = [this](dataset::TTable& t) { tblFactorViewBeforeDelete(t); };
    tblFactorView->AfterDelete = [this](dataset::TTable& t) { tblFactorViewAfterDelete(t); };

    // The password, the directory and the layouts above must be in place before this call.
    openTables();
    // A power is a whole number: a fraction typed into the grid is refused
    // before the field would round it.
    tblFactorView->FieldByName("POWER")->OnValidateText = [](dataset::TField&, std::string_view text) {
        if (const auto problem = powerFieldProblem(text))
            refuse(*problem);
    };
    grdFactorView->setDataSource(srcfactorView.get());
    DBNavigator1->setDataSource(srcfactorView.get());
    editReady = true;
}

// Runs at construction and again after the entry window, so it sets up order, filter and position
// from scratch each time.
void TfrmEditFactors::openTables()
{
    xbase::TApolloEnv& env = xbase::TApolloEnv::instance();
    // Hides records marked as deleted, so they appear neither in the grid nor in a seek.
    env.Deleted = true;
    const std::string dir = s(programDirectory_);
    // The incremental search depends on this order: its seek compares the typed text with the
    // start of the source name.
    dataset::openAplTab(*tblFactorView, tblFactorView->Apollo(), dir, "SOURCETARG", "a", tablePassword_,
                        dataset::TScopePolicy::Entry);
    dataset::openAplTab(*tblUnitE, tblUnitE->Apollo(), dir, "TARGLONG", "Standard", tablePassword_,
                        dataset::TScopePolicy::Entry);
    // Keeps only units flagged as having factors. The refresh after GoTop brings the dataset to
    // the record the engine now stands on.
    tblUnitE->Apollo().Query("TARGET = \"T\"");
    tblUnitE->Apollo().GoTop();
    tblUnitE->Refresh();
    // Ordered by source code, the key that the delete handler seeks.
    dataset::openAplTab(*tblFactorFind, tblFactorFind->Apollo(), dir, "SCODE", "", tablePassword_,
                        dataset::TScopePolicy::Entry);
}

void TfrmEditFactors::closeTables()
{
    tblFactorView->Close();
    tblUnitE->Close();
    tblFactorFind->Close();
}

// --- Incremental search --------------------------------------------------------------

void TfrmEditFactors::Edit1KeyUp()
{
    const QString typed = Edit1->text();
    // A text the seek refused stays refused until it changes.
    if (refusedSearch_ && *refusedSearch_ == typed)
        return;
    refusedSearch_.reset();
    xbase::TApollo& apl = tblFactorView->Apollo();
    // An emptied box returns the grid to the first factor instead of seeking an empty key.
    if (typed.isEmpty()) {
        tblFactorView->First();
        return;
    }
    // Remembered so that a failed seek can put the grid back on the row it showed.
    const long shown = apl.RecNo();
    try {
        apl.GoTop();
        // With a soft seek, a text without an exact match lands on the next name in order, so each
        // further letter narrows the position. The old setting returns when the try block ends,
        // also on an exception.
        ScopedValue soft(xbase::TApolloEnv::instance().SoftSeek, true);
        apl.Seek(s(typed));
    } catch (...) {
        apl.Go(shown);
        tblFactorView->Refresh();
        // Stored before the rethrow, so that another key release with the same text does not raise
        // the same error again.
        refusedSearch_ = typed;
        throw;
    }
    tblFactorView->Refresh();
}

// --- Insert: the entry window instead ------------------------------------------------

void TfrmEditFactors::tblFactorViewBeforeInsert()
{
    // No row is ever inserted in the grid; the entry window opens once the
    // command that asked for the row is over.
    if (editReady && !entryQueued_) {
        // Further inserts before the timer fires are still aborted but do not queue a second
        // window.
        entryQueued_ = true;
        // Having the form as context cancels the call if the form is destroyed first.
        QTimer::singleShot(0, this, [this] {
            entryQueued_ = false;
            ui::guarded([this] { openEntryWindow(); });
        });
    }
    // Thrown in every case, even when no window was queued, so the grid never gets an empty row.
    throw EAbort();
}

void TfrmEditFactors::openEntryWindow()
{
    ui::setScreenCursor(ui::TCursor::crHourGlass);
    closeTables();
    {
        // The editor's tables come back whatever the entry window does. The
        // editor stays on screen behind it: hiding a modal window would end
        // its own modal showing.
        Finally reopen([this] {
            ui::setScreenCursor(ui::TCursor::crHourGlass);
            ui::guarded([this] { openTables(); });
            ui::setScreenCursor(ui::TCursor::crDefault);
        });
        QPointer<TfrmNewFac> entry = new TfrmNewFac(settings_, this);
        ui::setScreenCursor(ui::TCursor::crDefault);
        entry->ShowModal();
    }
}

// --- Checks before a row is stored ----------------------------------------------------

void TfrmEditFactors::tblFactorViewBeforePost(dataset::TTable& t)
{
    if (const auto problem = factorFieldProblem(t.FieldByName("FACTOR")->AsString()))
        refuse(*problem);
    if (const auto problem = powerFieldProblem(t.FieldByName("POWER")->AsString()))
        refuse(*problem);
    if (const auto problem = significanceProblem(t.FieldByName("SIGNIFICAN")->AsString()))
        refuse(*problem);
}

// --- Delete ---------------------------------------------------------------------------

void TfrmEditFactors::tblFactorViewBeforeDelete(dataset::TTable& t)
{
    // Copied now because after the delete the current record is no longer this one.
    deletedSource_ = t.FieldByName("SOURCEUNIT")->AsString();
    deletedRecord_ = t.RecNo();
    deletedCode_ = t.FieldByName("SCODE")->AsInteger();
}

void TfrmEditFactors::tblFactorViewAfterDelete(dataset::TTable&)
{
    ui::setScreenCursor(ui::TCursor::crHourGlass);
    Finally normal([] { ui::setScreenCursor(ui::TCursor::crDefault); });
    xbase::TApolloEnv::instance().Deleted = true;
    tblFactorFind->Refresh();
    // True while another factor with the same source code remains; the deleted one is hidden and
    // does not count.
    const bool more = tblFactorFind->Apollo().Seek(static_cast<long double>(deletedCode_));
    tblFactorFind->Apollo().GoTop();
    tblFactorFind->Refresh();
    if (!more) {
        // The unit lost its last factor: it leaves the list of source units.
        xbase::TApollo& units = tblUnitE->Apollo();
        // The key is the flag followed by the padded name, as the TARGLONG order has it, so only a
        // unit still flagged "T" is found.
        if (units.Seek("T" + paddedName(deletedSource_))) {
            // The seek moved the engine only. Without this refresh, Edit would work on the row the
            // dataset held before.
            tblUnitE->Refresh();
            tblUnitE->Edit();
            // The unit now falls outside the "T" query, so the table is refreshed and sent to its
            // first row after the post.
            tblUnitE->FieldByName("TARGET")->SetAsString("F");
            tblUnitE->Post();
            tblUnitE->Refresh();
            tblUnitE->First();
        } else {
            tblUnitE->Refresh();
        }
    }
    // The grid stays where the deleted row was: on the row after it, or on
    // the last row when it was the last.
    xbase::TApollo& view = tblFactorView->Apollo();
    // A deleted record is only marked and keeps its number, so that number can still be used to
    // find the place.
    view.Go(deletedRecord_);
    if (view.Eof())
        view.GoBottom();
    tblFactorView->Refresh();
}

// --- OK -----------------------------------------------------------------------------

void TfrmEditFactors::SpeedButton1Click()
{
    ui::setScreenCursor(ui::TCursor::crHourGlass);
    Finally normal([] { ui::setScreenCursor(ui::TCursor::crDefault); });
    // The controls are detached first so that they do not follow the closing of the table.
    grdFactorView->setDataSource(nullptr);
    DBNavigator1->setDataSource(nullptr);
    tblFactorView->Close();
    tblFactorFind->Close();
    // If this throws, close() is not reached and the window stays open, while the cursor is still
    // restored.
    tables_.openTables();
    // Must follow the opening, since the filter works on the open main tables.
    tables_.applyUnitFilter();
    close();
}

void TfrmEditFactors::SpeedButton2Click() { ui::showHelpTopic(helpTopic); }

} // namespace kemto::conversion
