/*
 * Runs the tabular conversion window: it loads a text file into the incoming table, lets the user
 * name its value and token columns, and shows how far the data is ready for a run. Construction
 * builds the controls, then the tables, then the handlers, and FormCreate opens the token and
 * catalogue tables last. An import goes from SpeedButton1Click through TImportRoad to Commit,
 * openIncoming and showIncoming, with ImportRun holding the controls meanwhile. Column choices and
 * edits are written to sysState, which pollStatus reads to start a due check or set the lamps.
 * valueField and tokenField are field numbers, where 0 means none because field 0 is the record
 * number.
 */
#include "tabular/scan.h"

#include "data/layouts/layouts.h"
#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/openapltab.h"
#include "platform/settings/passwords.h"
#include "platform/settings/programdir.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/colors.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/navigator.h"
#include "platform/ui/panels.h"
#include "platform/ui/tag.h"
#include "platform/xbase/apollo.h"
#include "platform/xbase/errors.h"
#include "tabular/custom.h"
#include "tabular/engine/incomingimport.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/separators.h"
#include "tabular/engine/tokentables.h"
#include "tabular/formstyle.h"
#include "tabular/importroad.h"
#include "tabular/litebulb.h"
#include "tabular/scanreport.h"
#include "tabular/separate.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>

#include <chrono>

