/*
 * Builds the window's controls in code, at fixed pixel positions: a notebook of four pages above a
 * bottom strip. buildControls makes the notebook first, works out the height its pages will have,
 * and hands that height to the four page builders, which stretch their grids to fill it. The small
 * helpers create, name and place one control each; Qt parents own the results, and the members
 * keep plain pointers to them. No signal is connected and no data is attached here, so
 * buildControls has to run before any code that uses those members.
 */
#include "tabular/scancontrols.h"

#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/colors.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/navigator.h"
#include "platform/ui/panels.h"
#include "platform/ui/tag.h"
#include "tabular/litebulb.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace kemto::tabular {

using ui::named;
using ui::TNavigateBtn;

namespace {

constexpr int bottomHeight = 36;
// The pages are a little narrower than the window. Grids and report areas take this full width, so
// a change here moves their right edges together.
constexpr int pageWidth = TScanControls::clientWidth - 6;

// The parent owns the label, and x and y count from the parent's corner, not the window's. The
// same holds for the other helpers below.
QLabel* label(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h = 18)
{
    auto* l = named(new QLabel(QString::fromUtf8(caption), parent), name);
    l->setGeometry(x, y, w, h);
    return l;
}

// A framed panel that shows a value, lowered, with an empty caption.
ui::TPanel* box(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& hint = QString())
{
    auto* p = named(new ui::TPanel(parent), name, hint);
    p->setBevelOuter(ui::TBevelCut::bvLowered);
    p->setGeometry(x, y, w, h);
    return p;
}

// B may be any button class that is built from a caption and a parent. The concrete type is
// returned, so the result fits the member without a cast.
template <class B>
B* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h,
          const char* hint = nullptr, int tagValue = 0)
{
    auto* b = named(new B(QString::fromUtf8(caption), parent), name, hint ? QString::fromUtf8(hint) : QString());
    b->setGeometry(x, y, w, h);
    // A tag of 0 means none was asked for, and the button's tag is then left untouched.
    if (tagValue)
        ui::setTag(b, tagValue);
    return b;
}

// Only the buttons listed in shown are visible, so the list decides what a user can do to the
// table from here. The height is fixed at 24, which reportArea's arithmetic relies on.
ui::TDBNavigator* navigator(QWidget* parent, const char* name, std::initializer_list<TNavigateBtn> shown, int x, int y,
                            int w)
{
    auto* n = named(new ui::TDBNavigator(parent), name);
    n->setVisibleButtons(shown);
    n->setGeometry(x, y, w, 24);
    return n;
}

// A run page's report: its grid from `top` to the navigator at the page's
// foot, and behind the grid the label a run shows while it hides the grid.
struct ReportArea {
    // These are plain pointers for handing three controls back at once; the page they were created
    // on owns them.
    QLabel* wait;
    ui::TDBGrid* grid;
    ui::TDBNavigator* navigator;
};
ReportArea reportArea(QWidget* p, int top, int height, const char* labelName, const char* gridName,
                      const char* navigatorName);

ui::TDBGrid* grid(QWidget* parent, const char* name, int x, int y, int w, int h, const char* hint = nullptr)
{
    auto* g = named(new ui::TDBGrid(parent), name, hint ? QString::fromUtf8(hint) : QString());
    g->setGeometry(x, y, w, h);
    return g;
}

QGroupBox* group(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h,
                 const char* hint = nullptr)
{
    auto* g = named(new QGroupBox(QString::fromUtf8(caption), parent), name,
                    hint ? QString::fromUtf8(hint) : QString());
    g->setGeometry(x, y, w, h);
    return g;
}

ReportArea reportArea(QWidget* p, int top, int height, const char* labelName, const char* gridName,
                      const char* navigatorName)
{
    // The strip at the foot is 26 high: a gap of 2 and the navigator's 24. With height 400 and top
    // 206 the grid is 168 high and ends at 374, and the navigator runs from 376 to 400.
    constexpr int navHeight = 26;
    // The label gets the same rectangle as the grid and is created before it. Qt stacks later
    // siblings on top, so the grid covers the label until it is hidden.
    QLabel* wait = label(p, labelName, "Please wait while Conversion Kemto processes.", 0, top, pageWidth,
                         height - top - navHeight);
    wait->setAlignment(Qt::AlignCenter);
    // Members of a braced list are evaluated from left to right, so the grid is created before the
    // navigator, which also puts it earlier in the default tab order.
    return {wait, grid(p, gridName, 0, top, pageWidth, height - top - navHeight),
            navigator(p, navigatorName,
                      {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast}, 0,
                      height - navHeight + 2, 200)};
}

} // namespace

