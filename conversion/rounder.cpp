/*
 * Multiplies a value by a factor and a power of ten, and shows the answer with a report on its
 * accuracy. Leaving the factor box rewrites factor and power in scientific form and works out the
 * significance; the run button then gathers every box into one TMultiplierInput, has it checked,
 * and passes it to runMultiplier. The check comes first, and a refusal leaves the last answer and
 * report untouched. The report lines are kept in report_ as well as shown, because printing works
 * from them. The separators come from the settings mirror, both for the engine and for the panels
 * that display them.
 */
#include "conversion/rounder.h"

#include "conversion/engine/cruncher.h"
#include "conversion/engine/multiplier.h"
#include "conversion/engine/numstr32.h"
#include "conversion/engine/sciform.h"
#include "conversion/engine/settingsmirror.h"
#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/edit.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/printing.h"
#include "platform/ui/radiogroup.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace kemto::conversion {

namespace {

constexpr int clientWidth = 480;
constexpr int clientHeight = 492;
constexpr int helpTopic = 1029;

using ui::named;

QLabel* label(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 18);
    return l;
}

std::string toStd(const QString& s) { return s.toStdString(); }

// Tab stops under which the accuracy lines stand in three columns: a label
// and one tab reach the error column; an error text and two tabs, or the
// heading "Rounding Error" and one, reach the derivation column.
QList<QTextOption::Tab> accuracyTabStops(const QFontMetricsF& fm)
{
    // The widest row label sets the first column, so a new label in the report has to be added to
    // this list or its error text may slip to a later stop.
    qreal label = 0;
    for (const char* text :
         {"Description", "Entered Value", "Entered Digits", "Conversion Factor", "Reported Value", "Reported Digits"})
        label = std::max(label, fm.horizontalAdvance(QString::fromLatin1(text)));
    const qreal gap = fm.averageCharWidth() * 2;
    const qreal errorColumn = label + gap;
    // A sample with wide digits and a two-digit negative exponent stands in for the error texts,
    // whose real widths are not known yet.
    const qreal error = fm.horizontalAdvance(QStringLiteral("8.8888E-88"));
    const qreal heading = fm.horizontalAdvance(QStringLiteral("Rounding Error"));
    // The heading is wider than any error text, so its one tab passes the
    // stop an error text's first tab takes.
    const qreal afterError = errorColumn + error + gap / 2;
    // With label 90, gap 12, error 60 and heading 80, the stops are 102, 168 and 194. An error
    // text ends by 162, so its tabs go to 168 and then 194; the heading ends at 182, already past
    // 168, so its single tab goes to 194 as well.
    const qreal derivation = std::max(errorColumn + heading, afterError) + gap;
    QList<QTextOption::Tab> stops;
    for (qreal at : {errorColumn, afterError, derivation, derivation + 8 * fm.averageCharWidth()})
        stops.append(QTextOption::Tab(at, QTextOption::LeftTab));
    return stops;
}

} // namespace

