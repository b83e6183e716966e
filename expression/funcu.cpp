/*
 * Builds and runs a modal calculator window that takes a formula, a value and uncertainty per
 * variable, and optional covariances, and shows the result with a report. Define Variables parses
 * the formula into engine and writes one row per variable to the varlist table, which the grid
 * edits. Calculate reads those rows back, passes them with engine and Equation1 to RunCalculation,
 * and fills the boxes and the report from the outcome. Covariances live in a table of their own
 * and in engine, and reach engine through the TCovarianceSink methods. The enabled state of
 * BtnCalculate doubles as the mark that the formula shown is the one defined, so editing the
 * formula means defining it again before calculating. The demonstration drives the same handlers
 * as the user does.
 */
#include "expression/funcu.h"

#include "data/layouts/calculator.h"
#include "expression/aboutexpkemto.h"
#include "expression/calctables.h"
#include "expression/engine/calcreport.h"
#include "expression/engine/numbertext.h"
#include "expression/engine/unceval.h"
#include "platform/dataset/dataset.h"
#include "platform/core/numtext.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/edit.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/printing.h"

#include <QComboBox>
#include <QHeaderView>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace kemto::expression {

namespace {

// Size of the area below the menu bar; the constructor adds the menu's height to get the window's
// client size.
constexpr int clientWidth = 632;
constexpr int clientHeight = 434;
constexpr int topicWindow = 1062;
constexpr int topicEntry = 1065;

// Both directions convert through UTF-8, so std::string text in this window is UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// Names, places and returns the widget in one expression, so that buildControls can assign the
// result directly. A hint is optional; one that is given turns up in PnlBoxHint through
// DisplayHint.
template <class W>
W* placed(W* w, const char* name, int x, int y, int width, int height, const char* hint = nullptr)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    if (hint)
        ui::TApplication::setHintOf(w, QString::fromUtf8(hint));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y, int width, const QFont& font = QFont())
{
    auto* l = placed(new QLabel(QString::fromUtf8(text), parent), name, x, y, width, 16);
    l->setFont(font);
    return l;
}

QFont arialBold(int size)
{
    QFont f(QStringLiteral("Arial"), size);
    f.setBold(true);
    return f;
}

// A column of `chars` characters, widened so that its title fits.
int charsFittingTitle(const ui::TDBGrid& grid, int chars, const QString& title)
{
    // Measures with the header's font, which may differ from the font of the cells used for
    // perChar below.
    const int titlePixels = grid.horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12;
    // At least 1, because the next line divides by it.
    const int perChar = std::max(1, grid.fontMetrics().averageCharWidth());
    // Adding perChar - 1 rounds the division up. With a title 120 pixels wide and 7 pixels per
    // character, titlePixels is 132 and (132 - 8 + 6) / 7 gives 18, so a request for 15 characters
    // becomes 18; a request for 20 stays 20.
    return std::max(chars, (titlePixels - 8 + perChar - 1) / perChar);
}

void warn(const QString& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }

// A result box shows its number from the first digit on: a number wider
// than the box is cut at its end, never at its start.
void showResult(QLineEdit* box, const std::string& text)
{
    box->setText(q(text));
    // setText leaves the cursor at the end of the text, and a line edit scrolls to keep its cursor
    // in view; going back to position 0 brings the first digits back.
    box->setCursorPosition(0);
}

// The demonstration's values, row by row in the order of the variables.
struct DemoRow {
    // Only for the reader of the table: btnDemoClick fills the rows by position and does not
    // compare this name.
    const char* name;
    long double value, standardUncertainty;
};
// Holds seven distinct variables: a, b, c, f, t, y and zz. sin, log, ln and sinh are functions and
// get no row. A change of variables here needs the matching change in kDemoRows.
constexpr const char* kDemoFormula = "a*b/c^sin(f)-zz+log(y)*ln(sinh(t))";
constexpr DemoRow kDemoRows[] = {
    {"a", 45.6L, 0.01L}, {"b", -32.06L, 0.1L},        {"c", 866, 1.4L}, {"f", 1.2L, 0.0234L},
    {"t", 98, 3.06L},    {"y", 2.340655L, 1.233E-5L}, {"zz", 4.89L, 1},
};
struct DemoCovariance {
    const char* var1;
    const char* var2;
    // Both names must be variables of kDemoFormula, since AddCovariance joins them into the key
    // that engine receives.
    long double covariance;
};
constexpr DemoCovariance kDemoCovariances[] = {{"a", "f", 0.245L}, {"a", "zz", -0.9L}};

} // namespace

