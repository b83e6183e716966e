#include "conversion/qkmain.h"

#include "conversion/convert.h"
#include "conversion/editfact.h"
#include "conversion/engine/factorsentence.h"
#include "conversion/filter.h"
#include "conversion/internat.h"
#include "conversion/listreports.h"
#include "conversion/popup.h"
#include "conversion/qkabout1.h"
#include "conversion/programpicture.h"
#include "conversion/registry.h"
#include "conversion/rounder.h"
#include "conversion/szctrls.h"
#include "data/layouts/layouts.h"
#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/openapltab.h"
#include "platform/settings/passwords.h"
#include "platform/settings/programdir.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/colors.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/gauge.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/screencursor.h"
#include "platform/ui/tag.h"
#include "platform/xbase/apollo.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace kemto::conversion {

TfrmMain* frmMain = nullptr;

namespace {

constexpr int clientWidth = 366;
constexpr int clientHeight = 415;
constexpr int nameLength = 40;       // unit names handed between windows
constexpr int targLongKeyWidth = 38; // TARGET + LONG under TARGLONG
constexpr int helpTopicMain = 1018;
// The search box's prompt until the user types or clicks into it.
const QString searchPrompt = QStringLiteral("type here");

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// A column of `chars` characters, widened so that its title fits.
int widthFittingTitle(const ui::TDBGrid& grid, int chars, const QString& title)
{
    const int titlePixels = grid.horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12;
    const int perChar = std::max(1, grid.fontMetrics().averageCharWidth());
    return std::max(chars, (titlePixels - 8 + perChar - 1) / perChar);
}

std::string fieldText(const dataset::TTable& t, const char* name) { return t.FieldByName(name)->AsString(); }

} // namespace

// The window's controls that no other window reaches.
struct TfrmMain::Parts {
    QWidget* client = nullptr;
    ui::TPanel* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    ui::TBevel* Bevel1 = nullptr; // the raised frame around the gauge
    ui::TBevel* Bevel2 = nullptr; // the frame around the sentence
    TFormSizer* FormSizer1 = nullptr;

    bool centred = false;
    // The factor row whose text failed its check and whose message has been
    // shown; the message is not shown again until another row has been.
    long refusedUnit = -1;
    long refusedFactor = -1;
    // While the tables are attached again after a conversion, the factor
    // rows passed on the way do not change the sentence.
    bool holdSentence = false;
    // The search text whose seek was refused, while the box still holds it.
    std::optional<QString> refusedSearch;
};

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), p_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Conversion Kemto "));
    // The system menu only: no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    buildTables();
    buildControls();
    buildMenu();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The grids let go of their sources before the sources and tables go.
    if (DBGrid1)
        DBGrid1->setDataSource(nullptr);
    if (DBGrid2)
        DBGrid2->setDataSource(nullptr);
    tblGetSI.reset();
    tblTarg.reset();
    tblQuickMatch.reset();
    tblFrom.reset();
}

// --- Building the window -----------------------------------------------------

void TfrmMain::buildTables()
{
    aeMain = &xbase::TApolloEnv::instance();
    aeMain->DateFormat = xbase::TDateFormat::American;
    aeMain->Deleted = true;

    tblFrom = std::make_unique<dataset::TTable>("tblFrom");
    tblFrom->TableName = "units.dbf";
    tblQuickMatch = std::make_unique<dataset::TTable>("tblQuickMatch");
    tblQuickMatch->TableName = "UNITS.DBF";
    tblTarg = std::make_unique<dataset::TTable>("tblTarg");
    tblTarg->TableName = "factors.dbf";
    tblGetSI = std::make_unique<dataset::TTable>("tblGetSI");
    tblGetSI->TableName = "UNITS.DBF";
    aplFrom = &tblFrom->Apollo();
    aplQuickMatch = &tblQuickMatch->Apollo();
    aplTarg = &tblTarg->Apollo();
    aplGetSI = &tblGetSI->Apollo();

    srcFrom = std::make_unique<dataset::TDataSource>(tblFrom.get());
    srcQuickMatch = std::make_unique<dataset::TDataSource>(tblQuickMatch.get());
    srcQuickMatch->AutoEdit = false;
    srcTarg = std::make_unique<dataset::TDataSource>(tblTarg.get());
    srcTarg->AutoEdit = false;
    srcGetSI = std::make_unique<dataset::TDataSource>(tblGetSI.get());

    tblFrom->BeforeInsert = [](dataset::TTable& t) { dataset::refuseInsert(t); };
    tblTarg->AddCalcField("signif", 'C', 10);
    tblTarg->OnCalcFields = [this](dataset::TTable& t) { tblTargCalcFields(t); };
    tblTarg->SetMasterSource(srcFrom.get());
    tblTarg->SetMasterFields("UCODE");
    tblGetSI->SetMasterSource(srcTarg.get());
    tblGetSI->SetMasterFields("TCODE");
    srcTarg->OnDataChange = [this](dataset::TDataSource&, dataset::TField*) { srcTargDataChange(); };
}