TfrmRounder::TfrmRounder(const TSettingsMirror& settings, QWidget* parent)
    : ui::TForm(parent), settings_(settings), normaliser_(std::make_unique<TCruncher>())
{
    setObjectName(QStringLiteral("frmRounder"));
    setWindowTitle(QStringLiteral("Scientific Multiplier"));
    setBorderStyle(ui::TBorderStyle::bsDialog);
    setBorderIcons(ui::biSystemMenu);
    setScreenCenter(true);
    setClientSize(clientWidth, clientHeight);
    ui::setHelpContext(this, helpTopic);

    const QString exactHint = QStringLiteral("If the number to the left is exact, check here.");
    label(this, QStringLiteral("Initial Value"), 12, 8, 150);
    Edit1 = named(new ui::TEdit(this), "Edit1", QStringLiteral("Enter the number to be multiplied."));
    Edit1->setGeometry(12, 26, 170, 24);
    exactCheck = named(new ui::TCheckBox(QStringLiteral("Exact?"), this), "exactCheck", exactHint);
    exactCheck->setGeometry(190, 28, 80, 20);

    label(this, QStringLiteral("Multiply by"), 12, 56, 150);
    Edit2 = named(new ui::TEdit(this), "Edit2",
                  QStringLiteral("Enter the multiplier or factor. It will be converted to scientific notation."));
    Edit2->setGeometry(12, 74, 170, 24);
    checkBox2 = named(new ui::TCheckBox(QStringLiteral("Exact?"), this), "checkBox2", exactHint);
    checkBox2->setGeometry(190, 76, 80, 20);
    label(this, QStringLiteral("Power of Ten"), 276, 56, 90);
    EdPower = named(new ui::TEdit(this), "EdPower",
                    QStringLiteral("You may change this number if you wish to correct QK's automatic calculation."));
    EdPower->setGeometry(276, 74, 80, 24);
    label(this, QStringLiteral("Significance"), 366, 56, 100);
    EdSignif = named(new ui::TEdit(this), "EdSignif", QStringLiteral("Reducing this value is OK."));
    EdSignif->setGeometry(366, 74, 100, 24);

    RadioGroup1 = named(new ui::TRadioGroup(QStringLiteral("&Rounding"), this), "RadioGroup1");
    // The item's position is its code: the run passes the index on as roundMode, so the order may
    // not change without the engine's meaning of those numbers.
    RadioGroup1->setItems({QStringLiteral("Standard"), QStringLiteral("Liberal"), QStringLiteral("Best Fit")});
    RadioGroup1->setGeometry(12, 108, 130, 112);
    RadioGroup1->setItemIndex(0);
    ansFormatRadioGroup = named(new ui::TRadioGroup(QStringLiteral("&Answer Format"), this), "ansFormatRadioGroup");
    // These positions are codes too: the index is passed on as answerFormat and compared with
    // afScientific and afBlanks, so reordering the items would break the spell-out rule as well as
    // the answer.
    ansFormatRadioGroup->setItems({QStringLiteral("Thous. Separator"), QStringLiteral("No Thous. Separator"),
                                   QStringLiteral("Scientific"), QStringLiteral("Blanks")});
    ansFormatRadioGroup->setGeometry(150, 108, 170, 112);
    ansFormatRadioGroup->setItemIndex(0);
    cbSpelled = named(new ui::TCheckBox(QStringLiteral("Spell Out "), this), "cbSpelled",
                      QStringLiteral("Spell out numbers in report."));
    cbSpelled->setGeometry(330, 112, 140, 20);
    label(this, QStringLiteral("Decimal:"), 330, 144, 80);
    pnlBoxDec = named(new ui::TPanel(this), "pnlBoxDec",
                      QStringLiteral("Convert from amount must use this as decimal"));
    pnlBoxDec->setBevelOuter(ui::TBevelCut::bvLowered);
    pnlBoxDec->setGeometry(414, 140, 26, 22);
    label(this, QStringLiteral("Thousands:"), 330, 172, 84);
    pnlBoxThou = named(new ui::TPanel(this), "pnlBoxThou", QStringLiteral("Ingnored if in convert from amount"));
    pnlBoxThou->setBevelOuter(ui::TBevelCut::bvLowered);
    pnlBoxThou->setGeometry(414, 168, 26, 22);

    SpeedButton1 = named(new ui::TSpeedButton(QStringLiteral("OK-&Run"), this), "SpeedButton1",
                         QStringLiteral("Click here to see result."));
    SpeedButton1->setGeometry(12, 228, 100, 28);
    label(this, QStringLiteral("Result"), 124, 234, 50);
    answeredit = named(new QLineEdit(this), "answeredit");
    answeredit->setReadOnly(true);
    answeredit->setGeometry(176, 230, 290, 24);

    label(this, QStringLiteral("Accuracy Report"), 12, 264, 200);
    note2 = named(new QPlainTextEdit(this), "note2");
    note2->setReadOnly(true);
    note2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    note2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    note2->setGeometry(12, 282, 456, 140);
    {
        const QFontMetricsF metrics(note2->font());
        // This distance serves text beyond the last explicit stop. It is set before the document's
        // option is read back below, so the copy that gets the column stops carries it too.
        note2->setTabStopDistance(8 * metrics.averageCharWidth());
        QTextOption option = note2->document()->defaultTextOption();
        // The stops are measured with this box's own font; another font set later would need them
        // computed again.
        option.setTabs(accuracyTabStops(metrics));
        note2->document()->setDefaultTextOption(option);
    }

    SpeedButton2 = named(new ui::TSpeedButton(QStringLiteral("&OK"), this), "SpeedButton2");
    SpeedButton2->setGeometry(12, 430, 100, 28);
    SpeedButton3 = named(new ui::TSpeedButton(QStringLiteral("&Help"), this), "SpeedButton3");
    SpeedButton3->setGeometry(120, 430, 100, 28);
    SpeedButton4 = named(new ui::TSpeedButton(QStringLiteral("Print"), this), "SpeedButton4");
    SpeedButton4->setGeometry(228, 430, 100, 28);

    Panel1 = named(new ui::TPanel(this), "Panel1");
    Panel1->setBevelOuter(ui::TBevelCut::bvLowered);
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The status strip takes the bottom 28 pixels, from 492 - 28 = 464 down, just below the
    // buttons, which end at 458.
    Panel1->setGeometry(0, clientHeight - 28, clientWidth, 28);

    // Creation: the normalising engine and the speller take the program's
    // characters, and the hint slot points at the status panel.
    normaliser_->decSep = settings_.DecimalSymbol;
    normaliser_->thouSep = settings_.ThousandsSeparator;
    // One speller lives as long as the window and is lent to runMultiplier on each run.
    nsSpellOut = std::make_unique<TNumString32>();
    nsSpellOut->SeparatorChar = settings_.ThousandsSeparator;
    nsSpellOut->DecimalChar = settings_.DecimalSymbol;
    ui::Application().setOnHint(this, [this] { DisplayHint(); });

    // The handlers are attached last, so nothing the set-up above does, such as choosing the first
    // radio item, can call them while controls are still missing.
    OnShow = ui::handler(this, &TfrmRounder::FormShow);
    Edit2->OnExit = ui::handler(this, &TfrmRounder::Edit2Exit);
    checkBox2->OnClick = ui::handler(this, &TfrmRounder::checkBox2Click);
    ansFormatRadioGroup->OnClick = ui::handler(this, &TfrmRounder::ansFormatRadioGroupClick);
    cbSpelled->OnClick = ui::handler(this, &TfrmRounder::cbSpelledClick);
    SpeedButton1->OnClick = ui::handler(this, &TfrmRounder::SpeedButton1Click);
    SpeedButton2->OnClick = ui::handler(this, &TfrmRounder::SpeedButton2Click);
    SpeedButton3->OnClick = ui::handler(this, &TfrmRounder::SpeedButton3Click);
    SpeedButton4->OnClick = ui::handler(this, &TfrmRounder::SpeedButton4Click);
}