// Tables come first, then the two calculating objects, then the controls, because buildControls
// attaches the grid to DataSourceVarlist. The menu is built last, as it moves the client widget
// that buildControls creates. TableVarlist is only created here; openVarlist opens it when it is
// first needed.
TFuncForm::TFuncForm(const TCalculatorSettings& settings, QWidget* parent) : TForm(parent), settings_(settings)
{
    setObjectName(QStringLiteral("FuncForm"));
    setWindowTitle(QStringLiteral("Expression Kemto"));
    setBorderStyle(ui::TBorderStyle::bsSingle);
    setBorderIcons(0);
    setScreenCenter(true);

    // FormCreate: the tables first, so that a missing PCENT.DBF makes no window.
    prepareCalculatorTables(settings_.dataDir);
    pcenttab = std::make_unique<dataset::TTable>("pcenttab");
    setCalculatorTable(*pcenttab, settings_.dataDir, data::kPcentTable);
    // Set before Open, so that the table is opened for reading only; the window just looks
    // coverage factors up in it.
    pcenttab->ReadOnly = true;
    pcenttab->Open();

    TableVarlist = std::make_unique<dataset::TTable>("TableVarlist");
    // Holds a plain pointer to TableVarlist. The member order in the class matters: members are
    // destroyed in reverse, so the data source goes before the table it points to.
    DataSourceVarlist = std::make_unique<dataset::TDataSource>(TableVarlist.get());
    // Define Variables owns the rows: the user adds and deletes none.
    TableVarlist->BeforeInsert = [this](dataset::TTable& t) {
        // The grid and the code share one table object, so the flag tells them apart: an Append
        // from BtnEnterEquationClick passes, while an insert begun in the grid is refused.
        if (!DefiningVariables)
            dataset::refuseInsert(t);
    };
    // No flag is consulted here, so a row delete is refused at all times. Define Variables removes
    // the old rows with Zap instead.
    TableVarlist->BeforeDelete = [](dataset::TTable&) { throw EAbort(); };

    Equation1 = std::make_unique<expr::TEquation>();
    // Trigonometric functions in the formula take their arguments in radians, so sin(f) with f =
    // 1.2 means 1.2 radians.
    Equation1->SetAngleUnits(expr::Radians);
    Equation1->SetDecimalChar(settings_.decimalChar);
    engine = std::make_unique<expr::TUncEval>();
    // Must match the character given to Equation1 and to the grid's number columns, or the same
    // text would be read as different numbers in different places.
    engine->SetDecimalChar(settings_.decimalChar);
    engine->SetWarningHandler(
        [](const std::string& text) { ui::MessageDlg(q(text), ui::TMsgDlgType::mtWarning, ui::mbYes); });

    buildControls();
    buildMenu();
    // The client widget keeps its fixed 632 by 434; the menu's height is added on top so that the
    // bottom panel is not pushed out of view.
    setClientSize(clientWidth, clientHeight + MainMenu1->sizeHint().height());
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
}

TFuncForm::~TFuncForm()
{
    // The grid is a child widget and is destroyed by the QWidget base, after the members of this
    // class are gone. Detaching it first keeps it from reaching a data source that no longer
    // exists.
    DBGridVarlist->setDataSource(nullptr);
    TableVarlist->Close();
    pcenttab->Close();
}