void TfrmMain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    p_->client = client;
    setCentralWidget(client);

    // Each control by its name, its tie flags and its place in the client area.
    auto named = [](QWidget* w, const char* name, int tieFlags, const QRect& place) {
        w->setObjectName(QString::fromLatin1(name));
        ui::setTag(w, tieFlags);
        w->setGeometry(place);
    };

    // The top panel: the program's picture and the filter gauge.
    p_->Panel1 = new ui::TPanel(client);
    named(p_->Panel1, "Panel1", 0, {0, 0, clientWidth, 50});
    p_->Image1 = new QLabel(p_->Panel1);
    p_->Image1->setObjectName(QStringLiteral("Image1"));
    p_->Image1->setGeometry(8, 9, 32, 32);
    p_->Image1->setPixmap(programPicture(32));
    p_->Bevel1 = new ui::TBevel(p_->Panel1);
    p_->Bevel1->setObjectName(QStringLiteral("Bevel1"));
    p_->Bevel1->setStyle(ui::TBevelStyle::bsRaised);
    p_->Bevel1->setGeometry(48, 2, 46, 46);
    ui::TApplication::setHintOf(p_->Bevel1, QStringLiteral("Gauge shows how many units are filtered."));
    Gauge1 = new ui::TGauge(p_->Panel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setKind(ui::TGaugeKind::gkPie);
    Gauge1->setForeColor(ui::clMaroon());
    Gauge1->setBackColor(ui::clGray());
    Gauge1->setGeometry(51, 5, 40, 40);
    ui::TApplication::setHintOf(Gauge1, QStringLiteral("Filter Gauge"));

    btnChangeMultiple = new ui::TButton(QStringLiteral("&more"), client);
    named(btnChangeMultiple, "btnChangeMultiple", 0, {104, 13, 64, 24});
    ui::TApplication::setHintOf(btnChangeMultiple,
                                QStringLiteral("When active shows alternate SI picklist of Convert To units."));
    // Enabled by the sentence for SI targets that offer multiples.
    btnChangeMultiple->setEnabled(false);
    btnChangeMultiple->OnClick = ui::handler(this, &TfrmMain::btnChangeMultipleClick);

    edFindFrom = new ui::TEdit(searchPrompt, client);
    named(edFindFrom, "edFindFrom", tieStretchWidth, {8, 56, 350, 22});
    edFindFrom->setCharCase(ui::TEditCharCase::ecLowerCase);
    edFindFrom->OnKeyUp = [this](int&, Qt::KeyboardModifiers) { edFindFromKeyUp(); };
    edFindFrom->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        if (edFindFrom->text() == searchPrompt)
            edFindFrom->clear();
    };

    DBGrid1 = new ui::TDBGrid(client);
    named(DBGrid1, "DBGrid1", tieStretchWidth, {8, 82, 350, 124});
    DBGrid1->setColumns({{"LONG", QStringLiteral("Convert From"), 42, true, Qt::AlignLeft},
                         {"ABBR", QStringLiteral("Abbrev."), 7, false, Qt::AlignHCenter}});
    DBGrid1->setEditing(true);
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    DBGrid1->setDataSource(srcFrom.get());
    DBGrid1->OnDblClick = [this] { edFindFrom->setText(q(fieldText(*tblFrom, "LONG"))); };

    DBGrid2 = new ui::TDBGrid(client);
    named(DBGrid2, "DBGrid2", tieStretchWidth | tieStretchHeight, {8, 210, 350, 104});
    const QString signifTitle = QStringLiteral("Signif.Dig.");
    DBGrid2->setColumns({{"TARGETUNIT", QStringLiteral("Convert To"), 39, true, Qt::AlignLeft},
                         {"signif", signifTitle, widthFittingTitle(*DBGrid2, 5, signifTitle), true, Qt::AlignLeft}});
    DBGrid2->setEditing(false);
    DBGrid2->setRowSelect(true);
    DBGrid2->setFocusPolicy(Qt::ClickFocus);
    DBGrid2->setDataSource(srcTarg.get());
    DBGrid2->OnDrawDataCell = [this](QPainter& painter, const QRect& rect, dataset::TField& field,
                                     const ui::TGridDrawState& state) {
        // Rows whose target is an SI multiple of another unit show in maroon.
        const bool multiple = fieldText(*tblTarg, "MULTIPLE") == "T";
        QBrush background = painter.brush();
        QColor text = ui::clBlack();
        if (multiple && state.selected) {
            background = ui::clMaroon();
            text = ui::clWhite();
        } else if (multiple) {
            text = ui::clMaroon();
        } else if (state.selected) {
            text = ui::clWhite();
        }
        painter.setBrush(background);
        painter.setPen(text);
        ui::TDBGrid::DefaultDrawDataCell(painter, rect, field);
    };
    DBGrid2->OnDblClick = [this] { btnMultiply->Click(); };
    DBGrid2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            btnMultiply->Click();
        }
    };

    // The sentence: "One" <source> " is equivalent to " <factor> <target>.
    p_->Bevel2 = new ui::TBevel(client);
    named(p_->Bevel2, "Bevel2", tieStretchWidth | tieBottom, {8, 318, 350, 68});
    lbl1 = new QLabel(QStringLiteral("One"), client);
    named(lbl1, "lbl1", tieBottom, {14, 323, 40, 20});
    edFromName = new QLineEdit(client);
    named(edFromName, "edFromName", tieStretchWidth | tieBottom, {56, 322, 296, 20});
    lbl2 = new QLabel(QStringLiteral(" is equivalent to "), client);
    named(lbl2, "lbl2", tieBottom, {10, 343, 110, 20});
    edFactor = new QLineEdit(client);
    named(edFactor, "edFactor", tieStretchWidth | tieBottom, {122, 342, 230, 20});
    edTargname = new QLineEdit(client);
    named(edTargname, "edTargname", tieStretchWidth | tieBottom, {14, 362, 338, 20});
    for (QLineEdit* box : {edFromName, edFactor, edTargname}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }

    btnMultiply = new ui::TButton(QStringLiteral("&Convert"), client);
    named(btnMultiply, "btnMultiply", tieRight | tieBottom, {196, 388, 78, 24});
    ui::TApplication::setHintOf(btnMultiply, QStringLiteral("Multiplies a specific amount using factor to left. "));
    btnMultiply->OnClick = ui::handler(this, &TfrmMain::btnMultiplyClick);

    SpeedButton1 = new ui::TSpeedButton(QStringLiteral("E&xit"), client);
    named(SpeedButton1, "SpeedButton1", tieRight | tieBottom, {280, 388, 78, 24});
    SpeedButton1->OnClick = ui::handler(this, &TfrmMain::SpeedButton1Click);

    client->setMinimumSize(0, 0);
    client->resize(clientWidth, clientHeight);
    // The top panel is aligned to the top: it always spans the client area.
    client->installEventFilter(this);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == p_->client && event->type() == QEvent::Resize)
        p_->Panel1->resize(p_->client->width(), p_->Panel1->height());
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::buildMenu()
{
    QMenuBar* bar = menuBar();
    // The items are found by name; an item whose window is not part of the
    // program yet has no handler and is shown disabled.
    auto item = [this](QMenu* menu, const QString& caption, const char* name, void (TfrmMain::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (handler)
            ui::connectGuarded(a, &QAction::triggered, this, handler);
        else
            a->setEnabled(false);
    };

    QMenu* action = bar->addMenu(QStringLiteral("&Action"));
    action->setObjectName(QStringLiteral("Action1"));
    item(action, QStringLiteral("&Edit and Add Factors"), "Editaddfactors1", &TfrmMain::Editaddfactors1Click);
    item(action, QStringLiteral("&Scientific Multiplier"), "scientificmultiplier1",
         &TfrmMain::scientificmultiplier1Click);
    item(action, QStringLiteral("Ta&bular Conversion"), "ScanandConvert1", &TfrmMain::ScanandConvert1Click);
    // Enabled once the start-up hands the window over.
    findChild<QAction*>(QStringLiteral("ScanandConvert1"))->setEnabled(false);
    action->addSeparator();
    item(action, QStringLiteral("&Exit"), "exit1", &TfrmMain::exit1Click);

    QMenu* print = bar->addMenu(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("Print1"));
    item(print, QStringLiteral("Fac&tors"), "Factors1", &TfrmMain::Factors1Click);
    item(print, QStringLiteral("&Units"), "Units", &TfrmMain::UnitsClick);

    QMenu* settingsMenu = bar->addMenu(QStringLiteral("&Settings"));
    settingsMenu->setObjectName(QStringLiteral("Settings1"));
    item(settingsMenu, QStringLiteral("&Filter"), "Filter2", &TfrmMain::Filter2Click);
    item(settingsMenu, QStringLiteral("&International"), "International1", &TfrmMain::International1Click);

    QAction* expression = bar->addAction(QStringLiteral("Expression!"));
    expression->setObjectName(QStringLiteral("Expression1"));
    expression->setEnabled(false); // until the calculator is given
    ui::connectGuarded(expression, &QAction::triggered, this, &TfrmMain::Expression1Click);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    item(help, QStringLiteral("&Help"), "help2", &TfrmMain::help2Click);
    help->addSeparator();
    item(help, QStringLiteral("&About Conversion Kemto"), "AboutConversionKemto1",
         &TfrmMain::AboutConversionKemto1Click);

    resize(clientWidth, clientHeight + bar->sizeHint().height());
    p_->FormSizer1 = new TFormSizer(this);
    p_->FormSizer1->setObjectName(QStringLiteral("FormSizer1"));
}

// --- Start-up ---------------------------------------------------------------

void TfrmMain::FormCreate()
{
    settings_.WindowsDecimalSymbol = systemDecimalPoint();
    multipleChosen_ = false;
    programDirectory_ = settings::programDirectory();
    tablePassword_ = settings::tablePassword();
    data::registerCatalogueLayouts();
    aplFrom->SysProp(1009, 0);
    openTables();

    const StartupSettings stored = readStartupSettings();
    settings_.setInternationalMode(stored.international);
    settings_.spelledOut = stored.spelledOut;
    settings_.roundingSetting = stored.rounding;
    settings_.accuracySetting = stored.accuracy;
    settings_.formatSetting = stored.format;

    keepUnitFilter(storedUnitFilter(stored.siFilter, s(stored.gcFilter)));
    applyUnitFilter();
}

// --- Tables -------------------------------------------------------------------

void TfrmMain::openAplTab(dataset::TTable& table, xbase::TApollo& apollo, const QString& dir, const QString& tag,
                          const QString& scopeKind)
{
    dataset::openAplTab(table, apollo, s(dir), s(tag), s(scopeKind), tablePassword_, dataset::TScopePolicy::UnitList);
}

void TfrmMain::openTables()
{
    data::registerCatalogueLayouts();
    const QString standard = QStringLiteral("Standard");
    openAplTab(*tblFrom, *aplFrom, programDirectory_, QStringLiteral("TARGLONG"), standard);
    openAplTab(*tblQuickMatch, *aplQuickMatch, programDirectory_, QStringLiteral("TARGLONG"), standard);
    openAplTab(*tblTarg, *aplTarg, programDirectory_, QStringLiteral("SCODE"), QString());
    openAplTab(*tblGetSI, *aplGetSI, programDirectory_, QStringLiteral("CODE"), QString());
}

void TfrmMain::closeTables()
{
    tblFrom->Close();
    tblTarg->Close();
    tblQuickMatch->Close();
    tblGetSI->Close();
}

void TfrmMain::applyUnitFilter() { queryUnitViews(unitFilter_.expression()); }

void TfrmMain::applyUnitFilter(const TUnitFilter& filter)
{
    Gauge1->setProgress(filter.gaugeValue());
    queryUnitViews(filter.expression());
}

void TfrmMain::keepUnitFilter(const TUnitFilter& filter)
{
    unitFilter_ = filter;
    Gauge1->setProgress(filter.gaugeValue());
}

void TfrmMain::queryUnitViews(const std::string& filter)
{
    aplFrom->Query(std::string());
    aplQuickMatch->Query(std::string());
    aplFrom->Query(filter);
    aplQuickMatch->Query(filter);
    tblQuickMatch->Refresh();
    tblFrom->Refresh();
}

// --- Window events ------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (e->spontaneous())
        return;
    if (!p_->centred) {
        ui::centerOnScreen(this);
        p_->centred = true;
        // The search box takes the typing from the start, also on a desktop
        // without a window manager to give the window the keyboard.
        activateWindow();
    }
    mainReady_ = true;
    // A shown window is activated next, which fills the boxes; a desktop
    // without a window manager never activates it, so fill them anyway.
    QTimer::singleShot(0, this, [this] {
        if (!isActiveWindow())
            ui::guarded([this] { FormActivate(); });
    });
}

void TfrmMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        ui::guarded([this] { FormActivate(); });
}

void TfrmMain::FormActivate()
{
    if (!multipleChosen_)
        updateChangedValues(Trigger::activation);
}

void TfrmMain::srcTargDataChange()
{
    multipleChosen_ = false;
    if (p_->holdSentence)
        return;
    // The data set is in the middle of telling its listeners: nothing may
    // leave this handler but through the guard.
    ui::guarded([this] { updateChangedValues(Trigger::dataChange); });
}

void TfrmMain::tblTargCalcFields(dataset::TTable& table)
{
    const std::string signif = table.FieldByName("SIGNIFICAN")->AsString();
    table.FieldByName("signif")->SetAsString(signif == "E" ? std::string("Exact") : signif);
}

// --- The sentence under the grids ---------------------------------------------

void TfrmMain::updateChangedValues() { updateChangedValues(Trigger::call); }

void TfrmMain::updateChangedValues(Trigger trigger)
{
    if (!mainReady_)
        return;
    if (!tblTarg->Active() || tblTarg->IsEmpty()) {
        // No factor row (an empty unit list): no sentence and nothing to
        // convert.
        lbl1->setText(QStringLiteral("One"));
        lbl2->setText(QStringLiteral(" is equivalent to "));
        edFromName->clear();
        edFactor->clear();
        edTargname->clear();
        btnChangeMultiple->setEnabled(false);
        btnMultiply->setEnabled(false);
        p_->refusedUnit = p_->refusedFactor = -1;
        return;
    }

    FactorRow row;
    row.fromLong = fieldText(*tblFrom, "LONG");
    row.fromSingular = fieldText(*tblFrom, "SINGULAR");
    row.targetUnit = fieldText(*tblTarg, "TARGETUNIT");
    row.factor = fieldText(*tblTarg, "FACTOR");
    row.power = tblTarg->FieldByName("POWER")->AsInteger();
    row.signif = fieldText(*tblTarg, "SIGNIFICAN");
    row.recType = fieldText(*tblTarg, "RECTYPE");

    {
        ScopedValue exact(aeMain->Exact, true);
        bool offersMultiples = false;
        if (tblGetSI->FieldByName("BASENUM")->AsInteger() < 100 && tblGetSI->FieldByName("SI")->AsBoolean()) {
            offersMultiples = true;
            targetBase_.targBaseNum = static_cast<int>(tblGetSI->FieldByName("BASENUM")->AsInteger());
            targetBase_.targBaseName = q(fieldText(*tblGetSI, "BASENAME"));
            targetBase_.targBaseChar = q(fieldText(*tblGetSI, "BASECHAR"));
        }
        btnChangeMultiple->setEnabled(false);
        offersMultiples_ = offersMultiples;
    }

    const Sentence sentence = buildSentence(row, settings_.DecimalSymbol, settings_.ThousandsSeparator);
    if (sentence.kind == SentenceKind::invalid) {
        // The boxes and the conversion handed on stay as they were. The
        // message shows once per bad row, so the activation that follows
        // its box does not bring it back.
        const long unit = tblFrom->RecNo();
        const long factor = tblTarg->RecNo();
        const bool shown = p_->refusedUnit == unit && p_->refusedFactor == factor;
        p_->refusedUnit = unit;
        p_->refusedFactor = factor;
        if (!shown || trigger == Trigger::call)
            ui::ShowMessage(QStringLiteral("tried to convert invalid number: ") + q(sentence.reducedFactor));
        throw EAbort();
    }
    p_->refusedUnit = p_->refusedFactor = -1;

    // Only a row that passed its check becomes the conversion Convert hands
    // on, so the target never goes with another row's factor.
    current_.fromLong = q(row.fromLong).left(nameLength);
    current_.fromSingular = q(row.fromSingular).left(nameLength);
    current_.targName = q(row.targetUnit).left(nameLength);
    current_.targPower = static_cast<int>(row.power);
    current_.signif = q(row.signif);
    current_.kindCode = q(sentence.kindCode);
    if (sentence.factorText)
        current_.factorText = q(*sentence.factorText);
    btnMultiply->setEnabled(true);
    // A temperature or angle conversion would ignore a multiple's power.
    btnChangeMultiple->setEnabled(offersMultiples_ && current_.kindCode == QLatin1String("rg"));

    if (sentence.lbl1)
        lbl1->setText(q(*sentence.lbl1));
    if (sentence.lbl2)
        lbl2->setText(q(*sentence.lbl2));
    edFactor->setText(q(sentence.edFactor));
    edFromName->setText(q(sentence.edFromName));
    edTargname->setText(q(sentence.edTargname));
    for (QLineEdit* box : {edFromName, edFactor, edTargname})
        box->setCursorPosition(0);
}

