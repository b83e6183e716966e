/*
 * Takes in new units and new conversion factors on two pages, checks them and adds them to the
 * catalogue tables. The constructor builds the widgets first and FormCreate then opens the tables
 * and connects them to the boxes. Each page's save handler runs its checks in a fixed order, sends
 * a failure through refuseUnit or refuseFactor and returns whether a row was written; the OK
 * buttons reuse that result to decide whether the window may close. A saved unit is refreshed into
 * both lookup boxes, ready for a factor. A flag outside the class tells the rest of the program
 * whether a factor entry is under way.
 */
#include "conversion/newfac1.h"

#include "conversion/catalogueentry.h"
#include "conversion/engine/cruncher.h"
#include "conversion/engine/factorrules.h"
#include "conversion/engine/sciform.h"
#include "conversion/engine/settingsmirror.h"
#include "data/layouts/layouts.h"
#include "platform/core/numtext.h"
#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/openapltab.h"
#include "platform/settings/passwords.h"
#include "platform/settings/programdir.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/edit.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/screencursor.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTime>

namespace kemto::conversion {

namespace {

constexpr int clientWidth = 470;
constexpr int clientHeight = 310;
constexpr int statusHeight = 38;
constexpr int topicFactorPage = 1000;
constexpr int topicUnitPage = 1001;
constexpr int topicScientific = 1002;
constexpr int timeWidth = 11; // CREATION_T, CREATED_TI

// False while a factor entry is under way. Choosing a unit in either lookup box clears it; saving,
// cancelling or giving up after a refusal sets it again. Typing a factor or power alone doesn't
// touch it. It is kept outside the class so that noPendingFactor can answer without a window.
bool noPending = true;

using ui::named;

// Widgets hold QString while the tables and rules take std::string; these two convert between them
// as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// The buddy makes the letter marked with & move the focus to that box, so the box must be created
// before its label.
QLabel* label(QWidget* parent, const QString& text, QWidget* buddy, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 18);
    l->setBuddy(buddy);
    return l;
}

xbase::Date today()
{
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

// The present time in the system's time format, as the fields hold it: the
// time zone left out, and plain hours, minutes and seconds when the
// system's form is too long for the field or has characters it cannot hold.
std::string timeText()
{
    const QTime now = QTime::currentTime();
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Drops the time zone code from the format, which would lengthen the text. The space it leaves
    // at the end is trimmed in the next step.
    format.remove(QLatin1Char('t')).remove(QLatin1Char('T'));
    QString text = QLocale::system().toString(now, format.trimmed()).trimmed();
    // A text like "11:05:09 PM" with an ordinary space has 11 characters and just fits. An empty
    // text, a longer one or one with a character outside ASCII takes the fallback, which needs 8.
    bool plain = !text.isEmpty() && text.size() <= timeWidth;
    for (QChar c : text)
        plain = plain && c.unicode() < 0x80;
    if (!plain)
        text = now.toString(QStringLiteral("HH:mm:ss"));
    return s(text);
}

ui::TSpeedButton* button(QWidget* parent, const char* name, const char* caption, const char* hint, int x, int y)
{
    auto* b = named(new ui::TSpeedButton(QString::fromUtf8(caption), parent), name,
                    hint ? QString::fromUtf8(hint) : QString());
    b->setGeometry(x, y, 112, 28);
    return b;
}

} // namespace

bool noPendingFactor() { return noPending; }

TfrmNewFac::TfrmNewFac(const TSettingsMirror& settings, QWidget* parent) : ui::TForm(parent), settings_(settings)
{
    setObjectName(QStringLiteral("frmNewFac"));
    setWindowTitle(QStringLiteral("Entry of New Units or Factors"));
    setAttribute(Qt::WA_DeleteOnClose);
    setBorderStyle(ui::TBorderStyle::bsDialog);
    setBorderIcons(0);
    setScreenCenter(true);
    setClientSize(clientWidth, clientHeight);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // The pages end at 4 + 264 = 268 and the status panel starts at 310 - 38 = 272, which leaves a
    // gap of 4 pixels.
    PageControl1->setGeometry(4, 4, clientWidth - 8, clientHeight - statusHeight - 8);
    auto* factorPage = new QWidget;
    factorPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* unitPage = new QWidget;
    unitPage->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(factorPage, QStringLiteral("New Factor"));
    PageControl1->addTab(unitPage, QStringLiteral("Add New Unit Definition"));
    buildFactorPage(factorPage);
    buildUnitPage(unitPage);

    Panel1 = named(new ui::TPanel(this), "Panel1");
    Panel1->setBevelOuter(ui::TBevelCut::bvLowered);
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Two lines: a posted factor names both of its units.
    Panel1->setWordWrap(true);
    Panel1->setGeometry(0, clientHeight - statusHeight, clientWidth, statusHeight);

    OnClose = [this] { FormCloseQuery(); };
    // Comes last because it connects the tables to the lookup boxes and fills the area list, which
    // the page builders have to create first.
    FormCreate();
}

TfrmNewFac::~TfrmNewFac()
{
    // A window destroyed while it is shown hides on the way: no box's
    // focus-leave handler may run on what is left of it.
    for (ui::TEdit* box : {Edit1, Edit4, edit5})
        box->OnExit = nullptr;
    // The hint callback holds a pointer to this window, so it has to be withdrawn before the
    // window is gone.
    ui::Application().clearOnHint(this);
    // The data sources are members and are destroyed before the child widgets, which Qt deletes
    // later in the base class. Without this the boxes would point at destroyed sources for a
    // while.
    DBLookupCombo1->setLookupSource(nullptr);
    DBLookupCombo2->setLookupSource(nullptr);
}

// Each box is created before the next one down because Qt's default tab order follows creation.
void TfrmNewFac::buildFactorPage(QWidget* page)
{
    auto* group = new QGroupBox(QStringLiteral("Add a New Factor"), page);
    group->setGeometry(6, 6, 316, 220);
    DBLookupCombo1 = named(new ui::TDBLookupCombo(group), "DBLookupCombo1",
                           QStringLiteral("Use incremental search to find the Convert From unit quickly."));
    DBLookupCombo1->setGeometry(10, 42, 296, 24);
    label(group, QStringLiteral("Unit to be converted &From:"), DBLookupCombo1, 10, 24, 290);
    DBLookupCombo2 = named(new ui::TDBLookupCombo(group), "DBLookupCombo2",
                           QStringLiteral("Use incremental search to find the Convert To unit quickly."));
    DBLookupCombo2->setGeometry(10, 92, 296, 24);
    label(group, QStringLiteral("Unit to be converted &To:"), DBLookupCombo2, 10, 74, 290);
    Edit4 = named(new ui::TEdit(group), "Edit4",
                  QStringLiteral("Multiplier entered here automatically converted to scientic notation."));
    Edit4->setMaxLength(17);
    Edit4->setGeometry(10, 142, 150, 24);
    label(group, QStringLiteral("Con&version Factor:"), Edit4, 10, 124, 150);
    edit5 = named(new ui::TEdit(group), "edit5");
    // Three characters leave room for a sign and two digits, such as -12.
    edit5->setMaxLength(3);
    edit5->setGeometry(170, 142, 60, 24);
    label(group, QStringLiteral("&Power of Ten:"), edit5, 170, 124, 100);
    exactCheck = named(new ui::TCheckBox(QStringLiteral("&Exact?:"), group), "exactCheck",
                       QStringLiteral("If the factor you entered is exact check this box."));
    exactCheck->setGeometry(10, 180, 120, 22);

    SpeedButton7 = button(page, "SpeedButton7", "&Save Factor", "Save factor to disk, stay on page.", 334, 16);
    SpeedButton6 = button(page, "SpeedButton6", "Cancel Factor", "Cancel Factor. Stay on page.", 334, 52);
    SpeedButton8 = button(page, "SpeedButton8", "&OK", "Return to Edit Factors screen.", 334, 88);
    SpeedButton1 = button(page, "SpeedButton1", "Help", nullptr, 334, 124);
    ui::setHelpContext(page, topicFactorPage);

    // The index named here is the tag on which FormCreate opens both lookup tables. Typed keys are
    // lowered because the unit page stores names in lower case. The change handler tests for a
    // choice, so emptying a box doesn't mark an entry as begun.
    for (ui::TDBLookupCombo* box : {DBLookupCombo1, DBLookupCombo2}) {
        box->LookupField = "LONG";
        box->LookupDisplay = "LONG";
        box->LookupIndex = "LONGDESC";
        box->OnKeyPress = [](QChar& key) { key = key.toLower(); };
        box->OnChange = [box] {
            if (box->HasChoice())
                noPending = false;
        };
    }
    Edit4->OnKeyPress = ui::handler(this, &TfrmNewFac::Edit4KeyPress);
    // textEdited reports changes by the user and not setText, so the handler can put the old text
    // back without calling itself.
    ui::connectGuarded(Edit4, &QLineEdit::textEdited, this, &TfrmNewFac::Edit4Edited);
    Edit4->OnExit = ui::handler(this, &TfrmNewFac::Edit4Exit);
    edit5->OnExit = ui::handler(this, &TfrmNewFac::Edit5Exit);
    // The lambda drops the returned result, which a click has no use for; SpeedButton8Click needs
    // it.
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    SpeedButton6->OnClick = ui::handler(this, &TfrmNewFac::SpeedButton6Click);
    SpeedButton8->OnClick = ui::handler(this, &TfrmNewFac::SpeedButton8Click);
    SpeedButton1->OnClick = [] { ui::showHelpTopic(topicFactorPage); };
}

// The two name boxes force lower case, matching the keys that the lookup boxes on the other page
// search with.
void TfrmNewFac::buildUnitPage(QWidget* page)
{
    auto* group = new QGroupBox(QStringLiteral("Add a new unit"), page);
    group->setGeometry(6, 6, 316, 220);
    Edit1 = named(new ui::TEdit(group), "Edit1",
                  QStringLiteral("Enter a unique unit name, Conversion Kemto rejects duplicates."));
    Edit1->setCharCase(ui::TEditCharCase::ecLowerCase);
    Edit1->setMaxLength(37);
    Edit1->setGeometry(100, 22, 206, 24);
    label(group, QStringLiteral("&Name"), Edit1, 10, 25, 86);
    Edit2 = named(new ui::TEdit(group), "Edit2",
                  QStringLiteral("QK fills this in using plural form. Alter it to singular."));
    Edit2->setCharCase(ui::TEditCharCase::ecLowerCase);
    Edit2->setMaxLength(37);
    Edit2->setGeometry(100, 54, 206, 24);
    label(group, QStringLiteral("Sin&gular"), Edit2, 10, 57, 86);
    Edit3 = named(new ui::TEdit(group), "Edit3", QStringLiteral("An abbreviation is not required."));
    Edit3->setMaxLength(24);
    Edit3->setGeometry(100, 86, 206, 24);
    label(group, QStringLiteral("A&bbreviation"), Edit3, 10, 89, 86);
    cmbsciarea = named(new QComboBox(group), "cmbsciarea");
    cmbsciarea->setEditable(false);
    cmbsciarea->setGeometry(100, 118, 206, 24);
    label(group, QStringLiteral("Sc&ience Area"), cmbsciarea, 10, 121, 86);
    SIBox1 = named(new ui::TCheckBox(QStringLiteral("S&ysteme \nInternationale?\n(Metric)"), group), "SIBox1",
                   QStringLiteral("Check here if this unit is SI."));
    SIBox1->setGeometry(100, 150, 206, 60);

    SpeedButton3 = button(page, "SpeedButton3", "&Save Unit", "Save new unit to disk. Stay on page.", 334, 16);
    SpeedButton4 = button(page, "SpeedButton4", "&Cancel Unit", "Cancel new unit. Stay on page.", 334, 52);
    SpeedButton5 = button(page, "SpeedButton5", "&OK", "Return to Edit Factors screen.", 334, 88);
    SpeedButton2 = button(page, "SpeedButton2", "Help", nullptr, 334, 124);
    ui::setHelpContext(page, topicUnitPage);

    Edit1->OnExit = ui::handler(this, &TfrmNewFac::Edit1Exit);
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = ui::handler(this, &TfrmNewFac::SpeedButton4Click);
    SpeedButton5->OnClick = ui::handler(this, &TfrmNewFac::SpeedButton5Click);
    SpeedButton2->OnClick = [] { ui::showHelpTopic(topicUnitPage); };
}

// Directory, password and table layouts are fetched first, because each open below depends on
// them.
void TfrmNewFac::FormCreate()
{
    ui::Application().setOnHint(this, [this] { DisplayHint(); });
    programDirectory_ = settings::programDirectory();
    tablePassword_ = settings::tablePassword();
    data::registerCatalogueLayouts();

    auto table = [](const char* name, const char* file) {
        auto t = std::make_unique<dataset::TTable>(name);
        t->TableName = file;
        return t;
    };
    // Three handles share UNITS.DBF so that each keeps its own current row: one for each lookup
    // box and one for the duplicate check and the insert. Searching with the third doesn't disturb
    // the units chosen on the factor page.
    tblSourceUnitLook = table("tblSourceUnitLook", "UNITS.DBF");
    tblTargetUnitLook = table("tblTargetUnitLook", "UNITS.DBF");
    tblUnit = table("tblUnit", "UNITS.DBF");
    tblSciGen = table("tblSciGen", "SCIGENID.DBF");
    tblLastCoun = table("tblLastCoun", "LASTCOUN.DBF");
    tblFacTab = table("tblFacTab", "FACTORS.DBF");
    srcSourceUnitLook = std::make_unique<dataset::TDataSource>(tblSourceUnitLook.get());
    srcTargetUnitLook = std::make_unique<dataset::TDataSource>(tblTargetUnitLook.get());

    const std::string dir = s(programDirectory_);
    auto open = [&](dataset::TTable& t, const char* tag, const char* scope) {
        dataset::openAplTab(t, t.Apollo(), dir, tag, scope, tablePassword_, dataset::TScopePolicy::Entry);
    };
    open(*tblSourceUnitLook, "LONGDESC", "");
    open(*tblTargetUnitLook, "LONGDESC", "");
    open(*tblUnit, "LONGDESC", "");
    open(*tblSciGen, "AREA", "");
    // LASTCOUN.DBF is opened only while a unit code is taken, exclusively.
    open(*tblFacTab, "SOURCETARG", "a");
    // Connected once the tables are open.
    DBLookupCombo1->setLookupSource(srcSourceUnitLook.get());
    DBLookupCombo2->setLookupSource(srcTargetUnitLook.get());

    // Every subject area, in the order of the descriptions.
    if (!tblSciGen->IsEmpty())
        for (tblSciGen->First(); !tblSciGen->Eof(); tblSciGen->Next())
            cmbsciarea->addItem(q(tblSciGen->FieldByName("AREADESCRI")->AsString()));
    // Qt selects the first item added to an empty list. Undoing that makes the user choose an
    // area, which the save handler tests for with an index below 0.
    cmbsciarea->setCurrentIndex(-1);
}

// Releases the two tables that new units and factors are inserted into.
void TfrmNewFac::FormCloseQuery()
{
    tblFacTab->Close();
    tblUnit->Close();
}

// Hints share the panel with the messages about posted rows, so the next hint replaces such a
// message.
void TfrmNewFac::DisplayHint() { Panel1->setCaption(ui::Application().Hint()); }

// --- The factor page's boxes ------------------------------------------------------

void TfrmNewFac::Edit4KeyPress(QChar& key)
{
    // The key is blanked before the test because the exception leaves the function at once; the
    // caller then finds an empty key and nothing is typed.
    const QChar typed = key;
    key = QChar(); // refused unless it passes
    if (!factorCharAllowed(typed.unicode(), settings_.DecimalSymbol))
        throw EDataVal(factorKeyMessage);
    key = typed;
}

void TfrmNewFac::Edit4Edited()
{
    // A pasted text takes the typed keys' rules: digits and the decimal
    // character only, or the box keeps what it had.
    const QString text = Edit4->text();
    for (QChar c : text)
        if (!factorCharAllowed(c.unicode(), settings_.DecimalSymbol)) {
            // The last accepted text goes back before the exception is thrown, so the box is
            // already correct when the message appears.
            Edit4->setText(lastFactorText_);
            throw EDataVal(factorKeyMessage);
        }
    // Holds the last text that passed. Code that sets the box itself has to update it too, as
    // Edit4Exit and clearFactorPage do, or a later refusal would bring back an outdated text.
    lastFactorText_ = text;
}

// Offers to rewrite the factor with one digit before the decimal character and to adjust the power
// to match: 123.4 with power 2 has the same value as 1.234 with power 4.
void TfrmNewFac::Edit4Exit()
{
    const std::string text = s(Edit4->text());
    const char d = settings_.DecimalSymbol;
    // Leaves silently when there is nothing to convert or when a box holds something invalid. The
    // save handler runs the same checks and reports the problem there.
    if (inScientificForm(text, d) || factorProblem(text, d) || powerBoxProblem(s(edit5->text())))
        return;
    TCruncher normaliser;
    // The text is still as the user typed it, so it is read with the user's decimal character.
    // Saving uses "." instead, because it works on the stored form.
    normaliser.decSep = d;
    const auto form = scientificForm(normaliser, text, storedPower(s(edit5->text())));
    if (!form)
        return;
    // Any answer but OK leaves both boxes as typed.
    if (ui::MessageDlg(QStringLiteral("The factor is not in scientific notation (second character not decimal) Do you "
                                      "want QK to convert to scientific notation for you? (Click help if unsure.)"),
                       ui::TMsgDlgType::mtInformation, ui::mbOK | ui::mbCancel | ui::mbHelp, topicScientific)
        != ui::mrOk)
        return;
    // Checked before either box is changed, so a power out of range leaves the entry intact. The
    // message is used without testing that there is one, so powerBoxProblem must refuse each power
    // beyond these two limits.
    if (form->power < minFactorPower || form->power > maxFactorPower)
        throw EDataVal(*powerBoxProblem(numtext::integerText(form->power)));
    Edit4->setText(q(form->factor));
    // setText doesn't run Edit4Edited, so the remembered text is updated by hand.
    lastFactorText_ = Edit4->text();
    edit5->setText(q(numtext::integerText(form->power)));
}

// Reports a bad power as soon as the box is left. The save handler tests again, and there the user
// gets the choice between Cancel and Retry.
void TfrmNewFac::Edit5Exit()
{
    if (const auto problem = powerBoxProblem(s(edit5->text())))
        throw EDataVal(*problem);
}

// Runs each time the name box is left and replaces whatever the singular box held.
void TfrmNewFac::Edit1Exit() { Edit2->setText(Edit1->text()); }

// --- Saving -------------------------------------------------------------------------

bool TfrmNewFac::refuseUnit(const QString& message)
{
    // The caller's guard restores the cursor only on return, so it is reset here or the hourglass
    // would stay over the message.
    ui::setScreenCursor(ui::TCursor::crDefault);
    // Cancel empties the page, Retry keeps the entries for correction. The result is false either
    // way, so a caller can refuse and return in one statement.
    if (ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbCancelRetry) == ui::mrCancel)
        clearUnitPage();
    return false;
}