void TScanControls::buildControls(ui::TForm* form)
{
    TabbedNotebook1 = named(new QTabWidget(form), "TabbedNotebook1");
    const int notebookHeight = clientHeight - bottomHeight;
    TabbedNotebook1->setGeometry(0, 0, clientWidth, notebookHeight);
    // The font is copied, changed and set back, which keeps the style's own size. It must be set
    // before the page height is worked out below, because the tab bar's height depends on it.
    QFont tabFont = TabbedNotebook1->tabBar()->font();
    tabFont.setFamily(QStringLiteral("MS Sans Serif"));
    tabFont.setBold(false);
    TabbedNotebook1->tabBar()->setFont(tabFont);
    TabbedNotebook1->setUsesScrollButtons(false);
    QWidget* pages[4];
    const char* const captions[] = {"M&ain", "&Library", "Run - &Single Factor", "Run - &MultiFactor"};
    const char* const names[] = {"pageMain", "pageLibrary", "pageSingle", "pageMulti"};
    for (int i = 0; i < 4; ++i) {
        // The page starts without a parent; addTab takes it over and makes the notebook its owner.
        // The order of the two arrays fixes the page numbers: 0 main, 1 library, 2 single factor,
        // 3 multifactor.
        pages[i] = named(new QWidget, names[i]);
        TabbedNotebook1->addTab(pages[i], QString::fromUtf8(captions[i]));
    }
    // The pages fill the notebook below its tabs, inside its frame.
    const int frame = TabbedNotebook1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, TabbedNotebook1);
    // The height is calculated instead of read from a page, as the pages need not have their final
    // size before the window is shown. With a notebook of 400, tabs of 24 and a frame of 2, it is
    // 400 - 24 - 4 - 2 = 370. The tabs must already be added, or the tab bar's size hint would be
    // wrong.
    const int pageHeight = notebookHeight - TabbedNotebook1->tabBar()->sizeHint().height() - 2 * frame - 2;
    buildMainPage(pages[0], pageHeight);
    buildLibraryPage(pages[1], pageHeight);
    buildSinglePage(pages[2], pageHeight);
    buildMultiPage(pages[3], pageHeight);

    // The strip begins exactly where the notebook ends, so the two together fill the client
    // height.
    Panel3 = named(new ui::TPanel(form), "Panel3");
    Panel3->setGeometry(0, notebookHeight, clientWidth, bottomHeight);
    // The box ends at x 412, just before the Help button at 418. The token check writes its result
    // here, and wrapping lets a longer text use a second line.
    labelBox1 = box(Panel3, "labelBox1", 4, 3, 408, bottomHeight - 6);
    labelBox1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labelBox1->setWordWrap(true);
    SpeedButton5 = button<ui::TSpeedButton>(Panel3, "SpeedButton5", "&Help", 418, 4, 84, bottomHeight - 8);
    BitBtn1 = button<ui::TBitBtn>(Panel3, "BitBtn1", "&OK", 506, 4, 84, bottomHeight - 8);
}