// --- Quick match ----------------------------------------------------------------

void TfrmMain::edFindFromKeyUp()
{
    // The prompt is nothing the user typed: the release of a key that left
    // it alone (the C of Alt+C for Convert) keeps the unit shown.
    if (edFindFrom->text() == searchPrompt)
        return;
    const QString typed = edFindFrom->text().trimmed();
    // A text the seek refused (a character no unit name can hold) stays
    // refused until it changes: the key that closed the message box, or an
    // arrow key, neither seeks nor tells it again.
    if (p_->refusedSearch && *p_->refusedSearch == typed)
        return;
    p_->refusedSearch.reset();
    const long shown = aplFrom->RecNo();
    try {
        aplFrom->GoTop();
        if (!typed.isEmpty()) {
            const std::string key = s((QStringLiteral("T") + typed).left(targLongKeyWidth));
            ScopedValue soft(aeMain->SoftSeek, true);
            aplFrom->Seek(key);
        }
    } catch (...) {
        // The unit list and the engine under it stay on the unit shown.
        aplFrom->Go(shown);
        p_->refusedSearch = typed;
        throw;
    }
    tblFrom->Refresh();
}

// --- Convert --------------------------------------------------------------------

void TfrmMain::btnMultiplyClick()
{
    TfrmConvert* dialog = convertDialog_;
    if (!dialog || !btnMultiply->isEnabled())
        return;
    if (!chain_.chainActive())
        chain_.getLastAnswer({});

    // The target counts as found only when it is a Convert-From unit that
    // the unit-list filter lets through (tblQuickMatch carries both).
    bool found = false;
    {
        ScopedValue exact(aeMain->Exact, true);
        const QString key =
            (QStringLiteral("T") + current_.targName).leftJustified(targLongKeyWidth, QLatin1Char(' '), true);
        found = aplQuickMatch->Seek(s(key));
    }
    tblQuickMatch->Refresh();

    TConversionHandOver handOver;
    handOver.fromName = current_.fromLong;
    handOver.toName = current_.targName;
    handOver.kind = current_.kindCode;
    handOver.singular = current_.fromSingular;
    handOver.lastAnswer = q(chain_.lastAnswer());
    handOver.signif = current_.signif;
    handOver.factor = current_.factorText;
    handOver.power = current_.targPower;
    handOver.found = found;
    dialog->startConversion(handOver);

    const long unitRecord = tblFrom->RecNo();
    const long factorRecord = tblTarg->RecNo();
    const bool multiple = multipleChosen_;
    tblFrom->DisableControls();
    tblTarg->DisableControls();
    tblQuickMatch->DisableControls();
    DBGrid2->setEnabled(false);
    Finally attachAgain([this, unitRecord, factorRecord, multiple] {
        DBGrid2->setEnabled(true);
        // Attaching the unit list again makes the factor list follow it
        // afresh, at its first row; unless a chain moved on to another unit,
        // the factor just converted stays the current one, and the sentence
        // is worked out once, for the row that ends up current.
        p_->holdSentence = true;
        {
            Finally release([this] { p_->holdSentence = false; });
            tblFrom->EnableControls();
            tblTarg->EnableControls();
            tblQuickMatch->EnableControls();
            if (tblFrom->RecNo() == unitRecord && tblTarg->RecNo() != factorRecord) {
                aplTarg->Go(factorRecord);
                tblTarg->Refresh();
            }
        }
        // The factor row converted stays current, and so does an SI
        // multiple chosen for it, as the boxes still show it.
        if (multiple && tblFrom->RecNo() == unitRecord && tblTarg->RecNo() == factorRecord)
            multipleChosen_ = true;
        else
            ui::guarded([this] { updateChangedValues(Trigger::dataChange); });
        // The dialog is left through Chain or Return: either way the search
        // box takes the focus with its text selected.
        edFindFrom->setFocus();
        edFindFrom->selectAll();
    });
    dialog->ShowModal();
}