void TFuncForm::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    const int menuHeight = 0; // the client area starts below the menu (moved in buildMenu)
    client->setGeometry(0, menuHeight, clientWidth, clientHeight);

    // Left half: the formula and its variables.
    Label5 = label(client, "Label5", "Expression Entry", 9, 8, 200, arialBold(10));
    SpeedButton1 = placed(new ui::TSpeedButton(QStringLiteral("?"), client), "SpeedButton1", 281, 5, 24, 22);
    SpeedButton1->OnClick = ui::handler(this, &TFuncForm::SpeedButton1Click);
    EditEquation = placed(new ui::TEdit(QStringLiteral("Enter expression here"), client), "EditEquation", 9, 30, 296,
                          22);
    EditEquation->OnChange = ui::handler(this, &TFuncForm::EditEquationChange);
    BtnEnterEquation = placed(new ui::TButton(QStringLiteral("Define Variables"), client), "BtnEnterEquation", 9, 58,
                              130, 25, "Test expression and show variables");
    BtnEnterEquation->OnClick = ui::handler(this, &TFuncForm::BtnEnterEquationClick);
    Label6 = label(client, "Label6", "Variables", 9, 90, 120, arialBold(8));
    DBGridVarlist = placed(new ui::TDBGrid(client), "DBGridVarlist", 9, 107, 296, 150,
                           "zero uncertainty means variable is exact");
    DBGridVarlist->setEditing(true);
    ui::TColumn name{"VARNAME", QStringLiteral("Variable"), 8, true};
    // VALUE and UNC use the window's decimal character. The last column asks for 15 characters but
    // grows when its long title needs more.
    DBGridVarlist->setColumns(
        {name, numberColumn("VALUE", QStringLiteral("Value"), 13, settings_.decimalChar),
         numberColumn("UNC", QStringLiteral("Standard Uncertainty"),
                      charsFittingTitle(*DBGridVarlist, 15, QStringLiteral("Standard Uncertainty")),
                      settings_.decimalChar)});
    DBGridVarlist->setDataSource(DataSourceVarlist.get());
    Button5 = placed(new ui::TButton(QStringLiteral("Enter Covariance"), client), "Button5", 9, 263, 130, 25,
                     "Go to covariance screen");
    Button5->OnClick = ui::handler(this, &TFuncForm::Button5Click);
    BtnCalculate = placed(new ui::TButton(QStringLiteral("Calculate"), client), "BtnCalculate", 175, 263, 130, 25,
                          "Calculate the expression");
    BtnCalculate->OnClick = ui::handler(this, &TFuncForm::BtnCalculateClick);
    // Stays disabled until BtnEnterEquationClick has parsed a formula, since before that neither
    // engine nor the table has anything to calculate with.
    BtnCalculate->setEnabled(false);
    Label3 = label(client, "Label3", "Covariances", 9, 287, 120, arialBold(8));
    MemoCoVar = placed(new QPlainTextEdit(client), "MemoCoVar", 9, 303, 296, 94);
    MemoCoVar->setReadOnly(true);
    MemoCoVar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Bevel1 = placed(new ui::TBevel(client), "Bevel1", 311, 1, 2, 398);
    Bevel1->setShape(ui::TBevelShape::bsLeftLine);

    // Right half: the results and the report.
    Label4 = label(client, "Label4", "Result", 320, 8, 120, arialBold(10));
    Label1 = label(client, "Label1", "Function Value:", 320, 33, 120);
    EditFunctionValue = placed(new QLineEdit(client), "EditFunctionValue", 470, 30, 154, 22, "Result of calculation");
    Label2 = label(client, "Label2", "Standard Uncertainty:", 320, 58, 146);
    EditStdUnc = placed(new QLineEdit(client), "EditStdUnc", 470, 55, 154, 22);
    for (QLineEdit* box : {EditFunctionValue, EditStdUnc})
        box->setReadOnly(true);
    Label9 = label(client, "Label9", "Confidence", 320, 83, 120);
    percentDesiredCombo = placed(new QComboBox(client), "percentDesiredCombo", 470, 80, 84, 22,
                                 "Confidence level desired");
    // Items are added in the order of kCoverageLevels, so the combo's current index is also the
    // index of the level; levelIndex relies on that.
    for (const data::CoverageLevel& level : data::kCoverageLevels)
        percentDesiredCombo->addItem(q(std::string(level.text)));
    percentDesiredCombo->setCurrentIndex(3); // "95.45%"
    // Connected after the items and the first choice are set, so filling the combo does not call
    // percentDesiredComboChange while the later boxes are still null.
    ui::connectGuarded(percentDesiredCombo, &QComboBox::currentIndexChanged, this,
                       &TFuncForm::percentDesiredComboChange);
    Label12 = label(client, "Label12", "Report", 562, 83, 40);
    pcentcheck = placed(new ui::TCheckBox(QString(), client), "pcentcheck", 606, 82, 20, 20,
                        "Check to include in report");
    pcentcheck->setChecked(true);
    Label8 = label(client, "Label8", "Coverage Factor:", 320, 108, 124);
    Label10 = label(client, "Label10", "k=", 448, 108, 20);
    editFactor = placed(new QLineEdit(client), "editFactor", 470, 105, 84, 22,
                        "As the number of variables increase, k becomes less");
    Label11 = label(client, "Label11", "k x Std. Uncertainty", 320, 133, 126);
    Label13 = label(client, "Label13", "+ -", 448, 133, 20);
    editcovfac = placed(new QLineEdit(client), "editcovfac", 470, 130, 154, 22, "Upper and lower range around result");
    for (QLineEdit* box : {editFactor, editcovfac})
        box->setReadOnly(true);
    MemoDerOut = placed(new QPlainTextEdit(client), "MemoDerOut", 320, 158, 304, 239);
    MemoDerOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoDerOut->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The report's columns line up at tab stops ten average characters
    // apart: "Variable" and two tabs reach the column of the values.
    MemoDerOut->setTabStopDistance(10 * MemoDerOut->fontMetrics().averageCharWidth());

    // The bottom panel: hints, Demo, Help and OK.
    Panel1 = placed(new ui::TPanel(client), "Panel1", 0, 401, clientWidth, 33);
    PnlBoxHint = placed(new ui::TPanel(Panel1), "PnlBoxHint", 4, 5, 372, 23);
    PnlBoxHint->setBevelOuter(ui::TBevelCut::bvLowered);
    PnlBoxHint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    btnDemo = placed(new ui::TButton(QStringLiteral("&Demo"), Panel1), "btnDemo", 384, 4, 78, 25);
    btnDemo->OnClick = ui::handler(this, &TFuncForm::btnDemoClick);
    BitBtn2 = placed(new ui::TBitBtn(QStringLiteral("&Help"), Panel1), "BitBtn2", 466, 4, 78, 25);
    BitBtn2->OnClick = ui::handler(this, &TFuncForm::Help1Click);
    BitBtn1 = placed(new ui::TBitBtn(QStringLiteral("OK"), Panel1), "BitBtn1", 548, 4, 78, 25);
    BitBtn1->OnClick = ui::handler(this, &TFuncForm::BitBtn1Click);

    // Beyond the right edge, as the window was laid out: the same action as
    // the menu's "Print!".
    Button4 = placed(new ui::TButton(QStringLiteral("Print"), client), "Button4", 635, 263, 60, 25);
    Button4->OnClick = ui::handler(this, &TFuncForm::Print1Click);

    // Each call places the second widget right after the first, so the calls must form a chain:
    // formula, Define Variables, grid, covariance, Calculate, level, report check box, report.
    setTabOrder(EditEquation, BtnEnterEquation);
    setTabOrder(BtnEnterEquation, DBGridVarlist);
    setTabOrder(DBGridVarlist, Button5);
    setTabOrder(Button5, BtnCalculate);
    setTabOrder(BtnCalculate, percentDesiredCombo);
    setTabOrder(percentDesiredCombo, pcentcheck);
    setTabOrder(pcentcheck, MemoDerOut);
}