void TScanControls::buildMainPage(QWidget* p, int height)
{
    SpeedButton1 = button<ui::TSpeedButton>(p, "SpeedButton1", "&Import", 6, 6, 84, 26,
                                            "Import with field separators. Click Help if ?");
    // The caption agrees with the window's starting values: a comma as separator and no enclosers.
    Button2 = button<ui::TButton>(p, "Button2", "Comma , None", 96, 6, 140, 26,
                                  "Change field separators for incoming data.");

    Label5 = label(p, "Label5", "Values", 6, 38, 60);
    cboValCol = named(new QComboBox(p), "cboValCol", QStringLiteral("Select a value column. Required."));
    cboValCol->setGeometry(6, 56, 140, 24);
    Label6 = label(p, "Label6", "Tokens", 152, 38, 60);
    cboUnitCol = named(new QComboBox(p), "cboUnitCol", QStringLiteral("Select a Tokens column. Optional."));
    cboUnitCol->setGeometry(152, 56, 140, 24);
    // Both boxes start disabled, as there are no columns to choose from before an import. Up to
    // nine entries show without scrolling.
    for (QComboBox* c : {cboValCol, cboUnitCol}) {
        c->setMaxVisibleItems(9);
        c->setEnabled(false);
    }
    Label5->setBuddy(cboValCol);
    Label6->setBuddy(cboUnitCol);

    // The controls inside are placed relative to the group's own corner, so moving the group
    // carries its buttons and lamps along.
    GroupBox1 = group(p, "GroupBox1", "Check Out", 300, 2, 136, 102);
    btnCheckVal = button<ui::TButton>(GroupBox1, "btnCheckVal", "&Values", 8, 20, 92, 24,
                                      "Check out numbers in value column for conversion.");
    btnseeProb = button<ui::TButton>(GroupBox1, "btnseeProb", "&Fix Values", 8, 46, 92, 24,
                                     "Display list of bad values.");
    btnCheckToken = button<ui::TButton>(GroupBox1, "btnCheckToken", "&Tokens", 8, 72, 92, 24,
                                        "Check out tokens in token column.");
    // The checks have nothing to work on yet; pollStatus later sets these buttons from the run
    // state.
    for (ui::TButton* b : {btnCheckVal, btnseeProb, btnCheckToken})
        b->setEnabled(false);
    lbVal = named(new TLightBulb(GroupBox1), "lbVal", QStringLiteral("When yellow or red, values must be checked."));
    lbVal->setGeometry(110, 24, 15, 15);
    lbTok = named(new TLightBulb(GroupBox1), "lbTok",
                  QStringLiteral("If red or yellow - tokens not checked or unassigned."));
    lbTok->setGeometry(110, 77, 15, 14);
    // In the button-face colour a lamp gives no verdict. Red, yellow and green come later through
    // setLamp.
    for (TLightBulb* b : {lbVal, lbTok})
        b->setBulbColor(ui::clBtnFace());

    lbMode = box(p, "lbMode", 442, 6, 140, 98);
    lbMode->setWordWrap(true);
    // The longest status (tokens not all defined) takes seven lines.
    QFont status = p->font();
    status.setPointSize(7);
    status.setBold(false);
    lbMode->setFont(status);

    gbCarryOver = group(p, "gbCarryOver", "Carryover Columns", 6, 84, 190, 52,
                        "Select columns of your data to be reported as-is.");
    btnSelectCarry = button<ui::TButton>(gbCarryOver, "btnSelectCarry", "Select", 8, 22, 72, 24);
    lbCarryCount = box(gbCarryOver, "lbCarryCount", 88, 23, 40, 22);
    // Disabling the group disables its children as well, so the Select button needs no call of its
    // own. Enabling the group later brings it back.
    gbCarryOver->setEnabled(false);

    QFont big = p->font();
    big.setFamily(QStringLiteral("MS Sans Serif"));
    big.setPointSize(14);
    big.setBold(true);
    Label22 = label(p, "Label22", "Decimal:", 202, 89, 68);
    pnlBoxDec = box(p, "pnlBoxDec", 268, 82, 28, 28, QStringLiteral("Convert from amount must use this as decimal"));
    Label23 = label(p, "Label23", "Thousands:", 202, 117, 68);
    // The box starts at 110, where the decimal box above ends (82 + 28), so the two touch without
    // overlapping.
    pnlBoxThou = box(p, "pnlBoxThou", 268, 110, 28, 28, QStringLiteral("Ingnored if in convert from amount"));
    for (ui::TPanel* b : {pnlBoxDec, pnlBoxThou})
        b->setFont(big);

    // Unlike the other navigators, this one offers both Insert and Delete, so rows of the incoming
    // data can be added and removed here. It starts disabled, as no table is open yet.
    dbNavIncoming = navigator(p, "dbNavIncoming",
                              {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast,
                               TNavigateBtn::nbInsert, TNavigateBtn::nbDelete},
                              300, 110, 282);
    dbNavIncoming->setEnabled(false);

    // These two numbers divide the page below the controls. With a height of 370 the grid runs
    // from 142 to 348 and Panel1 fills the last 22 pixels. The label and the grid must use the
    // same sums to cover one another.
    const int gridTop = 142, panelHeight = 22;
    // Created before the grid and in the same place, so it is seen only while the grid is hidden.
    Label21 = label(p, "Label21", "Your data will appear here.", 0, gridTop, pageWidth, height - gridTop - panelHeight);
    Label21->setAlignment(Qt::AlignCenter);
    dbgIncoming = grid(p, "dbgIncoming", 0, gridTop, pageWidth, height - gridTop - panelHeight);
    // This is the one grid switched to editing here; the others keep their default.
    dbgIncoming->setEditing(true);
    Panel1 = named(new ui::TPanel(p), "Panel1");
    Panel1->setBevelOuter(ui::TBevelCut::bvLowered);
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel1->setGeometry(0, height - panelHeight, pageWidth, panelHeight);
}