std::string TfrmMain::chainSeek(const std::string& targetName)
{
    tblFrom->DisableControls();
    tblTarg->DisableControls();
    {
        Finally attachAgain([this] {
            tblFrom->EnableControls();
            tblTarg->EnableControls();
        });
        aplFrom->Seek("T" + targetName);
        tblFrom->Refresh();
    }
    const std::string found = fieldText(*tblFrom, "LONG");
    edFindFrom->setText(q(found));
    return found;
}

// --- Buttons and menu commands ----------------------------------------------------

void TfrmMain::SpeedButton1Click()
{
    try {
        writeExitSettings(settings_);
    } catch (const settings::ESettingsNotSaved& e) {
        // Leaving stays the user's choice when the settings cannot be kept.
        if (ui::MessageDlg(QString::fromStdString(e.what())
                               + QStringLiteral("\n\nLeave the program without saving the settings?"),
                           ui::TMsgDlgType::mtWarning, ui::mbYesNo)
            != ui::mrYes)
            return;
    }
    close();
}

void TfrmMain::exit1Click() { close(); }

void TfrmMain::Filter2Click()
{
    mainReady_ = false;
    {
        Finally ready([this] { mainReady_ = true; });
        QPointer<TfrmFilter> dialog = new TfrmFilter(*this, this);
        dialog->ShowModal();
    }
    tblFrom->Refresh();
}

