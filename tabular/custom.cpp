/*
 * Builds the token dialog once with two overlapping sets of controls, then fills and reads them on
 * every showing. SetTokenContext has to run first: FormShow reads the global tokenContext, picks
 * the custom or the conventional face, and loads the boxes from it. While the dialog is up, the
 * handlers keep factor, power, significance and abbreviations in step, on the conventional face by
 * moving the catalogue tables and reading their current records. OK gathers the visible face into
 * a TTokenProperties, adds precision and rounding, and passes it to OnAccept before the dialog
 * closes. Hiding detaches the lookups and the hint callback.
 */
#include "tabular/custom.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/edit.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "tabular/formstyle.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace kemto::tabular {

using ui::named;

// Read at FormShow and again at OK, where its kind chooses the precision rule. Changing it while
// the dialog is open would pair the face of one caller with the precision rule of another.
TTokenContext tokenContext;

namespace {

constexpr int clientWidth = 424;
constexpr int clientHeight = 334;
constexpr int customHelpTopic = 1033;

// QString and std::string are exchanged as UTF-8 in both directions, so names with accents survive
// the trip through the boxes.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// The parent widget owns the label, so no pointer is kept or deleted here.
QLabel* label(QWidget* parent, const char* caption, int x, int y, int w)
{
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setGeometry(x, y, w, 16);
    return l;
}

// A sunken panel that serves as a read-only field; its text is the caption, which
// conventionalProperties later reads back.
ui::TPanel* box(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* p = named(new ui::TPanel(parent), name);
    p->setBevelOuter(ui::TBevelCut::bvLowered);
    p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    p->setGeometry(x, y, w, 22);
    return p;
}

ui::TEdit* edit(QWidget* parent, const char* name, int x, int y, int w, const char* hint = nullptr)
{
    auto* e = named(new ui::TEdit(parent), name, hint ? QString::fromLatin1(hint) : QString());
    e->setGeometry(x, y, w, 22);
    return e;
}

// A box that takes only what its mask lets through.
void allowOnly(ui::TEdit* e, const char* pattern, int length)
{
    // The validator is a child of the box and dies with it. The pattern has to match the whole
    // text, so a mask must itself allow the empty text if the box may be cleared.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), e));
    e->setMaxLength(length);
}

} // namespace

// The strings are replaced even when the caller name is unknown; in that case the new token is
// shown under the previous kind.
void SetTokenContext(TfrmCustom*, const std::string& token, const std::string& fromUnit, const std::string& fromAbbr,
                     const std::string& toUnit, const std::string& toAbbr, const std::string& factor,
                     const std::string& power, const std::string& significance, const std::string& precision,
                     const std::string& rounding, const std::string& callerName)
{
    // Saved first because the assignment below replaces the whole struct, kind included.
    const int kind = tokenContext.kind;
    // The values are matched to the members of TTokenContext by position. Most are strings, so two
    // in the wrong order would still compile.
    tokenContext = {token, fromUnit,     fromAbbr,  toUnit,   toAbbr,     factor,
                    power, significance, precision, rounding, callerName, kind};
    if (const auto k = callerKind(callerName))
        tokenContext.kind = *k;
    else
        ui::ShowMessage(QStringLiteral("better abort dont know caller"));
}

// The catalogue pointers are copied and not owned, so the tables and sources must outlive the
// dialog.
TfrmCustom::TfrmCustom(const TCatalogueLookups& lookups, TNumberChars chars, QWidget* parent)
    : ui::TForm(parent), lookups_(lookups), chars_(chars)
{
    styleTabularForm(*this, "frmCustom", "Token Properties", clientWidth, clientHeight);
    buildControls();
    // Set after buildControls, since FormShow uses the controls made there.
    OnShow = ui::handler(this, &TfrmCustom::FormShow);
    // FormCreate: the framed panels start without captions.
    for (ui::TPanel* p : findChildren<ui::TPanel*>())
        p->setCaption(QString());
}

// The hint callback holds this dialog's pointer and must not outlive it. FormHide cannot be
// counted on here: once the base destructor runs, a hide no longer reaches this class's hideEvent.
TfrmCustom::~TfrmCustom() { ui::Application().clearOnHint(this); }