void TScanControls::buildLibraryPage(QWidget* p, int height)
{
    Label1 = label(p, "Label1", "Main Page Tokens not in Library", 6, 6, 230);
    // The token check fills this list. An item's text is for display, and the token itself is
    // stored beside it, so code should not take the token from the text.
    lbUndefinedTokens = named(new QListWidget(p), "lbUndefinedTokens",
                              QStringLiteral("All tokens not in Library show up here."));
    lbUndefinedTokens->setGeometry(6, 26, 230, 116);
    sbCustom = button<ui::TSpeedButton>(p, "sbCustom", "&Custom Conversion", 246, 30, 170, 28,
                                        "Create custom properties for token. Add to library.");
    sbConventional = button<ui::TSpeedButton>(p, "sbConventional", "&Use QK Database", 246, 64, 170, 28,
                                              "Add selected token to Library. Get properties from QK database.");
    // Both start off because they need a selected token; updateDefineButtons turns them on once
    // the current line holds one.
    for (ui::TButton* b : {static_cast<ui::TButton*>(sbCustom), static_cast<ui::TButton*>(sbConventional)})
        b->setEnabled(false);
    Label1->setEnabled(false);
    // This button and the next act on the current row of the library grid below, not on the list
    // above. updateEditButtons enables them only when the library is open and has rows.
    btnRegEditToken = button<ui::TSpeedButton>(p, "btnRegEditToken", "&Edit Token", 246, 114, 120, 26,
                                               "Edit properties of selected token below.");
    btnRevEditToken = button<ui::TSpeedButton>(p, "btnRevEditToken", "&Reverse Custom", 372, 114, 140, 26,
                                               "Change the \"custom\" status of the token selected below.");
    Label13 = label(p, "Label13", "Token Library", 6, 150, 200);
    // There is no Insert button: the library takes new rows only while tokenCheckRunning is set,
    // which happens during a token check or a write from the dialog.
    DBNavigator1 = navigator(p, "DBNavigator1",
                             {TNavigateBtn::nbFirst, TNavigateBtn::nbLast, TNavigateBtn::nbDelete,
                              TNavigateBtn::nbCancel},
                             406, 146, 176);
    // The grid takes whatever height is left under the navigator, down to the foot of the page.
    DBGrid2 = grid(p, "DBGrid2", 0, 174, pageWidth, height - 174,
                   "Library of assigned tokens. Cols resizable-drag title.");
}

void TScanControls::buildSinglePage(QWidget* p, int height)
{
    GroupBox3 = group(p, "GroupBox3", "Single conversion", 4, 2, 402, 198,
                      "Select the rules for converting the column.");
    Button4 = button<ui::TButton>(GroupBox3, "Button4", "Q&Kemto", 8, 20, 84, 26,
                                  "Select convert values from QK data.");
    Button5 = button<ui::TButton>(GroupBox3, "Button5", "Cust&om", 98, 20, 84, 26,
                                  "Create custom data for this conversion.");

    GroupBox4 = group(GroupBox3, "GroupBox4", "Convert", 8, 50, 386, 86);
    Label2 = label(GroupBox4, "Label2", "From:", 6, 20, 44);
    // writeSingleFactor fills the boxes of this group when the dialog is accepted: names in 2 and
    // 3, short names in 11 and 12, factor and power in 6 and 7, significance in 8. The numbers do
    // not follow the layout, so check that method before moving or renaming a box.
    labelBox2 = box(GroupBox4, "labelBox2", 52, 18, 210, 20);
    labelBox11 = box(GroupBox4, "labelBox11", 266, 18, 112, 20);
    Label3 = label(GroupBox4, "Label3", "To:", 6, 42, 44);
    labelBox3 = box(GroupBox4, "labelBox3", 52, 40, 210, 20);
    labelBox12 = box(GroupBox4, "labelBox12", 266, 40, 112, 20);
    Label7 = label(GroupBox4, "Label7", "Factor:", 6, 64, 44);
    labelBox6 = box(GroupBox4, "labelBox6", 52, 62, 170, 20);
    Label8 = label(GroupBox4, "Label8", "E", 228, 64, 12);
    labelBox7 = box(GroupBox4, "labelBox7", 242, 62, 40, 20);
    Label16 = label(GroupBox4, "Label16", "Signif.", 288, 64, 46);
    labelBox8 = box(GroupBox4, "labelBox8", 336, 62, 42, 20);
    // The longer texts are set to the left; the power and significance boxes keep the panel's
    // default alignment.
    for (ui::TPanel* b : {labelBox2, labelBox3, labelBox11, labelBox12, labelBox6})
        b->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    GroupBox5 = group(GroupBox3, "GroupBox5", "Input Precision", 8, 140, 252, 52);
    // The two check boxes show the precision choice made in the dialog. When either is on,
    // writeSingleFactor turns the value in labelBox5 grey.
    cbExact = named(new ui::TCheckBox(QStringLiteral("Exact"), GroupBox5), "cbExact");
    cbExact->setGeometry(8, 22, 70, 20);
    cbAutomatic = named(new ui::TCheckBox(QStringLiteral("Automatic"), GroupBox5), "cbAutomatic");
    cbAutomatic->setGeometry(80, 22, 96, 20);
    labelBox5 = box(GroupBox5, "labelBox5", 180, 20, 62, 22);
    Label14 = label(GroupBox3, "Label14", "Rounding:", 268, 144, 120);
    labelBox4 = box(GroupBox3, "labelBox4", 268, 164, 126, 22);

    // Tag 1 marks the single-factor side. The run handler is shared by both run buttons and tells
    // them apart by the sender, so the tag must stay different from the multifactor button's.
    btnRunSingle = button<ui::TButton>(p, "btnRunSingle", "&Run", 414, 8, 80, 28,
                                       "Create a screen report and save to disk.", 1);
    sbSinglePrint = button<ui::TSpeedButton>(p, "sbSinglePrint", "&Print", 500, 8, 80, 28,
                                             "Print a report to your printer.", 1);
    btnSingleReport = button<ui::TButton>(p, "btnSingleReport", "Report O&ptions", 414, 42, 166, 28,
                                          "Select report options.", 1);
    Label9 = label(p, "Label9", "Result file fields:", 414, 78, 166);
    labelBox9 = box(p, "labelBox9", 414, 96, 166, 22);
    // The label starts empty and is filled at run time, so it gets room for several wrapped lines,
    // from 124 to 196, just above the report area.
    Label17 = label(p, "Label17", "", 414, 124, 170, 72);
    Label17->setWordWrap(true);
    Label17->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The report starts at 206, below the group that ends at 200. The three controls come back
    // together and are then stored in their own members.
    const ReportArea single = reportArea(p, 206, height, "Label19", "dbgSingle", "DBNSingle");
    Label19 = single.wait;
    dbgSingle = single.grid;
    DBNSingle = single.navigator;
}