void TfrmMain::International1Click()
{
    QPointer<TfrmSetInternational> dialog = new TfrmSetInternational(settings_, this);
    dialog->ShowModal();
    updateChangedValues();
}

void TfrmMain::help2Click() { ui::showHelpTopic(helpTopicMain); }

// --- The other subsystems' windows ------------------------------------------------

void TfrmMain::setSubsystemWindows(TSubsystemWindows windows)
{
    windows_ = std::move(windows);
    if (auto* item = findChild<QAction*>(QStringLiteral("ScanandConvert1")))
        item->setEnabled(static_cast<bool>(windows_.tabular));
    if (auto* item = findChild<QAction*>(QStringLiteral("Expression1")))
        item->setEnabled(static_cast<bool>(windows_.expression));
}

void TfrmMain::ScanandConvert1Click()
{
    if (!windows_.tabular)
        return;
    // The sentence under the grids stays as it is while the tables go.
    mainReady_ = false;
    closeTables();
    hide();
    try {
        windows_.tabular(*this, settings_, this);
    } catch (...) {
        // Not made: the tables come back here.
        if (!tblFrom->Active())
            openTables();
        show();
        throw;
    }
    show();
}

// The calculator, over this window, in the program directory with the
// program's decimal character.
void TfrmMain::Expression1Click()
{
    if (windows_.expression)
        windows_.expression(this, s(programDirectory_), settings_.DecimalSymbol);
}