TfrmRounder::~TfrmRounder()
{
    // A window destroyed while it is shown hides on the way: the factor
    // box's focus-leave handler may not run on what is left of it.
    Edit2->OnExit = nullptr;
    // The hint handler captures this window, so it has to be withdrawn before the window is gone.
    ui::Application().clearOnHint(this);
}

void TfrmRounder::FormShow()
{
    ui::Application().setOnHint(this, [this] { DisplayHint(); });
    // The captions are read from the settings at each showing, not just at creation.
    pnlBoxDec->setCaption(QString(QLatin1Char(settings_.DecimalSymbol)));
    pnlBoxThou->setCaption(QString(QLatin1Char(settings_.ThousandsSeparator)));
    Edit1->setFocus();
}

void TfrmRounder::DisplayHint() { Panel1->setCaption(ui::Application().Hint()); }

// Brings the factor and power boxes into scientific form, then derives the significance from the
// factor as it now stands. Both boxes are replaced as a pair, since the typed power is already
// folded into the new one; writing back only one would change the product. A value typed into the
// significance box earlier is overwritten when the factor is a number.
void TfrmRounder::rewriteFactor()
{
    const std::string text = toStd(Edit2->text());
    // A power that is no whole number cannot be folded in; the run says so.
    long long typed = 0;
    // A blank power counts as zero: the test stops at isEmpty, so typed keeps its starting 0. With
    // a power that isn't whole, both boxes stay as typed and only the significance is updated.
    const bool powerWhole = EdPower->text().trimmed().isEmpty()
                            || numtext::readInteger(toStd(EdPower->text()), typed) == numtext::ReadStatus::ok;
    if (powerWhole)
        if (const auto form = scientificForm(*normaliser_, text, typed)) {
            Edit2->setText(QString::fromStdString(form->factor));
            EdPower->setText(QString::fromStdString(numtext::integerText(form->power)));
        }
    // "E" marks an exact factor, which has no digit count to limit the answer. Otherwise the box
    // is read again, since it may just have been rewritten, and a text that is no number leaves
    // the significance alone.
    if (checkBox2->Checked())
        EdSignif->setText(QStringLiteral("E"));
    else if (isFactorNumber(toStd(Edit2->text()), settings_.DecimalSymbol))
        EdSignif->setText(QString::fromStdString(significanceOf(*normaliser_, toStd(Edit2->text()))));
}