// Works like refuseUnit, but Cancel also ends the pending entry, so that OK can then close the
// window without saving.
bool TfrmNewFac::refuseFactor(const QString& message)
{
    ui::setScreenCursor(ui::TCursor::crDefault);
    if (ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbCancelRetry) == ui::mrCancel) {
        clearFactorPage();
        noPending = true;
    }
    return false;
}

// Returns true once the unit is written. The checks go from cheap to costly: empty boxes first,
// the search for a duplicate last.
bool TfrmNewFac::SpeedButton3Click()
{
    ui::setScreenCursor(ui::TCursor::crHourGlass);
    Finally normal([] { ui::setScreenCursor(ui::TCursor::crDefault); });
    // Trimmed before the tests, so a name made of spaces counts as empty and the stored name has
    // none at its ends.
    const std::string name = s(Edit1->text().trimmed());
    const std::string singular = s(Edit2->text().trimmed());
    if (name.empty())
        return refuseUnit(QStringLiteral("Must have a description for Units (plural)"));
    if (singular.empty())
        return refuseUnit(QStringLiteral("Must have a singular description for Unit"));
    if (cmbsciarea->currentIndex() < 0)
        return refuseUnit(QStringLiteral("Must have a Science Area for Unit"));
    if (unitExists(*tblUnit, name))
        return refuseUnit(QStringLiteral("Unit \"") + q(name) + QStringLiteral("\" already in database."));

    TNewUnit unit;
    unit.name = name;
    unit.singular = singular;
    unit.abbreviation = s(Edit3->text());
    unit.si = SIBox1->Checked();
    // The list holds descriptions only, so the area is looked up again by its text.
    unit.area = findScienceArea(*tblSciGen, s(cmbsciarea->currentText()));
    unit.date = today();
    unit.time = timeText();
    // The code is taken as the last step before the insert, when all checks have passed, so a
    // refused unit uses up no number.
    insertUnit(*tblUnit, unit, takeNextUnitCode(*tblLastCoun, s(programDirectory_), tablePassword_));

    // Both lists show the new unit; what they had chosen stays chosen.
    for (auto [t, box] :
         {std::pair{tblSourceUnitLook.get(), DBLookupCombo1}, std::pair{tblTargetUnitLook.get(), DBLookupCombo2}}) {
        // The table has to read the new row before the box looks up its choice again.
        t->Refresh();
        box->RefreshChoice();
    }
    // The message below uses the local copy of the name, so the boxes can be emptied first.
    clearUnitPage();
    Panel1->setCaption(QStringLiteral("New unit \"") + q(name) + QStringLiteral("\" posted to unit table."));
    return true;
}