// Both faces are laid out on the same spots: edFromCustom and dbpFromQK, for instance, both lie at
// 8, 56 and measure 254 by 22. Until FormShow hides one set, they cover each other.
void TfrmCustom::buildControls()
{
    labelBox4 = box(this, "labelBox4", 8, 8, clientWidth - 16);

    label(this, "Convert From unit", 8, 38, 200);
    label(this, "From Abbreviation", 270, 38, 146);
    label(this, "Convert To unit", 8, 86, 200);
    label(this, "To Abbreviation", 270, 86, 146);
    edFromCustom = edit(this, "edFromCustom", 8, 56, 254, "A convert From unit is required.");
    edToCustom = edit(this, "edToCustom", 8, 104, 254, "A Convert to unit is required.");
    edFromAbbr = edit(this, "edFromAbbr", 270, 56, 146);
    EdToAbbr = edit(this, "EdToAbbr", 270, 104, 146);
    dbpFromQK = named(new ui::TDBLookupCombo(this), "dbpFromQK", QStringLiteral("Use incremental search to help."));
    dbpFromQK->setGeometry(8, 56, 254, 22);
    dbpToQK = named(new ui::TDBLookupCombo(this), "dbpToQK",
                    QStringLiteral("The factor updates when you select here."));
    dbpToQK->setGeometry(8, 104, 254, 22);
    lbFromAbbr = box(this, "lbFromAbbr", 270, 56, 146);
    lbToAbbr = box(this, "lbToAbbr", 270, 104, 146);
    // Typed characters go in lower case, as the catalogue's names are.
    for (ui::TDBLookupCombo* c : {dbpFromQK, dbpToQK})
        c->OnKeyPress = [](QChar& key) { key = key.toLower(); };
    dbpFromQK->OnChange = ui::handler(this, &TfrmCustom::dbpFromQKChange);
    dbpToQK->OnChange = ui::handler(this, &TfrmCustom::dbpToQKChange);

    // The factor, typed (custom) or from the catalogue (conventional).
    auto factorGroup = [this](const char* name, const char* hint) {
        // Called twice, so the custom and the catalogue factor groups get the same frame and
        // headings, and the dialog does not shift between faces.
        auto* g = named(new QGroupBox(QStringLiteral("Factor"), this), name,
                        hint ? QString::fromLatin1(hint) : QString());
        g->setGeometry(8, 134, clientWidth - 16, 68);
        label(g, "Factor", 10, 18, 140);
        label(g, "Power of Ten", 166, 18, 80);
        label(g, "Significance", 258, 18, 80);
        label(g, "Exact", 346, 18, 50);
        return g;
    };
    grpFactorCustom = factorGroup("grpFactorCustom", "A factor is required for a custom token.");
    edFactor = edit(grpFactorCustom, "edFactor", 10, 36, 148, "Required. QK converts to s. notation.");
    // This and the starting power and significance below last until the custom face is first
    // shown, when showCustomFace writes the context's values over them.
    edFactor->setText(QStringLiteral("1.000"));
    edFactor->OnExit = ui::handler(this, &TfrmCustom::edFactorExit);
    edPower = edit(grpFactorCustom, "edPower", 166, 36, 52);
    // A sign or digit and up to two more digits, or nothing: -12, +5 and 999 pass. A lone sign
    // passes too, so text that fits the mask is not yet a number.
    allowOnly(edPower, "[-+0-9][0-9]{0,2}|", 3);
    edPower->setText(QStringLiteral("0"));
    edPower->OnExit = ui::handler(this, &TfrmCustom::edPowerExit);
    lblPowerQuestion = named(new QLabel(grpFactorCustom), "lblPowerQuestion");
    lblPowerQuestion->setGeometry(222, 36, 20, 22);
    // The significance: up to two digits, or E for an exact factor.
    edSignif = edit(grpFactorCustom, "edSignif", 258, 36, 44, "If factor not Exact, enter Factor significance.");
    // The exact mark is compared as a capital E elsewhere in the dialog, so a typed e has to
    // become E.
    edSignif->setCharCase(ui::TEditCharCase::ecUpperCase);
    allowOnly(edSignif, "[Ee]|[0-9]{0,2}", 2);
    edSignif->setText(QStringLiteral("2"));
    edSignif->OnEnter = ui::handler(this, &TfrmCustom::edSignifEnter);
    edSignif->OnExit = ui::handler(this, &TfrmCustom::edSignifExit);
    cbExactFactor = named(new ui::TCheckBox(QString(), grpFactorCustom), "cbExactFactor");
    cbExactFactor->setGeometry(352, 38, 22, 18);
    cbExactFactor->OnClick = ui::handler(this, &TfrmCustom::cbExactFactorClick);

    grpFactorQK = factorGroup("grpFactorQK", nullptr);
    labelBox1 = box(grpFactorQK, "labelBox1", 10, 36, 148);
    labelBox2 = box(grpFactorQK, "labelBox2", 166, 36, 52);
    labelBox3 = box(grpFactorQK, "labelBox3", 258, 36, 44);
    CheckBox1 = named(new ui::TCheckBox(QString(), grpFactorQK), "CheckBox1");
    CheckBox1->setGeometry(352, 38, 22, 18);
    // Shows whether the catalogue factor is exact; code sets it, the user cannot.
    CheckBox1->setEnabled(false);

    GroupBox5 = named(new QGroupBox(QStringLiteral("Input Precision"), this), "GroupBox5");
    ui::setHelpContext(GroupBox5, 1036);
    GroupBox5->setGeometry(8, 210, 210, 78);
    cbExact = named(new ui::TCheckBox(QStringLiteral("Exact"), GroupBox5), "cbExact",
                    QStringLiteral("If checked, input values are exact."));
    cbExact->setGeometry(10, 22, 90, 20);
    cbAutomatic = named(new ui::TCheckBox(QStringLiteral("Automatic"), GroupBox5), "cbAutomatic",
                        QStringLiteral("If checked QK calculates the precision of the input values."));
    cbAutomatic->setGeometry(10, 48, 100, 20);
    cbAutomatic->setChecked(true);
    Label9 = named(new QLabel(QStringLiteral("Decimals"), GroupBox5), "Label9");
    Label9->setGeometry(120, 22, 80, 16);
    Label9->setEnabled(false);
    edit1 = edit(GroupBox5, "edit1", 120, 44, 40);
    // Empty or 0 to 99. The box is usable when neither Exact nor Automatic is checked.
    allowOnly(edit1, "[0-9]{0,2}", 2);
    edit1->setEnabled(false);
    // Connected after the starting state is set, so checking Automatic above runs no handler.
    // Label9 and edit1 were disabled by hand to match that state.
    cbExact->OnClick = ui::handler(this, &TfrmCustom::cbExactClick);
    cbAutomatic->OnClick = ui::handler(this, &TfrmCustom::cbAutomaticClick);

    label(this, "Rounding", 230, 214, 120);
    cborounding = named(new QComboBox(this), "cborounding", QStringLiteral("Select rounding method used by QK."));
    // FormShow uses the result of roundingIndex as a position in this list, so the items must stay
    // in the order of roundingItems, and OK passes on the text of the chosen item.
    for (const char* item : roundingItems)
        cborounding->addItem(QString::fromLatin1(item));
    cborounding->setGeometry(230, 232, clientWidth - 238, 24);

    labelBox5 = box(this, "labelBox5", 8, clientHeight - 34, 218);
    // box gives a height of 22; this panel is made 26 high, from 300 to 326, which leaves 8 pixels
    // below it in the 334 of the dialog.
    labelBox5->setGeometry(8, clientHeight - 34, 218, 26);
    auto button = [this](const char* name, const char* caption, int x) {
        auto* b = named(new ui::TSpeedButton(QString::fromLatin1(caption), this), name);
        b->setGeometry(x, clientHeight - 35, 60, 28);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", "OK", 234);
    SpeedButton2 = button("SpeedButton2", "Help", 296);
    SpeedButton3 = button("SpeedButton3", "Cancel", 358);
    SpeedButton1->OnClick = ui::handler(this, &TfrmCustom::SpeedButton1Click);
    SpeedButton2->OnClick = ui::handler(this, &TfrmCustom::SpeedButton2Click);
    SpeedButton3->OnClick = ui::handler(this, &TfrmCustom::SpeedButton3Click);
    setDefaultButton(SpeedButton1);
    setCancelButton(SpeedButton3);

    // The keyboard goes through the boxes as they read: each unit, then its
    // abbreviation; the factor; the precision and the rounding.
    QWidget* order[] = {edFromCustom, dbpFromQK, edFromAbbr,    edToCustom, dbpToQK,     EdToAbbr, edFactor,
                        edPower,      edSignif,  cbExactFactor, cbExact,    cbAutomatic, edit1,    cborounding};
    // One chain serves both faces, because Qt passes over hidden widgets when the user tabs.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // What belongs to one face must be in its list, or it stays visible over the other. The factor
    // boxes need no entry of their own, as they hide and show with their group; controls in
    // neither list are shared by both faces.
    customControls_ = {grpFactorCustom, edFromCustom, edToCustom, edFromAbbr, EdToAbbr};
    conventionalControls_ = {grpFactorQK, dbpFromQK, dbpToQK, lbFromAbbr, lbToAbbr};
}

// --- Showing -----------------------------------------------------------------------

void TfrmCustom::FormShow()
{
    // Registered at every showing, because FormHide takes it away again.
    ui::Application().setOnHint(this, [this] { DisplayHint(); });
    const TTokenContext& c = tokenContext;
    if (customFace(c.kind))
        showCustomFace();
    else
        showConventionalFace();

    // The dialog is reused, so both marks are set each time, whatever the last showing left in
    // them.
    const TPrecisionShown precision = precisionShown(c.precision);
    cbAutomatic->setChecked(precision.automatic);
    cbExact->setChecked(precision.exact);
    edit1->setText(q(precision.decimals));
    // Called directly because a box that already has the wanted mark may report no change, yet
    // Label9 and edit1 must still follow. With neither mark set, this enables them.
    cbAutomaticClick();
    cborounding->setCurrentIndex(roundingIndex(c.rounding));
    labelBox4->setCaption(QStringLiteral("Token: ") + q(c.token));
    // Help is the custom face's.
    SpeedButton2->setEnabled(customMode);
}

void TfrmCustom::showCustomFace()
{
    const TTokenContext& c = tokenContext;
    customMode = true;
    // The other face goes first, since the two occupy the same places.
    for (QWidget* w : conventionalControls_)
        w->hide();
    for (QWidget* w : customControls_)
        w->show();
    // Text set from code leaves a Qt line edit unmodified, which edFactorExit relies on to leave
    // the row's factor and power alone.
    edFactor->setText(q(factorForBox(c.factor, chars_.decimal)));
    edPower->setText(q(c.power));
    edSignif->setText(q(c.significance));
    edFromCustom->setText(q(c.fromUnit));
    edToCustom->setText(q(c.toUnit));
    edFromAbbr->setText(q(c.fromAbbr));
    EdToAbbr->setText(q(c.toAbbr));
    // Removes a question mark left from an earlier showing.
    lblPowerQuestion->clear();
    setWindowTitle(QStringLiteral("Custom Token Properties"));
    {
        // The box follows the significance without changing it.
        const auto handler = std::exchange(cbExactFactor->OnClick, nullptr);
        // With OnClick in place, clearing the mark could run cbExactFactorClick, which would write
        // a counted significance over the row's own, say over a stored 3.
        cbExactFactor->setChecked(c.significance == "E");
        cbExactFactor->OnClick = handler;
    }
    edFromCustom->setFocus();
}

void TfrmCustom::showConventionalFace()
{
    const TTokenContext& c = tokenContext;
    customMode = false;
    for (QWidget* w : conventionalControls_)
        w->show();
    for (QWidget* w : customControls_)
        w->hide();
    setWindowTitle(QStringLiteral("Conventional Token Properties"));
    dbpFromQK->LookupField = "LONG";
    dbpFromQK->LookupDisplay = "LONG";
    dbpFromQK->LookupIndex = "LONGDESC";
    // Attached at every showing, since FormHide sets both sources to null.
    dbpFromQK->setLookupSource(lookups_.units);
    dbpToQK->LookupField = "TARGETUNIT";
    dbpToQK->LookupDisplay = "TARGETUNIT";
    dbpToQK->setLookupSource(lookups_.factors);
    // Needs the sources attached above. The captions follow it, so the panels end up with the
    // context's values and not those of the catalogue record found.
    chooseContextUnits();
    lbFromAbbr->setCaption(q(c.fromAbbr));
    lbToAbbr->setCaption(q(c.toAbbr));
    labelBox1->setCaption(q(c.factor));
    labelBox2->setCaption(q(c.power));
    labelBox3->setCaption(q(c.significance));
    CheckBox1->setChecked(c.significance == "E");
    dbpFromQK->setFocus();
}

// The context's units become the boxes' choices when the catalogue has
// them, so OK writes a pair the catalogue knows; the row's own
// abbreviations and factor are shown as they stand.
void TfrmCustom::chooseContextUnits()
{
    const TTokenContext& c = tokenContext;
    // dbpFromQKChange would clear the target box and the factor panels while the boxes are being
    // filled, so both handlers are taken off.
    const auto fromChange = std::exchange(dbpFromQK->OnChange, nullptr);
    const auto toChange = std::exchange(dbpToQK->OnChange, nullptr);
    // Puts the handlers back on every way out, the early returns and exceptions included. Without
    // them, later choices by the user would no longer update the panels.
    Finally back([&] {
        dbpFromQK->OnChange = fromChange;
        dbpToQK->OnChange = toChange;
    });
    dbpFromQK->Clear();
    dbpToQK->Clear();
    dataset::TTable* units = lookups_.units ? lookups_.units->DataSet() : nullptr;
    dataset::TTable* factors = lookups_.factors ? lookups_.factors->DataSet() : nullptr;
    // With no source unit or no open catalogue, both boxes stay cleared.
    if (!units || !factors || !units->Active() || c.fromUnit.empty())
        return;
    xbase::TApollo& apl = units->Apollo();
    bool found = false;
    {
        // These are settings of the whole xBase engine, so they are changed for this block alone.
        // Exact asks for the full key: a search for inch must not settle for inches. With SoftSeek
        // off, a miss does not stop at the next higher key.
        ScopedValue exact(xbase::TApolloEnv::instance().Exact, true);
        ScopedValue soft(xbase::TApolloEnv::instance().SoftSeek, false);
        try {
            found = apl.Seek(c.fromUnit);
        } catch (const kemto::Exception&) {
            found = false; // a name the catalogue's code page cannot hold
        }
    }
    // The seek moved the table through Apollo, beneath the dataset. The refresh comes before
    // ChooseCurrent so that the dataset is on the same record.
    units->Refresh();
    // The names are shown as plain text without a choice. OK asks for a choice in both boxes, so
    // the user has to pick units the catalogue has.
    if (!found) {
        dbpFromQK->Edit()->setText(q(c.fromUnit));
        dbpToQK->Edit()->setText(q(c.toUnit));
        return;
    }
    dbpFromQK->ChooseCurrent();
    // Choosing the source first matters: the factors are a detail of the units, so this loop walks
    // the targets of that unit. It stops on the match and leaves the factors table on the record
    // chosen.
    for (factors->First(); !factors->Eof(); factors->Next()) {
        if (factors->FieldByName("TARGETUNIT")->AsString() == c.toUnit) {
            dbpToQK->ChooseCurrent();
            return;
        }
    }
    // The source is known but has no factor to this target, so the source is chosen and the target
    // is merely shown as text.
    dbpToQK->Edit()->setText(q(c.toUnit));
}

// FormHide runs inside ui::guarded because Qt does not support exceptions leaving an event
// handler.
void TfrmCustom::hideEvent(QHideEvent* e)
{
    ui::TForm::hideEvent(e);
    ui::guarded([this] { FormHide(); });
}

// Runs however the dialog closes. The dialog lives on hidden, so it lets go of the catalogue
// sources and the hint until the next FormShow; on the custom face the sources are simply set to
// null again.
void TfrmCustom::FormHide()
{
    dbpFromQK->setLookupSource(nullptr);
    dbpToQK->setLookupSource(nullptr);
    ui::Application().clearOnHint(this);
}

// Called through the callback FormShow registers, it puts the application's current hint in the
// bottom panel.
void TfrmCustom::DisplayHint() { labelBox5->setCaption(ui::Application().Hint()); }

// --- Precision ------------------------------------------------------------------------

void TfrmCustom::cbAutomaticClick()
{
    // Exact and Automatic exclude each other, and the one just checked wins. If unchecking the
    // other calls cbExactClick, that finds its box clear and changes no mark, so the two handlers
    // do not chase each other.
    if (cbAutomatic->Checked() && cbExact->Checked())
        cbExact->setChecked(false);
    // A number of decimals has meaning when neither mark is set; checking either one greys the box
    // but keeps its text.
    const bool count = !cbAutomatic->Checked() && !cbExact->Checked();
    Label9->setEnabled(count);
    edit1->setEnabled(count);
}

void TfrmCustom::cbExactClick()
{
    // The mirror of cbAutomaticClick: both may be off, but a click does not leave both on.
    if (cbExact->Checked() && cbAutomatic->Checked())
        cbAutomatic->setChecked(false);
    const bool count = !cbAutomatic->Checked() && !cbExact->Checked();
    Label9->setEnabled(count);
    edit1->setEnabled(count);
}

// --- The catalogue's units --------------------------------------------------------------

void TfrmCustom::clearFactorPanels()
{
    // The source's abbreviation is left out, because it stays right when just the target changes.
    for (ui::TPanel* p : {lbToAbbr, labelBox1, labelBox2, labelBox3})
        p->setCaption(QString());
    CheckBox1->setChecked(false);
}

void TfrmCustom::dbpFromQKChange()
{
    // The old target and its factor belong to the previous source unit, so they go before the new
    // abbreviation is shown.
    dbpToQK->Clear();
    clearFactorPanels();
    // Without a choice the units table's current record has nothing to do with the text in the
    // box, so the panel is emptied.
    lbFromAbbr->setCaption(dbpFromQK->HasChoice() ? q(lookups_.units->DataSet()->FieldByName("ABBR")->AsString())
                                                  : QString());
}

void TfrmCustom::dbpToQKChange()
{
    // Cleared before the test, so that a target without a choice leaves no factor from the one
    // before it.
    clearFactorPanels();
    if (!dbpToQK->HasChoice())
        return;
    // The values come from the current record of the factors table, which has to be the target
    // just chosen.
    dataset::TTable* f = lookups_.factors->DataSet();
    labelBox1->setCaption(q(f->FieldByName("FACTOR")->AsString()));
    labelBox2->setCaption(q(f->FieldByName("POWER")->AsString()));
    const std::string significance = f->FieldByName("SIGNIFICAN")->AsString();
    labelBox3->setCaption(q(significance));
    CheckBox1->setChecked(significance == "E");
    // The target's abbreviation, by its unit code; none found leaves the
    // panel empty.
    dataset::TTable* byCode = lookups_.unitsByCode;
    if (byCode && byCode->Active()) {
        bool found = false;
        {
            // A code that is missing must count as not found, not stop at the next higher code and
            // show another unit's abbreviation.
            ScopedValue soft(xbase::TApolloEnv::instance().SoftSeek, false);
            found = byCode->Apollo().Seek(f->FieldByName("TCODE")->AsFloat());
        }
        byCode->Refresh();
        if (found)
            lbToAbbr->setCaption(q(byCode->FieldByName("ABBR")->AsString()));
    }
}

// --- The custom factor ------------------------------------------------------------------

void TfrmCustom::edFactorExit()
{
    // Only a factor the user typed is rewritten: passing through the box of
    // a row's factor keeps the power of ten that goes with it.
    if (!edFactor->isModified())
        return;
    // Kept as typed, to tell below whether the text was changed.
    const std::string typed = s(edFactor->text());
    // The 0 means the power box is not taken into account: a newly typed factor brings its own
    // power, which replaces the one shown.
    const TFactorResult r = scientificFactor(typed, 0, chars_, chars_.decimal);
    // A factor that cannot be read stays as typed; readCustomEntries judges it when the user
    // presses OK.
    if (r.reading != TFactorReading::ok)
        return;
    const bool rewritten = r.form.mantissa != typed;
    // Setting the text also clears the modified mark. If the user then types a power of 3 and
    // passes through this box again, the 3 stays.
    edFactor->setText(q(r.form.mantissa));
    edPower->setText(q(numtext::integerText(r.form.power)));
    // The question mark draws the eye to the power after the factor was rewritten; edPowerExit
    // removes it.
    lblPowerQuestion->setText(rewritten ? QStringLiteral("?") : QString());
    // An exact factor keeps its E; otherwise the digits counted in the typed factor replace the
    // old significance.
    edSignif->setText(cbExactFactor->Checked() ? QStringLiteral("E") : q(numtext::integerText(r.form.digits)));
}

void TfrmCustom::cbExactFactorClick()
{
    if (cbExactFactor->Checked()) {
        if (edSignif->text() != QStringLiteral("E"))
            edSignif->setText(QStringLiteral("E"));
    } else {
        // Unchecking counts the digits of the present factor again; a significance that stood
        // there before the box was checked does not come back.
        edSignif->setText(q(numtext::integerText(significantDigits(s(edFactor->text()), chars_))));
    }
}

void TfrmCustom::edPowerExit() { lblPowerQuestion->clear(); }

// The text on entry is what edSignifExit compares with, so values that code wrote before the user
// came in do not count as an edit.
void TfrmCustom::edSignifEnter() { signifOnEnter_ = edSignif->text(); }

void TfrmCustom::edSignifExit()
{
    // Advice and no more: changing 2 to 3 shows it and the 3 stays, while leaving the text as it
    // was shows nothing.
    if (edSignif->text() != signifOnEnter_)
        ui::ShowMessage(QStringLiteral("Probably best to let QK figure\nsignificance from factor. But not\nrequired."));
}

// --- OK, Help, Cancel -------------------------------------------------------------------

TTokenProperties TfrmCustom::conventionalProperties() const
{
    // Reads the panels and not the tables, so OK passes on what the user sees. For a row opened
    // and confirmed unchanged, that is the row's own factor and abbreviations.
    TTokenProperties p;
    p.source = s(dbpFromQK->Text());
    p.target = s(dbpToQK->Text());
    p.sabb = s(lbFromAbbr->Caption());
    p.tabb = s(lbToAbbr->Caption());
    p.custom = false;
    p.factor = s(labelBox1->Caption());
    long long power = 0;
    numtext::readInteger(s(labelBox2->Caption()), power);
    p.power = static_cast<long>(power);
    p.significance = s(labelBox3->Caption());
    return p;
}

void TfrmCustom::SpeedButton1Click()
{
    TTokenProperties p;
    if (customMode) {
        const TCustomReading r = readCustomEntries({s(edFromCustom->text()), s(edToCustom->text()),
                                                    s(edFromAbbr->text()), s(EdToAbbr->text()), s(edFactor->text()),
                                                    s(edPower->text()), s(edSignif->text())},
                                                   chars_);
        // The exception leaves before OnAccept and setModalResult, so nothing is written and the
        // entries stay for correction.
        if (!r.message.empty()) {
            ui::MessageDlg(q(r.message), ui::TMsgDlgType::mtInformation, ui::mbOK);
            throw EAbort();
        }
        p = r.properties;
    } else {
        // Text in a box is not enough; both need a catalogue record behind them. The return keeps
        // the dialog open.
        if (!dbpFromQK->HasChoice() || !dbpToQK->HasChoice()) {
            ui::MessageDlg(QString::fromLatin1(noValueMessage), ui::TMsgDlgType::mtInformation, ui::mbOK);
            return;
        }
        p = conventionalProperties();
    }
    p.exact = cbExact->Checked();
    p.automatic = cbAutomatic->Checked();
    p.rounding = s(cborounding->currentText());
    // A single run and a token row take their precision by different rules; singleRunDecimals gets
    // just the decimals text, rowPrecision the two marks as well.
    const TPrecisionWritten precision = targetOf(tokenContext.kind) == TTokenTarget::singleRun
                                            ? singleRunDecimals(s(edit1->text()))
                                            : rowPrecision(p.exact, p.automatic, s(edit1->text()));
    // This message does not stop OK: the text that came with it is still used.
    if (!precision.message.empty())
        ui::ShowMessage(q(precision.message));
    p.precision = precision.text;
    if (OnAccept)
        OnAccept(p);
    // Comes last, so an exception from OnAccept skips it.
    setModalResult(ui::mrOk);
}

void TfrmCustom::SpeedButton2Click()
{
    // FormShow disables the button on the conventional face; the test keeps to the same rule if
    // the handler is called some other way.
    if (customMode)
        ui::showHelpTopic(customHelpTopic);
}

// OnAccept is not called and tokenContext is left alone; the entries are overwritten at the next
// showing of their face.
void TfrmCustom::SpeedButton3Click() { setModalResult(ui::mrCancel); }

} // namespace kemto::tabular