void TScanControls::buildMultiPage(QWidget* p, int height)
{
    Label15 = label(p, "Label15", "Main Page Tokens", 6, 4, 200);
    Label18 = label(p, "Label18", "Factors from Library", 300, 4, 200);
    // This grid has a fixed height of 150, because the rest of the page belongs to the report. The
    // token check detaches it from its data while it works and attaches it again when it ends.
    DBGrid3 = grid(p, "DBGrid3", 0, 24, pageWidth, 150, "Edit tokens for this run.");
    // Neither Insert nor Delete is offered: the run tokens come from the token check and are only
    // edited here, and Post saves the edit.
    DBNavigator2 = navigator(p, "DBNavigator2", {TNavigateBtn::nbFirst, TNavigateBtn::nbLast, TNavigateBtn::nbPost}, 0,
                             178, 120);
    // Both buttons act on the current run token. They stay off until the multifactor page is open
    // and its table has rows.
    btnRegEditRunToken = button<ui::TSpeedButton>(p, "btnRegEditRunToken", "&Edit Token", 128, 178, 120, 24,
                                                  "Edit selected token properties.");
    btnRevEditRunToken = button<ui::TSpeedButton>(p, "btnRevEditRunToken", "Re&verse Custom", 254, 178, 140, 24,
                                                  "Edit token properties. Reverse its \"Custom\" status.");

    btnRunMulti = button<ui::TButton>(p, "btnRunMulti", "Ru&n", 6, 208, 80, 28,
                                      "Create a screen report and save to disk.", 2);
    // Printing treats tag 1 as the single-factor report and any other tag as the multifactor one,
    // so the 2 here selects the latter.
    sbPrintMulti = button<ui::TSpeedButton>(p, "sbPrintMulti", "P&rint", 92, 208, 80, 28,
                                            "Print a report to your printer.", 2);
    btnMultiReport = button<ui::TButton>(p, "btnMultiReport", "Report O&ptions", 178, 208, 130, 28,
                                         "Select report options.", 10);
    labelBox10 = box(p, "labelBox10", 314, 211, 120, 22);
    Label10 = label(p, "Label10", "", 440, 204, 146, 36);
    Label10->setWordWrap(true);

    // The report starts at 242, just under Label10, which ends at 240. With a height of 370 its
    // grid is 370 - 242 - 26 = 102 high, so anything added above it comes straight off the grid.
    const ReportArea multi = reportArea(p, 242, height, "Label20", "dbgRepMulti", "dbnMulti");
    Label20 = multi.wait;
    dbgRepMulti = multi.grid;
    dbnMulti = multi.navigator;
}

} // namespace kemto::tabular