void TfrmMain::AboutConversionKemto1Click()
{
    // The About window frees itself when it closes.
    QPointer<TfrmAbout> about = new TfrmAbout(this);
    about->ShowModal();
}

// --- The SI multiple chooser, the Scientific Multiplier, the factor editor
// and the printed lists ----------------------------------------------------------

void TfrmMain::btnChangeMultipleClick()
{
    if (!btnChangeMultiple->isEnabled() || !tblTarg->Active() || tblTarg->IsEmpty())
        return;
    TfrmPop pop(this);
    pop.exactFactor = current_.signif == QLatin1String("E");
    pop.factorPower = static_cast<int>(tblTarg->FieldByName("POWER")->AsInteger());
    pop.chosenPower = pop.factorPower;
    pop.panelChosen = false;
    pop.factorText = current_.factorText;
    pop.singularName = edFromName->text();
    pop.Panel3->setCaption(QStringLiteral("   Original Conversion: One ") + edFromName->text()
                           + QStringLiteral(" is equivalent to ") + edFactor->text() + QStringLiteral(" ")
                           + edTargname->text());
    pop.SetBaseUnit(targetBase_.targBaseNum, targetBase_.targBaseName, targetBase_.targBaseChar);
    const bool confirmed = pop.ShowModal() == QDialog::Accepted;
    if (const auto& c = pop.choice()) {
        current_.targPower = c->targPower;
        current_.targName = c->targName;
        edFactor->setText(c->edFactor);
        edTargname->setText(c->edTargname);
        for (QLineEdit* box : {edFactor, edTargname})
            box->setCursorPosition(0);
        multipleChosen_ = true;
    } else if (confirmed && multipleChosen_ && pop.panelChosen && pop.chosenPower == targetBase_.targBaseNum) {
        // The target unit itself, confirmed after a multiple: the row's own
        // conversion comes back.
        multipleChosen_ = false;
        updateChangedValues(Trigger::call);
    }
}