namespace kemto::tabular {

// Set by the first window built and cleared by that same window's destructor. A second window
// built meanwhile does not replace it.
TfrmScan* frmScan = nullptr;

namespace {

// Help topics of the four pages.
constexpr int pageTopics[] = {1032, 1034, 1038, 1035};

// The values are tab indexes and also positions in pageTopics, so a change in the order of the
// tabs has to be made in both.
enum Page { pageMain = 0, pageLibrary = 1, pageSingle = 2, pageMulti = 3 };

const char* const importFilter = "Text Files|*.txt;*.csv;*.asc|Conversion Kemto Files|*.kem|All Files|*.*";
const char* const selectColumnsText = "Select Value\nand Token column(s) \nas appropriate.";
const char* const pleaseWaitText = "Please wait while\nfile is processed";
// Item 0 of cboUnitCol. It shifts the column names by one, so an index in that box equals the
// field number, while an index in cboValCol is one less.
const char* const noneSelected = "None Selected";

// Qt reads the std::string as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The grids of the two token tables: fields, titles and widths in
// characters.
std::vector<ui::TColumn> tokenColumns()
{
    return {
        {"TOKEN", QStringLiteral("Token"), 10},
        {"SOURCE", QStringLiteral("Source"), 18},
        {"SABB", QStringLiteral("Abbr"), 5},
        {"TARGET", QStringLiteral("Target"), 18},
        {"TABB", QStringLiteral("Abbr"), 5},
        {"CUSTOM", QStringLiteral("Custom?"), 7},
        {"INCOMPREC", QStringLiteral("Precision"), 10},
        {"ROUNDING", QStringLiteral("Rounding"), 11},
        {"FACTOR", QStringLiteral("Factor"), 8},
        {"POWER", QStringLiteral("Power"), 5},
        {"SIGNIFICAN", QStringLiteral("Signif"), 6},
    };
}

} // namespace

// A button without a handler stays disabled whatever `on` says. The handler must therefore be
// assigned before this call; assigning one later does not enable the button by itself.
void enableWired(ui::TButton* button, bool on) { button->setEnabled(on && static_cast<bool>(button->OnClick)); }

// --- The import's hold on the window -----------------------------------------

// While a file is read and loaded the window lets messages through; this
// keeps the user from starting another import, choosing columns (which
// would start a check), editing the old data or closing the window until
// the import ends. The status texts come back as they were unless the
// import put new data in place.
class TfrmScan::ImportRun {
public:
    // Saves both captions as they stand now, so the object has to be made before the import writes
    // its first status text.
    explicit ImportRun(TfrmScan& w) : w_(w), panel_(w.Panel1->Caption()), mode_(w.lbMode->Caption())
    {
        w_.importing_ = true;
        for (QWidget* c : controls())
            enabled_.push_back(c->isEnabled());
        // A second pass, so that every state is read before the first control is disabled. In Qt a
        // disabled parent makes its children report disabled too, which would spoil states read
        // afterwards.
        for (QWidget* c : controls())
            c->setEnabled(false);
    }
    // Runs on each way out of SpeedButton1Click once the import has begun: a road that ends
    // without data, an error, or success.
    ~ImportRun()
    {
        // With new data in place the column boxes and the navigator keep
        // what showing the data gave them.
        const std::vector<QWidget*> cs = controls();
        // enabled_[i] belongs to cs[i], which holds because controls() gives the same order in
        // both calls. After done() the other four controls, SpeedButton1, Button2, dbgIncoming and
        // BitBtn1, still get their old state back here.
        for (size_t i = 0; i < cs.size(); ++i)
            if (!done_ || (cs[i] != w_.dbNavIncoming && cs[i] != w_.cboValCol && cs[i] != w_.cboUnitCol))
                cs[i]->setEnabled(enabled_[i]);
        if (!done_) {
            w_.Panel1->setCaption(panel_);
            w_.lbMode->setCaption(mode_);
        }
        w_.importing_ = false;
        // The road can take the hints away from this window through hintsOff, so they are pointed
        // back here however it ended.
        w_.pointHintHere();
    }
    // A copy would restore the controls and clear importing_ a second time, perhaps while the
    // import still runs.
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // The new data stands: the controls take the state it gives them.
    void done() { done_ = true; }

private:
    // The order matters: the destructor matches these controls with the saved states by position.
    // A control added here is held during an import without further code.
    std::vector<QWidget*> controls() const
    {
        return {w_.SpeedButton1, w_.Button2, w_.cboValCol, w_.cboUnitCol, w_.dbgIncoming, w_.dbNavIncoming, w_.BitBtn1};
    }
    TfrmScan& w_;
    QString panel_, mode_;
    std::vector<bool> enabled_;
    bool done_ = false;
};

// --- Creation -------------------------------------------------------------------

TfrmScan::TfrmScan(conversion::TMainTables& mainTables, const conversion::TSettingsMirror& settings, QWidget* parent)
    : ui::TForm(parent), mainTables_(mainTables), settings_(settings)
{
    styleTabularForm(*this, "frmScan", "Tabular Conversion", clientWidth, clientHeight);

    // The controls come first because buildTables binds the grids and navigators to their data
    // sources. pageTopics has four entries, so the loop below relies on the notebook having no
    // more than four pages.
    buildControls(this);
    for (int p = 0; p < TabbedNotebook1->count(); ++p)
        ui::setHelpContext(TabbedNotebook1->widget(p), pageTopics[p]);
    // Made before connectHandlers, which connects its timeout, and started only after FormCreate
    // has finished.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    buildTables();
    connectHandlers();
    // Follows connectHandlers because enableWired looks at OnClick: called earlier, it would leave
    // the buttons disabled. OpenTables can throw from here, and the window is then never built.
    FormCreate();
    Timer1->start();
    // Done last, so a constructor that throws leaves no pointer to a window that does not exist.
    if (!frmScan)
        frmScan = this;
}

TfrmScan::~TfrmScan()
{
    // The problem window goes while this window can still hear of it.
    delete frmProb.data();
    // frmCustom was given pointers to srcFrom, srcFactor and tblUnitLookupAbbr, so it goes before
    // the members that own them. After FormClose it is already empty and this does nothing.
    frmCustom.reset();
    ui::Application().clearOnHint(this);
    if (frmScan == this)
        frmScan = nullptr;
}

// Creates the tables with their data sources and binds them to the grids. No table is opened here;
// OpenTables and openIncoming do that.
void TfrmScan::buildTables()
{
    // The data source and the engine pointer both refer into the table just made, so they are
    // valid only as long as that table object lives.
    auto make = [](std::unique_ptr<dataset::TTable>& t, std::unique_ptr<dataset::TDataSource>& s, xbase::TApollo*& a,
                   const char* name, const char* file) {
        t = std::make_unique<dataset::TTable>(name);
        t->TableName = file;
        s = std::make_unique<dataset::TDataSource>(t.get());
        a = &t->Apollo();
    };
    make(tblFrom, srcFrom, aplFrom, "tblFrom", "UNITS.DBF");
    make(tblFactor, srcFactor, aplFactor, "tblFactor", "FACTORS.DBF");
    // UNITS.DBF is opened a second time so that lookups by CODE have their own position and order,
    // apart from tblFrom, which is sorted by LONGDESC and filtered.
    make(tblUnitLookupAbbr, srcUnitLookUpAbbr, aplUnitLookUpAbbr, "tblUnitLookupAbbr", "UNITS.DBF");
    make(tblToken, srcToken, aplToken, "tblToken", data::tokenLibraryTable);
    make(tblRunToken, srcRunToken, aplRunToken, "tblRunToken", data::runTokenTable);
    make(tblIncoming, srcIncoming, aplIncoming, "tblIncoming", incomingTable);
    make(tblReportSingle, srcReportSingle, aplReportSingle, "tblReportSingle", "REPSINGL.dbf");
    make(tblReportMulti, srcReportMulti, aplReportMulti, "tblReportMulti", "REPMULTI.dbf");
    for (dataset::TTable* t : {tblFrom.get(), tblFactor.get(), tblUnitLookupAbbr.get()})
        t->ReadOnly = true;
    // Ties the factors to the current row of tblFrom through its UCODE. OpenTables opens tblFactor
    // under the tag SCODE, after its master.
    tblFactor->SetMasterSource(srcFrom.get());
    tblFactor->SetMasterFields("UCODE");
    // Zap on the run tokens and Pack on the library need sole use of the file. It also means a
    // second running copy cannot open these tables, which OpenTables reports in its own words.
    for (dataset::TTable* t : {tblToken.get(), tblRunToken.get(), tblIncoming.get()})
        t->Exclusive = true;
    // These hooks act on the table itself, so they hold for the grid, for the navigator and for
    // code that inserts, posts or deletes rows.
    tblToken->BeforeInsert = [this](dataset::TTable& t) { tblTokenBeforeInsert(t); };
    tblRunToken->BeforeInsert = [this](dataset::TTable& t) { tblRunTokenBeforeInsert(t); };
    tblToken->AfterDelete = [this](dataset::TTable& t) { tblTokenAfterDelete(t); };
    tblRunToken->AfterPost = [this](dataset::TTable& t) { tblRunTokenAfterPost(t); };
    // A row deleted in the incoming grid is an edit of the data too.
    tblIncoming->AfterPost = [this](dataset::TTable&) { srcIncomingUpdateData(); };
    tblIncoming->AfterDelete = [this](dataset::TTable&) { srcIncomingUpdateData(); };

    DBGrid2->setColumns(tokenColumns());
    DBGrid2->setEditing(true);
    DBGrid2->setDataSource(srcToken.get());
    DBNavigator1->setDataSource(srcToken.get());
    DBGrid3->setColumns(tokenColumns());
    DBGrid3->setEditing(true);
    DBGrid3->setDataSource(srcRunToken.get());
    DBNavigator2->setDataSource(srcRunToken.get());
    dbgIncoming->setDataSource(srcIncoming.get());
    dbNavIncoming->setDataSource(srcIncoming.get());
    dbgSingle->setDataSource(srcReportSingle.get());
    DBNSingle->setDataSource(srcReportSingle.get());
    dbgRepMulti->setDataSource(srcReportMulti.get());
    dbnMulti->setDataSource(srcReportMulti.get());
}

// Connects controls to methods; it has to run before FormCreate, which decides from these handlers
// what may be enabled.
void TfrmScan::connectHandlers()
{
    SpeedButton1->OnClick = ui::handler(this, &TfrmScan::SpeedButton1Click);
    Button2->OnClick = ui::handler(this, &TfrmScan::Button2Click);
    SpeedButton5->OnClick = ui::handler(this, &TfrmScan::SpeedButton5Click);
    BitBtn1->OnClick = ui::handler(this, &TfrmScan::BitBtn1Click);
    btnCheckVal->OnClick = ui::handler(this, &TfrmScan::btnCheckValClick);
    btnseeProb->OnClick = ui::handler(this, &TfrmScan::btnseeProbClick);
    btnCheckToken->OnClick = ui::handler(this, &TfrmScan::btnCheckTokenClick);
    sbConventional->OnClick = ui::handler(this, &TfrmScan::sbConventionalClick);
    sbCustom->OnClick = ui::handler(this, &TfrmScan::sbCustomClick);
    btnRegEditToken->OnClick = ui::handler(this, &TfrmScan::btnRegEditTokenClick);
    btnRevEditToken->OnClick = ui::handler(this, &TfrmScan::btnRevEditTokenClick);
    btnRegEditRunToken->OnClick = ui::handler(this, &TfrmScan::btnRegEditRunTokenClick);
    btnRevEditRunToken->OnClick = ui::handler(this, &TfrmScan::btnRevEditRunTokenClick);
    Button4->OnClick = ui::handler(this, &TfrmScan::Button4Click);
    Button5->OnClick = ui::handler(this, &TfrmScan::Button5Click);
    btnSingleReport->OnClick = ui::handler(this, &TfrmScan::btnMultiReportClick);
    btnMultiReport->OnClick = ui::handler(this, &TfrmScan::btnMultiReportClick);
    btnSelectCarry->OnClick = ui::handler(this, &TfrmScan::btnSelectCarryClick);
    // Both print buttons share one handler, which tells them apart by the tag. The two run buttons
    // below pass themselves instead.
    sbSinglePrint->OnClick = [this] { sbPrintMultiClick(ui::tag(sbSinglePrint)); };
    sbPrintMulti->OnClick = [this] { sbPrintMultiClick(ui::tag(sbPrintMulti)); };
    btnRunSingle->OnClick = [this] { btnRunSingleClick(btnRunSingle); };
    btnRunMulti->OnClick = [this] { btnRunSingleClick(btnRunMulti); };
    // Qt sends this signal also when code moves the current row, so the setCurrentRow call on the
    // library page updates the define buttons too.
    ui::connectGuarded(lbUndefinedTokens, &QListWidget::currentRowChanged, this, &TfrmScan::updateDefineButtons);
    // `activated` is sent for a choice by the user, not for changes made by code. That lets
    // showIncoming clear and refill both boxes without starting a check.
    ui::connectGuarded(cboValCol, &QComboBox::activated, this, &TfrmScan::cboValColChange);
    ui::connectGuarded(cboUnitCol, &QComboBox::activated, this, &TfrmScan::cboUnitColChange);
    ui::connectGuarded(TabbedNotebook1, &QTabWidget::currentChanged, this, &TfrmScan::TabbedNotebook1Change);
    ui::connectGuarded(Timer1, &QTimer::timeout, this, &TfrmScan::Timer1Timer);
    // The grid calls this for its data cells, and the colours follow valueField and tokenField at
    // the time of drawing.
    dbgIncoming->OnDrawDataCell = [this](QPainter& p, const QRect& r, dataset::TField& f, const ui::TGridDrawState& s) {
        dbgIncomingDrawDataCell(p, r, f, s);
    };
    OnShow = ui::handler(this, &TfrmScan::FormShow);
    OnCloseQuery = ui::handler(this, &TfrmScan::FormCloseQuery);
    OnClose = ui::handler(this, &TfrmScan::FormClose);
}

// Sets the starting state, then opens the tables. The program directory and table password are
// read before OpenTables, which uses both.
void TfrmScan::FormCreate()
{
    carryColumns.Clear();
    sysState.Init();
    programDir = settings::programDirectory().toStdString();
    OpenDialog1.Filter = QString::fromLatin1(importFilter);
    OpenDialog1.DefaultExt = QStringLiteral("txt");
    OpenDialog1.InitialDir = q(programDir);
    tablePassword = settings::tablePassword();
    // The incoming table has two passwords of its own: A when its first line gave the titles, B
    // when it did not. openIncoming makes that choice.
    newTablePasswordA = settings::tabularPassword1();
    newTablePasswordB = settings::tabularPassword2();
    // What later parts of the program do stays disabled until they are
    // built; the page change enables what the road allows.
    for (ui::TButton* b :
         std::initializer_list<ui::TButton*>{btnCheckVal, btnseeProb, btnCheckToken, btnSelectCarry, sbCustom,
                                             sbConventional, btnRegEditToken, btnRevEditToken, Button4, Button5,
                                             btnRunSingle, sbSinglePrint, btnSingleReport, btnRegEditRunToken,
                                             btnRevEditRunToken, btnRunMulti, sbPrintMulti, btnMultiReport})
        enableWired(b, b->isEnabled());
    // A report prints once a run of its kind has made it; its options are
    // chosen once the run page opens (Report Options).
    for (ui::TButton* b :
         std::initializer_list<ui::TButton*>{sbSinglePrint, sbPrintMulti, btnSingleReport, btnMultiReport})
        b->setEnabled(false);
    // The single-factor run opens with the status that allows it; the runs
    // with their pages.
    Button4->setEnabled(false);
    Button5->setEnabled(false);
    btnRunSingle->setEnabled(false);
    btnRunMulti->setEnabled(false);
    // Takes pointers to sources that buildTables has already made; the tables behind them are
    // opened only further down, by OpenTables.
    frmCustom = std::make_unique<TfrmCustom>(TCatalogueLookups{srcFrom.get(), srcFactor.get(), tblUnitLookupAbbr.get()},
                                             numberChars(), this);
    frmCustom->OnAccept = [this](const TTokenProperties& p) { acceptTokenProperties(p); };
    frmCustom->hide();
    OpenTables();
    setTokenFieldsReadOnly();
    updateEditButtons();
}

// --- Tables -----------------------------------------------------------------------

void TfrmScan::openAplTab(dataset::TTable& table, xbase::TApollo& apollo, const std::string& dir,
                          const std::string& tag, const std::string& scopeKind)
{
    // The catalogue and token tables share tablePassword. The incoming table does not come through
    // here because its password differs; openIncoming opens it.
    dataset::openAplTab(table, apollo, dir, tag, scopeKind, tablePassword, dataset::TScopePolicy::UnitList);
}

// Opens the catalogue and token tables, or none: on an error those already open are closed before
// the exception goes on. The library keeps its rows, while the run tokens start empty each time.
void TfrmScan::OpenTables()
{
    data::registerCatalogueLayouts();
    data::registerTabularLayouts();
    try {
        // Has to come before the token tables are opened below, as it sees to it that they exist.
        ensureTokenTables(programDir, tablePassword);
        openAplTab(*tblFrom, *aplFrom, programDir, "LONGDESC", "");
        // Limits the unit list to rows whose TARGET is T. The filter is set on the engine beneath
        // the table, so Refresh is needed for the table to show it.
        aplFrom->Query("TARGET = \"T\"");
        tblFrom->Refresh();
        openAplTab(*tblFactor, *aplFactor, programDir, "SCODE", "");
        openAplTab(*tblUnitLookupAbbr, *aplUnitLookUpAbbr, programDir, "CODE", "");
        srcUnitLookUpAbbr->SetEnabled(true);
        // Only the run tokens are remade when damaged. Nothing is lost by that, since their rows
        // are removed right after opening. A damaged library still ends in the outer handler,
        // because its rows are the user's own.
        try {
            openAplTab(*tblRunToken, *aplRunToken, programDir, "TOKEN", "");
        } catch (const xbase::ETableDamaged&) {
            remakeRunTokenTable(programDir, tablePassword);
            openAplTab(*tblRunToken, *aplRunToken, programDir, "TOKEN", "");
        }
        // Zap removes all rows, so tokens from an earlier window do not reach this one. It works
        // beneath the table, hence the Refresh.
        aplRunToken->Zap();
        tblRunToken->Refresh();
        openAplTab(*tblToken, *aplToken, programDir, "TOKEN", "");
    } catch (const xbase::ETableInUse&) {
        // Releases what was opened before the busy table was met, so a failed start does not
        // itself keep files locked.
        Closealltables();
        throw kemto::Exception("The Tabular Conversion is open in another running copy of Conversion Kemto, which "
                               "holds its token tables. Close it there first.");
    } catch (...) {
        Closealltables();
        throw;
    }
}

// Also called after a partial opening, when some of these tables were never opened. The incoming
// table is not in the list; FormClose closes it separately.
void TfrmScan::Closealltables()
{
    for (dataset::TTable* t :
         {tblToken.get(), tblRunToken.get(), tblUnitLookupAbbr.get(), tblFactor.get(), tblFrom.get()})
        t->Close();
}

// New rows are accepted only while tokenCheckRunning is set. At other times an insert, such as one
// begun in the grid, is refused, so the user can edit and delete rows but not add them.
void TfrmScan::tblTokenBeforeInsert(dataset::TTable& table)
{
    if (!tokenCheckRunning)
        dataset::refuseInsert(table);
}

void TfrmScan::tblRunTokenBeforeInsert(dataset::TTable& table) { tblTokenBeforeInsert(table); }

void TfrmScan::tblTokenAfterDelete(dataset::TTable& table)
{
    // A library row deleted leaves the file at once.
    table.Apollo().Pack();
    // Packing removes the deleted row physically and renumbers those after it, so the position
    // held by the table has to be read anew.
    table.Refresh();
}

// --- Showing, activation, hints, markers ------------------------------------------

void TfrmScan::FormShow()
{
    showReportSeparators();
    pnlBoxDec->setCaption(QString(QLatin1Char(settings_.DecimalSymbol)));
    pnlBoxThou->setCaption(QString(QLatin1Char(settings_.ThousandsSeparator)));
    lbMode->setCaption(q(sysState.GetStatusText()));
    pointHintHere();
}

void TfrmScan::showReportSeparators()
{
    // The second argument only says whether there is an encloser; an empty reportEncloser means
    // none. Both run pages show the same caption.
    const QString separators = q(TSeparatorChoice::FromText(reportSeparator, !reportEncloser.empty()).ReportCaption());
    labelBox9->setCaption(separators);
    labelBox10->setCaption(separators);
}

bool TfrmScan::event(QEvent* e)
{
    // An exception must not pass through Qt's event loop, so FormActivate runs guarded. The event
    // still goes to the base class afterwards.
    if (e->type() == QEvent::WindowActivate)
        ui::guarded([this] { FormActivate(); });
    return ui::TForm::event(e);
}

void TfrmScan::FormActivate() { pointHintHere(); }

// The application has one hint receiver for all windows. It is claimed again on show, on
// activation, after a dialog and after an import, since another window may have taken it.
void TfrmScan::pointHintHere()
{
    ui::Application().setOnHint(this, [this] { DisplayHint(); });
}

void TfrmScan::DisplayHint()
{
    // A marker takes precedence: hints that arrive while it shows are dropped, not kept for later.
    if (!marker.markerShowing)
        labelBox1->setCaption(ui::Application().Hint());
}

// `clock`, when set, replaces the real time. Show and Tick both take their time from here, so they
// measure on the same clock.
TStatusMarker::Clock::time_point TfrmScan::now() const { return clock ? clock() : TStatusMarker::Clock::now(); }

// Puts up a maroon message that Timer1Timer takes down again once its time has passed.
void TfrmScan::showMarker(const QString& text)
{
    labelBox1->setCaption(text);
    labelBox1->setFontColor(ui::clMaroon());
    marker.Show(now());
}

void TfrmScan::Timer1Timer()
{
    // The timer ticks once a second, so a marker can stay up to about a second beyond its time.
    // Until Tick returns true nothing is touched, and ordinary hints are left alone.
    if (!marker.Tick(now()))
        return;
    labelBox1->setFontColor(ui::clBlack());
    labelBox1->setCaption(QString());
}

void TfrmScan::setLamp(TLightBulb* lamp, const QColor& colour) { lamp->setBulbColor(colour); }

// --- Leaving -------------------------------------------------------------------------

void TfrmScan::BitBtn1Click()
{
    // Qt keeps override cursors on a stack, so this push needs exactly one pop. closeCursor_
    // records that it is owed: FormClose pays it when the window closes, and the code below pays
    // it when FormCloseQuery refuses.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    closeCursor_ = true;
    if (!close() && closeCursor_) {
        closeCursor_ = false;
        QApplication::restoreOverrideCursor();
    }
}

bool TfrmScan::FormCloseQuery()
{
    // An import, a run or a print in progress is never cut off: the window
    // waits for it.
    return !importing_ && !running_ && !printing_;
}

void TfrmScan::FormClose()
{
    // closed_ lets the steps below run once, even if the window is asked to close again.
    if (closed_)
        return;
    closed_ = true;
    // The OK button's hourglass goes whatever the steps below meet.
    struct Restore {
        bool& pushed;
        ~Restore()
        {
            if (pushed)
                QApplication::restoreOverrideCursor();
            pushed = false;
        }
    } restore{closeCursor_};
    if (frmProb)
        frmProb->close();
    carryColumns.Clear();
    problemList.clear();
    ui::Application().clearOnHint(this);
    // Goes before Closealltables because it looks up units in those tables.
    frmCustom.reset();
    Timer1->stop();
    Closealltables();
    tblIncoming->Close();
    // Comes last, so the main window's tables are opened again only after this window has let go
    // of its own.
    mainTables_.openTables();
}

void TfrmScan::SpeedButton5Click()
{
    const int page = TabbedNotebook1->currentIndex();
    // Qt gives -1 when no page is current; that and an index past the table fall back to the topic
    // of the first page.
    ui::showHelpTopic(pageTopics[page >= 0 && page < 4 ? page : 0]);
}

// --- Status --------------------------------------------------------------------------

void TfrmScan::initializevals()
{
    // Clears the window's own state for new data, but not sysState, which SpeedButton1Click resets
    // next. It also resets the two first-line flags, so the road's answers must be stored after
    // this call.
    carryColumns.Clear();
    dbNavIncoming->setEnabled(false);
    incomingLoaded = false;
    gbCarryOver->setEnabled(false);
    enableWired(btnSelectCarry, false);
    lbCarryCount->setCaption(QStringLiteral("0"));
    lbCarryCount->setFontColor(ui::clGray());
    firstLineIsData = true;
    titlesFromFirstLine = false;
    tokenCheckRunning = false;
    valueField = 0;
    tokenField = 0;
    setLamp(lbVal, ui::clGray());
    setLamp(lbTok, ui::clGray());
}

// Brings lamps and buttons in line with sysState. Each chosen column is in one of three states:
// not checked yet, which starts the check, or checked with a good or a bad result. For example, a
// chosen value column that was checked but is not convertible gives a red lamp and an enabled
// btnCheckVal.
void TfrmScan::pollStatus()
{
    // A check that is due runs as if its button were clicked; while an
    // import holds the window it waits for the next poll.
    auto runCheck = [this](ui::TButton* b) {
        if (!importing_ && b->OnClick)
            b->Click();
    };
    if (sysState.valueColumnSelected) {
        if (!sysState.valuesChecked) {
            runCheck(btnCheckVal);
        } else if (sysState.valuesConvertible) {
            setLamp(lbVal, ui::clGreen());
            btnseeProb->setEnabled(false);
            btnCheckVal->setEnabled(false);
        } else {
            setLamp(lbVal, ui::clRed());
            enableWired(btnCheckVal, true);
            // Offered only while no problem window is open, so a second one cannot be asked for.
            enableWired(btnseeProb, !frmProb);
        }
    }
    if (sysState.tokenColumnSelected) {
        if (!sysState.tokensChecked) {
            runCheck(btnCheckToken);
        } else if (sysState.tokensDefined) {
            setLamp(lbTok, ui::clGreen());
            lbTok->setEnabled(false);
        } else {
            setLamp(lbTok, ui::clYellow());
            lbTok->setEnabled(true);
        }
    }
    lbMode->setCaption(q(sysState.GetStatusText()));
}

void TfrmScan::TabbedNotebook1Change(int newPage)
{
    // A run holds the pages' controls and tables as they are until it ends.
    if (running_)
        return;
    if (frmProb)
        frmProb->close();
    // The problem window was just closed, so the button that opens it is offered again if the
    // values still have problems.
    if (sysState.tableLoaded && sysState.valuesChecked && !sysState.valuesConvertible)
        enableWired(btnseeProb, true);
    // Moves the engine to the first row and lets the table follow. A table that is not open is
    // skipped.
    auto toTop = [](dataset::TTable& t) {
        if (!t.Active())
            return;
        t.Apollo().GoTop();
        t.Refresh();
    };
    const int code = sysState.ComposeStatus();
    switch (newPage) {
    case pageLibrary:
        if (lbUndefinedTokens->count() > 0) {
            enableWired(sbCustom, true);
            enableWired(sbConventional, true);
            Label1->setEnabled(true);
            lbUndefinedTokens->setCurrentRow(0);
        }
        // Called outright because setCurrentRow sends no signal when row 0 is already current, and
        // the list may also be empty.
        updateDefineButtons();
        toTop(*tblToken);
        updateEditButtons();
        break;
    case pageSingle: {
        // The single-factor page opens at status 4, and its run button also needs singleFactorSet.
        // The multi-factor page opens at 1 or 2, so the two are never open for the same status.
        const bool open = code == 4;
        if (open)
            toTop(*tblRunToken);
        enableWired(Button4, open);
        enableWired(Button5, open);
        cbExact->setEnabled(false);
        cbAutomatic->setEnabled(false);
        enableWired(btnRunSingle, open && sysState.singleFactorSet);
        for (QWidget* w : std::initializer_list<QWidget*>{labelBox4, Label14, GroupBox5, GroupBox4, GroupBox3, Label8,
                                                          Label2, Label3, Label7, Label16})
            w->setEnabled(open);
        labelBox4->setFontColor(open ? ui::clBlack() : ui::clGray());
        labelBox9->setEnabled(false);
        if (!open) {
            labelBox9->setFontColor(ui::clGray());
            for (QWidget* w : std::initializer_list<QWidget*>{Label9, Label17})
                w->setEnabled(false);
            btnSingleReport->setEnabled(false);
        }
        break;
    }
    case pageMulti: {
        const bool open = code == 1 || code == 2;
        toTop(*tblRunToken);
        DBGrid3->setEnabled(open);
        for (ui::TButton* b : std::initializer_list<ui::TButton*>{btnMultiReport, btnRunMulti})
            enableWired(b, open);
        multiPageOpen_ = open;
        updateEditButtons();
        for (QWidget* w : std::initializer_list<QWidget*>{DBNavigator2, Label10, Label15, Label18})
            w->setEnabled(open);
        labelBox10->setFontColor(open ? ui::clBlack() : ui::clGray());
        break;
    }
    default: break;
    }
}

// --- Column choices -----------------------------------------------------------------

void TfrmScan::relabelColumns()
{
    if (!tblIncoming->Active())
        return;
    // Field 0 is the record number, so field f takes columnNames_[f - 1]. With three names there
    // are four fields, and f runs over 1, 2 and 3 with the names 0, 1 and 2.
    for (int f = 1; f < tblIncoming->FieldCount() && f <= static_cast<int>(columnNames_.size()); ++f) {
        const std::string label = columnLabel(f, valueField, tokenField, columnNames_[static_cast<size_t>(f - 1)]);
        tblIncoming->Fields(f)->SetDisplayLabel(label);
        // A column is at least as wide as its title; it keeps a width the
        // user gave it.
        const int wanted = std::max(dbgIncoming->columnPixels(static_cast<int>(label.size())),
                                    dbgIncoming->horizontalHeader()->fontMetrics().horizontalAdvance(q(label)) + 12);
        if (dbgIncoming->columnWidth(f) < wanted)
            dbgIncoming->setColumnWidth(f, wanted);
    }
    // The cell colours depend on the chosen columns too, so the cells are redrawn and not just the
    // titles.
    dbgIncoming->viewport()->update();
}

void TfrmScan::cboValColChange()
{
    // The box lists only the columns, so index 0 is field 1 and no choice, -1, gives 0. Choosing
    // the same column again returns early and does not repeat its check.
    const int f = cboValCol->currentIndex() + 1;
    if (f <= 0 || f == valueField)
        return;
    valueField = f;
    if (sysState.valueColumn != f)
        sysState.SetValueColumn(true, f);
    GroupBox1->setEnabled(true);
    gbCarryOver->setEnabled(true);
    enableWired(btnSelectCarry, true);
    lbCarryCount->setFontColor(ui::clBlack());
    relabelColumns();
    labelBox1->setCaption(q(valueChoiceNote(valueField, tokenField)));
    setLamp(lbVal, ui::clYellow());
    // Starts the value check at once if sysState says it is still due.
    pollStatus();
}

void TfrmScan::cboUnitColChange()
{
    // Item 0 is "None Selected", so the index is already the field number: the third column has
    // index 3 here but index 2 in cboValCol. An empty box gives -1, which counts as none.
    const int t = std::max(0, cboUnitCol->currentIndex());
    if (t == tokenField)
        return;
    tokenField = t;
    if (t != 0) {
        sysState.SetTokenColumn(true, t);
        setLamp(lbTok, ui::clYellow());
        enableWired(btnCheckToken, true);
        GroupBox1->setEnabled(true);
    } else {
        sysState.SetTokenColumn(false, 0);
        setLamp(lbTok, ui::clBtnFace());
        btnCheckToken->setEnabled(false);
    }
    relabelColumns();
    pollStatus();
}

void TfrmScan::dbgIncomingDrawDataCell(QPainter& painter, const QRect& rect, dataset::TField& field,
                                       const ui::TGridDrawState& state)
{
    // Selected cells and the record number keep the look the grid gave them. Leaving out field 0
    // also matters because valueField and tokenField are 0 when nothing is chosen and would
    // otherwise match it.
    if (state.selected || field.Index() == 0)
        return;
    const int f = field.Index();
    // The value column is tested first, so a column chosen as both is drawn maroon.
    const QColor text = f == valueField ? ui::clMaroon() : f == tokenField ? ui::clBlue() : ui::clBlack();
    painter.setBrush(ui::clWhite());
    painter.setPen(text);
    ui::TDBGrid::DefaultDrawDataCell(painter, rect, field);
}

void TfrmScan::srcIncomingUpdateData()
{
    // incomingLoaded is false from initializevals until showIncoming has finished, so events from
    // replacing the table are not taken for edits.
    if (!incomingLoaded)
        return;
    // Only a lamp that shows a result goes back to yellow; a gray one has no result to withdraw.
    // pollStatus is not called here, so posting a row does not itself start a check.
    if (lbVal->BulbColor() == ui::clRed() || lbVal->BulbColor() == ui::clGreen())
        setLamp(lbVal, ui::clYellow());
    // The checks are to be done again. Without a value column there is none
    // to choose again, and the record number never becomes one.
    if (valueField > 0) {
        enableWired(btnCheckVal, true);
        sysState.SetValueColumn(true, valueField);
    } else if (tokenField > 0) {
        sysState.SetTokenColumn(true, tokenField);
    }
}

// --- Separators ----------------------------------------------------------------------

void TfrmScan::Button2Click()
{
    if (importing_)
        return;
    TfrmSeparate dialog(this);
    dialog.separatorMode = QStringLiteral("import");
    dialog.choice = TSeparatorChoice::FromText(importSeparator, importLeadingEncloser);
    const int result = dialog.ShowModal();
    pointHintHere();
    if (result != ui::mrOk)
        return;
    // The choice takes effect with the next import; data already loaded is not split again.
    Button2->setText(q(dialog.choice.Caption()));
    // The dialog offers one encloser, so the leading and trailing flags are always set together.
    importLeadingEncloser = importTrailingEncloser = dialog.choice.encloser != TEncloser::None;
    importSeparator = dialog.choice.SeparatorText();
}

// --- The import ----------------------------------------------------------------------

void TfrmScan::SpeedButton1Click()
{
    if (importing_)
        return;
    OpenDialog1.InitialDir = q(programDir);
    if (!OpenDialog1.Execute(this)) {
        lbMode->setCaption(QString::fromLatin1(selectColumnsText));
        return;
    }
    const std::string path = OpenDialog1.FileName.toStdString();
    const TSeparatorChoice separators = TSeparatorChoice::FromText(importSeparator, importLeadingEncloser);
    TImportRoad road(this, path,
                     {programDir,
                      {separators.SeparatorChar(), separators.EncloserChar()},
                      settings_.DecimalSymbol,
                      newTablePasswordA,
                      newTablePasswordB});
    road.showProgress = [this](const QString& text) { Panel1->setCaption(text); };
    road.hintsOff = [this] { ui::Application().clearOnHint(this); };
    road.hintsBack = [this] { pointHintHere(); };
    road.loading = [this](bool on) { dbgIncoming->setVisible(!on); };
    // Declared after the question for the file and before the first caption changes, so a
    // cancelled dialog holds nothing and the saved captions are the old ones.
    ImportRun run(*this);
    lbMode->setCaption(QString::fromLatin1(pleaseWaitText));
    Panel1->setCaption(q(path));
    if (!road.Run())
        return;
    try {
        // The new table takes the old one's place.
        const bool hadIncoming = tblIncoming->Active();
        // The incoming table is open for exclusive use, so it has to be closed before Commit can
        // put the new one in its place.
        tblIncoming->Close();
        try {
            road.Import().Commit();
        } catch (...) {
            // Commit failed, so the old data is shown again. columnNames_ and incomingTitled_ are
            // changed only after Commit, so they still describe the old table and openIncoming
            // picks its password.
            if (hadIncoming)
                openIncoming();
            throw;
        }
        columnNames_ = road.Import().ColumnNames(road.titlesFromFirstLine);
        incomingTitled_ = road.titlesFromFirstLine;

        // The window's state for the new data.
        initializevals();
        // Forgets the columns and checks of the old data before the new table is shown;
        // showIncoming then reports it as loaded.
        sysState.Reset();
        titlesFromFirstLine = road.titlesFromFirstLine;
        firstLineIsData = road.firstLineIsData;
        importedPath = path;
        reportFileName = resultFileName(path);
        reportDir = resultDirectory(path);
        const QString report = QStringLiteral("Report: ") + q(reportDir + reportFileName);
        Label10->setText(report);
        Label17->setText(report);
        try {
            openIncoming();
        } catch (...) {
            // The old table is already replaced, so the boxes must not go on offering its columns
            // when the new one fails to open.
            cboValCol->clear();
            cboUnitCol->clear();
            throw;
        }
        // Called before showIncoming: from here on ImportRun leaves the column boxes, the
        // navigator and both status texts as the new data sets them.
        run.done();
        showIncoming();
        Panel1->setCaption(q(path) + QLatin1Char(' ') + q(numtext::integerText(road.Import().Records()))
                           + QStringLiteral(" records."));
        lbMode->setCaption(QString::fromLatin1(selectColumnsText));
    } catch (const std::exception& e) {
        // `run` still exists here, so the message appears while the controls are held; they come
        // back when the method ends.
        showImportError(e);
    }
}

void TfrmScan::openIncoming()
{
    tblIncoming->DatabaseName = programDir;
    // Must match the password the import used, so incomingTitled_ has to describe the table now on
    // disk before this is called.
    tblIncoming->Password = incomingTitled_ ? newTablePasswordA : newTablePasswordB;
    tblIncoming->Open();
    tblIncoming->First();
}

void TfrmScan::showIncoming()
{
    std::vector<ui::TColumn> columns{{"RECORD_NO", QString(), 11, true, Qt::AlignRight}};
    // These columns start with width 0 and no title; relabelColumns gives them both, which is why
    // it must follow setColumns.
    for (int f = 1; f < tblIncoming->FieldCount(); ++f)
        columns.push_back({tblIncoming->Fields(f)->FieldName(), QString(), 0, false, Qt::AlignLeft});
    dbgIncoming->setColumns(std::move(columns));
    relabelColumns();

    cboValCol->clear();
    cboUnitCol->clear();
    cboUnitCol->addItem(QString::fromLatin1(noneSelected));
    for (const std::string& name : columnNames_) {
        cboValCol->addItem(q(name));
        cboUnitCol->addItem(q(name));
    }
    // No value column is chosen yet, so nothing can be checked until the user picks one. The token
    // box starts at "None Selected", which is a valid choice.
    cboValCol->setCurrentIndex(-1);
    cboUnitCol->setCurrentIndex(0);
    cboValCol->setEnabled(true);
    cboUnitCol->setEnabled(true);
    Label5->setEnabled(true);
    Label6->setEnabled(true);

    // From here on a posted or deleted row counts as an edit and makes the checks due again.
    incomingLoaded = true;
    sysState.SetLoaded(true);
    dbNavIncoming->setEnabled(true);
    btnCheckVal->setEnabled(false);
    btnseeProb->setEnabled(false);
    btnCheckToken->setEnabled(false);
}

void showScanWindow(conversion::TMainTables& mainTables, const conversion::TSettingsMirror& settings, QWidget* parent)
{
    // The constructor opens the tables, so a failure there reaches the caller before any window is
    // shown. The window lives on the stack and is destroyed when ShowModal returns.
    TfrmScan window(mainTables, settings, parent);
    window.ShowModal();
}

} // namespace kemto::tabular