void TFuncForm::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Works for the menu bar and for a drop-down alike, since both are widgets that take actions.
    // The action belongs to that menu, and its handler is connected through connectGuarded like
    // the combo's.
    auto item = [this](QWidget* menu, const char* caption, const char* name, void (TFuncForm::*handler)()) {
        auto* a = new QAction(QString::fromLatin1(caption), menu);
        a->setObjectName(QString::fromLatin1(name));
        menu->addAction(a);
        ui::connectGuarded(a, &QAction::triggered, this, handler);
        return a;
    };
    Exit1 = item(MainMenu1, "Exit", "Exit1", &TFuncForm::Exit1Click);
    Print1 = item(MainMenu1, "Print!", "Print1", &TFuncForm::Print1Click);
    QMenu* about1 = MainMenu1->addMenu(QStringLiteral("Help"));
    about1->setObjectName(QStringLiteral("About1"));
    Help1 = item(about1, "Help", "Help1", &TFuncForm::Help1Click);
    Demo1 = item(about1, "Demo", "Demo1", &TFuncForm::btnDemoClick);
    About2 = item(about1, "About", "About2", &TFuncForm::About2Click);

    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, clientWidth, menuHeight);
    // Finds the widget by the name buildControls gave it and shifts it below the menu bar.
    // buildControls must have run, or findChild returns null here.
    findChild<QWidget*>(QStringLiteral("client"), Qt::FindDirectChildrenOnly)->move(0, menuHeight);
}