void TfrmMain::scientificmultiplier1Click()
{
    TfrmRounder rounder(settings_, this);
    rounder.ShowModal();
}

void TfrmMain::Editaddfactors1Click()
{
    // The boxes under the grids rest from here on: the factor list follows
    // the unit list as it closes.
    mainReady_ = false;
    aplFrom->Query(std::string());
    tblFrom->Close();
    tblTarg->Close();
    aplQuickMatch->Query(std::string());
    tblQuickMatch->Close();
    tblGetSI->Close();
    hide();
    ui::setScreenCursor(ui::TCursor::crHourGlass);
    {
        // The tables and the window come back whatever the editor did: its
        // OK gives the tables back with the unit-list filter, and a failure
        // gives them back here.
        Finally back([this] {
            ui::setScreenCursor(ui::TCursor::crDefault);
            if (!tblFrom->Active())
                ui::guarded([this] {
                    openTables();
                    applyUnitFilter();
                });
            show();
        });
        QPointer<TfrmEditFactors> editor = new TfrmEditFactors(*this, settings_, this);
        repaint();
        editor->ShowModal();
        ui::setScreenCursor(ui::TCursor::crHourGlass);
    }
}

void TfrmMain::printList(int kind)
{
    // The boxes under the grids rest while the Printing dialog is up; a
    // question answered with Cancel leaves them as they were.
    bool printing = false;
    Finally restore([this, &printing] {
        if (printing)
            mainReady_ = true;
        ui::setScreenCursor(ui::TCursor::crDefault);
    });
    printCatalogueList(this, kind, programDirectory_, tablePassword_, [this, &printing] {
        printing = true;
        mainReady_ = false;
    });
}

void TfrmMain::Factors1Click() { printList(lkFactors); }

void TfrmMain::UnitsClick() { printList(lkUnits); }

} // namespace kemto::conversion