void TfrmRounder::Edit2Exit() { rewriteFactor(); }

// Ticking Exact fixes the significance at "E" and locks its box; unticking unlocks it and derives
// the digits from the factor again, which also brings factor and power into scientific form.
void TfrmRounder::checkBox2Click()
{
    if (checkBox2->Checked()) {
        EdSignif->setEnabled(false);
        EdSignif->setText(QStringLiteral("E"));
    } else {
        EdSignif->setEnabled(true);
        rewriteFactor();
    }
}

// Together with cbSpelledClick this keeps one rule: spelling out is never ticked along with the
// Scientific or Blanks format. Here the newly chosen format wins and the tick is dropped.
void TfrmRounder::ansFormatRadioGroupClick()
{
    const int f = ansFormatRadioGroup->ItemIndex();
    if (f == afScientific || f == afBlanks)
        cbSpelled->setChecked(false);
}

void TfrmRounder::cbSpelledClick()
{
    const int f = ansFormatRadioGroup->ItemIndex();
    // The format wins here too, so the tick is taken back at once. Testing Checked() first means
    // that a click raised by the unticking itself would do nothing.
    if (cbSpelled->Checked() && (f == afScientific || f == afBlanks))
        cbSpelled->setChecked(false);
}

void TfrmRounder::SpeedButton1Click()
{
    TMultiplierInput in;
    in.value = toStd(Edit1->text());
    in.valueExact = exactCheck->Checked();
    // A group with no item chosen reports a negative index, which becomes 0, Standard; the answer
    // format below falls back to its first item in the same way.
    in.roundMode = std::max(0, RadioGroup1->ItemIndex());
    in.factor = toStd(Edit2->text());
    in.power = toStd(EdPower->text());
    in.factorExact = checkBox2->Checked();
    in.significance = toStd(EdSignif->text());
    in.answerFormat = std::max(0, ansFormatRadioGroup->ItemIndex());
    in.spelled = cbSpelled->Checked();
    in.decimal = settings_.DecimalSymbol;
    in.thousands = settings_.ThousandsSeparator;
    // The check runs before any box is changed. A refusal says by its information flag whether it
    // is shown as an information dialog or as a plain message.
    if (const auto refusal = checkMultiplierInput(in)) {
        const QString message = QString::fromStdString(refusal->message);
        if (refusal->information)
            ui::MessageDlg(message, ui::TMsgDlgType::mtInformation, ui::mbOK);
        else
            ui::ShowMessage(message);
        // The user has been told by now, so the abort only leaves the handler, before the old
        // answer and report are replaced.
        throw EAbort();
    }
    // Only the display changes: in.power was copied above, so the run still receives the blank
    // text.
    if (EdPower->text().trimmed().isEmpty())
        EdPower->setText(QStringLiteral("0"));

    // Messages raised during the calculation come back through this callback, which leaves the
    // dialogs to the window and keeps them out of the engine.
    const TMultiplierResult r = runMultiplier(in, *nsSpellOut, [](const std::string& message) {
        ui::MessageDlg(QString::fromStdString(message), ui::TMsgDlgType::mtInformation, ui::mbOK);
    });
    answeredit->setText(QString::fromStdString(r.answer));
    // Setting the text leaves the cursor at its end; moving it to the start shows the leading
    // digits of an answer wider than the box.
    answeredit->setCursorPosition(0);
    report_.clear();
    for (const std::string& line : r.memo)
        report_ << QString::fromStdString(line);
    note2->setPlainText(report_.join(QLatin1Char('\n')));
    note2->repaint();
    QTextCursor caret = note2->textCursor();
    // The character count includes the closing paragraph mark, so the last valid position is the
    // count less one. An empty report has count 1 and gives position 0; any longer text gives
    // position 1.
    caret.setPosition(std::min(1, note2->document()->characterCount() - 1));
    note2->setTextCursor(caret);
}

void TfrmRounder::SpeedButton2Click() { close(); }

void TfrmRounder::SpeedButton3Click() { ui::showHelpTopic(helpTopic); }

void TfrmRounder::SpeedButton4Click()
{
    // Prints the lines of the last completed run, not the box contents, so the wrapping on screen
    // plays no part. Values edited since then do not show until the next run, and before the first
    // run the list is empty.
    ui::tellPrintTarget(ui::printTextLines(report_, note2->font(), QStringLiteral("Scientific Multiplier")));
}

} // namespace kemto::conversion