void showCalculator(QWidget* parent, const TCalculatorSettings& settings)
{
    // QPointer turns null if the window is destroyed while its modal loop runs, and deleting null
    // does nothing, so the window cannot be freed twice.
    QPointer<TFuncForm> funcForm = new TFuncForm(settings, parent);
    funcForm->ShowModal();
    delete funcForm;
}

// --- The window's life ------------------------------------------------------

void TFuncForm::FormShow()
{
    // The hint handler captures this window, so FormCloseQuery has to take it away again when the
    // window closes.
    ui::Application().setOnHint(this, [this] { DisplayHint(); });
    EditEquation->setFocus();
    EditEquation->selectAll();
}

void TFuncForm::FormCloseQuery() { ui::Application().clearOnHint(this); }

void TFuncForm::FormClose()
{
    FormCloseQuery();
    // Takes over a cell still being typed in, so that closing does not drop it.
    DBGridVarlist->CommitEditor();
}

void TFuncForm::DisplayHint() { PnlBoxHint->setCaption(ui::Application().Hint()); }

// The values and covariances belong to the formula last defined. Disabling Calculate forces a new
// Define Variables, and Button5Click reads the same state to decide whether stored covariances
// still apply.
void TFuncForm::EditEquationChange() { BtnCalculate->setEnabled(false); }

// Empties the four figures together with the stored uncertainty, so that a later change of the
// confidence level has nothing to work from. The report is left alone.
void TFuncForm::clearResults()
{
    for (QLineEdit* box : {EditFunctionValue, EditStdUnc, editFactor, editcovfac})
        box->clear();
    lastStdUnc_.reset();
}

// The names come in slot order, not in the order they appear in the formula. That order becomes
// the row order of the grid, and kDemoRows depends on it.
std::vector<std::string> TFuncForm::variableNames() const
{
    std::vector<std::string> names;
    for (int slot = 0; slot < expr::kVariableSlots; ++slot)
        if (engine->IsVariable(expr::SlotName(slot)))
            names.push_back(expr::SlotName(slot));
    return names;
}

std::vector<expr::CoverageTableRow> TFuncForm::coverageRows() { return readCoverageRows(*pcenttab); }

std::size_t TFuncForm::levelIndex() const
{
    const int i = percentDesiredCombo->currentIndex();
    // A combo with no selection reports -1, which would turn into a huge index when made unsigned;
    // the first level is used instead.
    return i >= 0 ? static_cast<std::size_t>(i) : 0;
}

// Puts the table into a known state whether or not it was open: the cell editor is committed
// first, then the table is closed, pointed at its file and reopened. Callers must have posted any
// row they want kept, and must position the table themselves.
void TFuncForm::openVarlist()
{
    DBGridVarlist->CommitEditor();
    TableVarlist->Close();
    setCalculatorTable(*TableVarlist, settings_.dataDir, data::kVarlistTable);
    // Zap in Define Variables needs the table for itself alone, and this has to be set while the
    // table is closed.
    TableVarlist->Exclusive = true;
    TableVarlist->Open();
}

// --- Define Variables ---------------------------------------------------------