void TfrmNewFac::clearUnitPage()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    cmbsciarea->setCurrentIndex(-1);
    SIBox1->setChecked(false);
}

void TfrmNewFac::SpeedButton4Click() { clearUnitPage(); }

// An empty name means there is nothing to save, whatever the other boxes hold, and the window
// closes. With a name the unit is saved first, and a refusal keeps the window open.
void TfrmNewFac::SpeedButton5Click()
{
    if (!Edit1->text().trimmed().isEmpty() && !SpeedButton3Click())
        return;
    close();
}

// Returns true once the factor is written. Both units are checked first, then the two number
// boxes, and the search for an existing pair comes last because it needs valid units.
bool TfrmNewFac::SpeedButton7Click()
{
    ui::setScreenCursor(ui::TCursor::crHourGlass);
    Finally normal([] { ui::setScreenCursor(ui::TCursor::crDefault); });
    if (!DBLookupCombo1->HasChoice())
        return refuseFactor(QStringLiteral("Must have a Source Unit"));
    if (!DBLookupCombo2->HasChoice())
        return refuseFactor(QStringLiteral("Must have a Target Unit"));
    const std::string source = DBLookupCombo1->Value();
    const std::string target = DBLookupCombo2->Value();
    if (source == target)
        return refuseFactor(QStringLiteral("Target Unit cannot be same as Source Unit"));
    const std::string factor = s(Edit4->text());
    const std::string power = s(edit5->text());
    if (factor.empty())
        return refuseFactor(QStringLiteral("Must have Factor"));
    if (power.empty())
        return refuseFactor(QStringLiteral("Must have Power of Ten (zero OK, \"-\" OK)"));
    // Needed although the boxes check themselves, because Edit4Exit passes over an invalid factor
    // without a word.
    if (const auto problem = factorProblem(factor, settings_.DecimalSymbol))
        return refuseFactor(q(*problem));
    if (const auto problem = powerBoxProblem(power))
        return refuseFactor(q(*problem));
    if (factorExists(*tblFacTab, source, target))
        return refuseFactor(QStringLiteral("\"") + q(source) + QStringLiteral("\" converting to \"") + q(target)
                            + QStringLiteral("\" already in database."));

    TNewFactor f;
    f.source = source;
    f.target = target;
    // The codes come from the current rows of the lookup tables, so each table must still stand on
    // the unit chosen in its box.
    f.sourceCode = tblSourceUnitLook->FieldByName("UCODE")->AsInteger();
    f.targetCode = tblTargetUnitLook->FieldByName("UCODE")->AsInteger();
    f.factor = storedFactor(factor, settings_.DecimalSymbol);
    f.power = storedPower(power);
    f.exact = exactCheck->Checked();
    TCruncher normaliser;
    // The significance is worked out from the stored factor and not from the typed one, so the
    // decimal character is "." whatever the user's setting.
    normaliser.decSep = '.';
    // An exact factor gets the mark "E" in place of a computed significance.
    f.significance = f.exact ? std::string("E") : significanceOf(normaliser, f.factor);
    f.date = today();
    f.time = timeText();
    insertFactor(*tblFacTab, f);
    // Marks the source unit once its factor is in the table. It works on the current lookup row,
    // so it has to come before the boxes are cleared.
    markListed(*tblSourceUnitLook);

    clearFactorPage();
    Panel1->setCaption(QStringLiteral("New factor converting ") + q(source) + QStringLiteral(" to ") + q(target)
                       + QStringLiteral(" posted to factor table."));
    noPending = true;
    return true;
}

// Leaves noPending alone; the three callers set it themselves. The remembered factor text is
// cleared along with its box.
void TfrmNewFac::clearFactorPage()
{
    DBLookupCombo1->Clear();
    DBLookupCombo2->Clear();
    Edit4->clear();
    lastFactorText_.clear();
    edit5->clear();
    exactCheck->setChecked(false);
}

void TfrmNewFac::SpeedButton6Click()
{
    clearFactorPage();
    noPending = true;
}

// With no entry under way the window closes at once. Otherwise the factor is saved first, and a
// refusal keeps the window open, even when the user answered it with Cancel; the next OK then
// closes it.
void TfrmNewFac::SpeedButton8Click()
{
    if (!noPending && !SpeedButton7Click())
        return;
    close();
}

} // namespace kemto::conversion