void TFuncForm::BtnEnterEquationClick()
{
    // Runs before the formula is parsed, so the stored and the loaded covariances are dropped even
    // when the formula is then refused.
    emptyCovariances(settings_.dataDir);
    ClearCovariances();

    // A formula the engine refuses (a character it does not know, a number
    // it cannot read, more than it takes) is told in the window's own box.
    bool parsed = false;
    try {
        parsed = engine->Parse(s(EditEquation->text()));
    } catch (const Exception&) {
        parsed = false;
    }
    if (!parsed) {
        warn(QStringLiteral("Invalid Expression."));
        // The user has already been told, so this only ends the action. It also passes through
        // btnDemoClick, which stops the demonstration at that step.
        throw EAbort();
    }
    engine->SetText(s(EditEquation->text()));
    BtnCalculate->setEnabled(true);
    // The results belong to the formula before.
    clearResults();

    // Opens the BeforeInsert gate for the Append calls below. Both ways out set it back to false;
    // left at true, it would let the user add rows in the grid.
    DefiningVariables = true;
    try {
        openVarlist();
        TableVarlist->Apollo().Zap();
        TableVarlist->Refresh();
        // Each variable starts at value 0 with uncertainty 0, and a zero uncertainty means exact,
        // so a row the user skips counts as an exact zero.
        for (const std::string& n : variableNames()) {
            TableVarlist->Append();
            TableVarlist->FieldByName("VARNAME")->SetAsString(n);
            TableVarlist->FieldByName("VALUE")->SetAsFloat(0);
            TableVarlist->FieldByName("UNC")->SetAsFloat(0);
            TableVarlist->Post();
        }
        TableVarlist->First();
    } catch (...) {
        DefiningVariables = false;
        throw;
    }
    DefiningVariables = false;
}

// --- Calculate ----------------------------------------------------------------

void TFuncForm::BtnCalculateClick()
{
    // A value typed and not yet entered counts.
    DBGridVarlist->CommitEditor();
    // CommitEditor hands over the cell, while Post stores the row. A row left in edit must be
    // stored before openVarlist closes the table. The demonstration depends on this for its last
    // row, zz.
    if (TableVarlist->Active()
        && (TableVarlist->State() == dataset::TDataSetState::dsEdit
            || TableVarlist->State() == dataset::TDataSetState::dsInsert))
        TableVarlist->Post();
    openVarlist();

    std::vector<expr::VariableRow> rows;
    // Moves the table's own cursor, which the grid shares, so the grid is put back on its first
    // row after the loop.
    for (TableVarlist->First(); !TableVarlist->Eof(); TableVarlist->Next())
        rows.push_back({TableVarlist->FieldByName("VARNAME")->AsString(), TableVarlist->FieldByName("VALUE")->AsFloat(),
                        TableVarlist->FieldByName("UNC")->AsFloat()});
    TableVarlist->First();

    const std::vector<expr::CoverageTableRow> table = coverageRows();
    // Holds a pointer to the local table, which must therefore outlive the call to RunCalculation
    // below. With the check box off, the level is still passed along, but marked as not wanted.
    expr::CoverageChoice coverage{pcentcheck->Checked(), &table, levelIndex(), s(percentDesiredCombo->currentText())};
    const expr::CalculationOutcome out = expr::RunCalculation(*engine, *Equation1, rows, coverage,
                                                              settings_.decimalChar);

    // The report is replaced before the outcome is checked, so after a failed calculation it shows
    // whatever lines RunCalculation returned.
    MemoDerOut->clear();
    QStringList lines;
    for (const std::string& line : out.lines)
        lines << q(line);
    MemoDerOut->setPlainText(lines.join(QLatin1Char('\n')));
    MemoDerOut->moveCursor(QTextCursor::Start);
    MemoDerOut->verticalScrollBar()->setValue(0);

    using Kind = expr::CalculationOutcome::Kind;
    // A failure clears the boxes before the message appears, and the thrown EAbort skips the code
    // below that fills them. The message depends on the kind; only the last case shows the text
    // carried by the outcome.
    if (out.kind != Kind::Done) {
        // No box keeps a figure of an earlier calculation.
        clearResults();
        if (out.kind == Kind::EvaluationFailed)
            warn(QStringLiteral("Divide By Zero Error: Please Check Variables"));
        else if (out.kind == Kind::FormulaRefused)
            warn(QStringLiteral("Invalid Expression."));
        else
            warn(QStringLiteral("The standard uncertainty cannot be calculated:\n") + q(out.message));
        throw EAbort();
    }
    const char dec = settings_.decimalChar;
    showResult(EditFunctionValue, expr::GeneralNumberText(out.value, dec));
    showResult(EditStdUnc, expr::GeneralNumberText(out.standardUncertainty, dec));
    // Keeps the number itself rather than reading it back from EditStdUnc, whose text may have
    // been rounded.
    lastStdUnc_ = out.standardUncertainty;
    // k and range are optional values, and range is read on the strength of k alone: an outcome
    // that sets k must set range too.
    if (out.k) {
        // k is shown with two decimals, so 2.3478 appears as 2.35. The range box below takes its
        // own figure from the outcome and is not worked out from this text.
        showResult(editFactor, numtext::fixedText(*out.k, 2, dec));
        showResult(editcovfac, expr::GeneralNumberText(*out.range, dec));
    } else {
        // No coverage factor for this calculation (no degrees of freedom, or
        // not asked for): none from an earlier one either.
        editFactor->clear();
        editcovfac->clear();
    }
}

// Works out k and the range again for the newly chosen level without another calculation, and
// leaves the report as it was. With a stored uncertainty of 0.5 and k = 2.2, the range becomes
// 1.1.
void TFuncForm::percentDesiredComboChange()
{
    const int nu = expr::DegreesOfFreedom(engine->VariableCount());
    // Leaves the boxes untouched when there is no finished calculation or no degrees of freedom to
    // look up. The check on lastStdUnc_ must stay ahead of its use below, since reading an empty
    // optional is undefined.
    if (!lastStdUnc_ || EditStdUnc->text().isEmpty() || nu <= 0)
        return;
    const long double k = expr::CoverageFactor(coverageRows(), nu, levelIndex());
    const char dec = settings_.decimalChar;
    showResult(editFactor, expr::GeneralNumberText(k, dec));
    showResult(editcovfac, expr::GeneralNumberText(k * *lastStdUnc_, dec));
}

// --- Covariances --------------------------------------------------------------

int TFuncForm::VariableCount() const { return engine->VariableCount(); }

// Clears the matrix in engine and the list on screen together, so the two keep showing the same
// covariances. The table on disk is not touched; emptyCovariances does that.
void TFuncForm::ClearCovariances()
{
    for (auto& row : engine->covariance)
        row.fill(0);
    MemoCoVar->clear();
}

void TFuncForm::AddCovariance(const std::string& var1, const std::string& var2, long double covariance)
{
    // The two names are joined into one key without a separator, so a and zz become "azz".
    engine->SetCovariance(var1 + var2, covariance);
    MemoCoVar->appendPlainText(
        q(var1 + " and " + var2 + " are covariant by: " + expr::GeneralNumberText(covariance, settings_.decimalChar)));
}

void TFuncForm::Button5Click()
{
    // A cell still being edited is taken over before the dialog gets the focus.
    DBGridVarlist->CommitEditor();
    // Covariances entered for the formula defined carry over; for any other
    // they start afresh.
    if (!BtnCalculate->isEnabled())
        emptyCovariances(settings_.dataDir);
    // The dialog gets this window as its TCovarianceSink, along with the names engine currently
    // knows, which are those of the last formula parsed.
    QPointer<TfrmCovEntry> dialog = new TfrmCovEntry(settings_.dataDir, variableNames(), *this, settings_.decimalChar,
                                                     this);
    // Set only around ShowModal, so covarianceDialog returns null whenever no dialog is shown. It
    // must be reset before the delete, or it would point at a freed object.
    covEntry_ = dialog;
    dialog->ShowModal();
    covEntry_ = nullptr;
    delete dialog;
}

// Carries the rows stored on disk over to engine and the list, with this window as the sink. It
// uses a table object of its own and closes it again, so the caller must have closed its own one
// first.
void TFuncForm::applyStoredCovariances()
{
    dataset::TTable covdat("wwTable1");
    setCalculatorTable(covdat, settings_.dataDir, data::kCovdatTable);
    covdat.Open();
    passCovariances(covdat, *this);
    covdat.Close();
}

// --- Closing, printing, help --------------------------------------------------

void TFuncForm::BitBtn1Click()
{
    // Done before the modal result is set, while the window is still running.
    emptyCovariances(settings_.dataDir);
    setModalResult(ui::mrOk);
}

void TFuncForm::Exit1Click() { setModalResult(ui::mrCancel); }

void TFuncForm::Print1Click()
{
    // Without a printer the report goes into a PDF file of its own, and the
    // user is told where.
    ui::tellPrintTarget(ui::printTextLines(MemoDerOut->toPlainText().split(QLatin1Char('\n')), MemoDerOut->font(),
                                           QStringLiteral("Expression Kemto")));
}

void TFuncForm::Help1Click() { ui::showHelpTopic(topicWindow); }

void TFuncForm::SpeedButton1Click() { ui::showHelpTopic(topicEntry); }

void TFuncForm::About2Click()
{
    QPointer<TfrmAboutExpKemto> about = new TfrmAboutExpKemto(this);
    about->ShowModal();
    delete about;
}

// --- The demonstration ----------------------------------------------------------

void TFuncForm::demoBox(const char* text, QWidget* anchor)
{
    // Beside the part of the window it talks of; centred where the window
    // system places windows itself and a position means nothing.
    const bool placeable = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Takes the top left corner of the anchor in screen coordinates. Bevel1 is the divider, so its
    // boxes open over the right half and leave the formula and grid in view; the last box uses
    // MemoCoVar and leaves the report in view.
    const QPoint at = anchor->mapToGlobal(QPoint(0, 0));
    if (placeable)
        ui::MessageDlgPos(QString::fromUtf8(text), ui::TMsgDlgType::mtInformation, ui::mbOK, 0, at.x(), at.y());
    else
        ui::MessageDlg(QString::fromUtf8(text), ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TFuncForm::btnDemoClick()
{
    demoBox("First enter an expression.", Bevel1);
    // Replaces whatever formula the user had typed. The Define Variables call that follows also
    // discards the earlier variable rows and stored covariances.
    EditEquation->setText(QString::fromLatin1(kDemoFormula));
    demoBox("Then click the \"Define Variables\" button. EK checks\nyour formula syntax and displays the variables.",
            Bevel1);
    BtnEnterEquationClick();
    demoBox("Then enter values and their standard uncertainties.", Bevel1);

    openVarlist();
    TableVarlist->First();
    // Row n of this table goes into row n of the grid, so the first row gives a = 45.6 with 0.01
    // and the seventh gives zz = 4.89 with 1.
    for (const DemoRow& row : kDemoRows) {
        TableVarlist->Edit();
        setNumberField(*TableVarlist->FieldByName("VALUE"), row.value);
        setNumberField(*TableVarlist->FieldByName("UNC"), row.standardUncertainty);
        // Compares addresses to recognise the seventh and last entry. Moving on stores the row
        // just edited; the last one is stored by BtnCalculateClick.
        if (&row != &kDemoRows[std::size(kDemoRows) - 1])
            TableVarlist->Next(); // the last row stays in edit
    }

    demoBox(
        "Entering a standard uncertainty of zero indicates an exact value.\nIf any variables are covariant, then "
        "click the \"Enter Covariance\" \nbutton and enter covariances between variables. \nNegative values are OK.",
        Bevel1);
    // Stored like any others, so Enter Covariance shows them and Done keeps them.
    {
        dataset::TTable covdat("wwTable1");
        setCalculatorTable(covdat, settings_.dataDir, data::kCovdatTable);
        covdat.Open();
        // The table is empty at this point, because BtnEnterEquationClick emptied it above, so it
        // ends up with just these two pairs.
        for (const DemoCovariance& c : kDemoCovariances) {
            covdat.Append();
            covdat.FieldByName("VAR1")->SetAsString(c.var1);
            covdat.FieldByName("VAR2")->SetAsString(c.var2);
            setNumberField(*covdat.FieldByName("COV"), c.covariance);
            covdat.Post();
        }
        // Closed before applyStoredCovariances opens the same file through another table object.
        covdat.Close();
    }
    applyStoredCovariances();

    demoBox("Then click the \"Calculate\" button", Bevel1);
    // Runs the user's own handler, so the report comes from the rows and covariances stored above
    // and not from the constants directly.
    BtnCalculateClick();
    demoBox("You may print this report by selecting the\n\"Print\" menu item after closing this box.", MemoCoVar);
}

} // namespace kemto::expression
