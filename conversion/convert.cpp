/*
 * Lays out a two-page dialog, fills it for one conversion, runs that conversion and shows the
 * answer. startConversion presets the controls and the report, FormShow then arms them, and a
 * click on OK packs controls, hand-over values and separators into a TConversionRequest, whose
 * result goes to the answer box, the memo, printBuffer and the chain. eventsActive tells the
 * program's own changes from the user's, so startConversion has to run before the dialog is shown.
 * chainStarted lasts from Chain to the next FormShow; chainRun lasts until the next conversion
 * ends or the dialog is closed without Chain.
 */
#include "conversion/convert.h"

#include "conversion/engine/anglecalc.h"
#include "conversion/engine/chain.h"
#include "conversion/engine/convertreport.h"
#include "conversion/engine/numstr32.h"
#include "conversion/engine/settingsmirror.h"
#include "conversion/maintables.h"
#include "conversion/szctrls.h"
#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/colors.h"
#include "platform/ui/edit.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/printing.h"
#include "platform/ui/radiogroup.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace kemto::conversion {

TfrmConvert* frmConvert = nullptr;

namespace {

// Both page builders place their controls by absolute coordinates within this size, so a change
// here means going through their setGeometry calls too.
constexpr int clientWidth = 472;
constexpr int clientHeight = 390;

// Help topics.
constexpr int topicConversion = 1004;
constexpr int topicAmount = 1009;
constexpr int topicReport = 1002;
constexpr int topicDialogHelp = 1007;
constexpr int topicConfigHelp = 1005;

std::string toStd(const QString& s) { return s.toStdString(); }
QString fromStd(const std::string& s) { return QString::fromStdString(s); }

QStringList toList(const std::vector<std::string>& lines)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& l : lines)
        out << fromStd(l);
    return out;
}

using ui::named;

void showInfo(const QString& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void showInfo(const char* text) { showInfo(QString::fromUtf8(text)); }

// The amount box's length, and what the status line says when it is full.
constexpr int amountLength = 16;
const QString amountFullText = QStringLiteral("The amount box holds at most 16 characters: the rest was not taken.");

// Tab stops under which the memo form of the rounding analysis lines up in
// three columns and fits the memo: a label and two tabs reach the error
// column; an error text and three tabs, or the heading "Rounding Error" and
// two, reach the derivation column. Further tabs go by the usual distance.
QList<QTextOption::Tab> analysisTabStops(const QFontMetricsF& fm)
{
    qreal label = 0;
    for (const char* text : analysisLabels)
        label = std::max(label, fm.horizontalAdvance(QString::fromLatin1(text)));
    // The widest error text; the memo's fonts give every digit one width.
    const qreal error = std::max({fm.horizontalAdvance(QStringLiteral("8.8888E-88")),
                                  fm.horizontalAdvance(QStringLiteral("Exact")),
                                  fm.horizontalAdvance(QString::fromLatin1(noErrorText))});
    const qreal heading = fm.horizontalAdvance(QString::fromLatin1(analysisErrorHeading));
    const qreal gap = fm.averageCharWidth();
    // The two gaps leave room for two stops behind the widest label, so a shorter label also needs
    // exactly two tabs to get here.
    const qreal errorColumn = label + 2 * gap;
    const qreal afterError = errorColumn + error + gap;
    // The heading is wider than any error text, so its first tab passes
    // the stop an error text's first tab takes.
    const qreal afterHeading = std::max(errorColumn + heading, afterError) + gap;
    // With label 100, error 60, heading 90 and gap 6 the stops are 106, 112, 178, 208 and 214. An
    // error text starts at 112, ends by 172 and takes three tabs (178, 208, 214); the heading ends
    // at 202 and takes two (208, 214). The stops must stay in rising order for this count to hold.
    QList<QTextOption::Tab> stops;
    for (qreal at : {label + gap, errorColumn, afterError, afterHeading, afterHeading + gap})
        stops.append(QTextOption::Tab(at, QTextOption::LeftTab));
    return stops;
}

} // namespace

TfrmConvert::TfrmConvert(TSettingsMirror& settings, TChain& chain, TMainTables& tables, QWidget* parent)
    : ui::TForm(parent), settings_(settings), chain_(chain), tables_(tables)
{
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(QStringLiteral("Conversion"));
    setBorderStyle(ui::TBorderStyle::bsDialog);
    setBorderIcons(0);
    setScreenCenter(true);
    // The dialog's controls lie at fixed places sized for an 8 point font.
    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    // Set before the pages are built, because buildConversionPage measures the memo's font to
    // place its tab stops.
    setFont(bold);
    setClientSize(clientWidth, clientHeight);

    // The hidden default button: Enter converts from any control.
    BitBtn1 = named(new ui::TBitBtn(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setGeometry(0, 0, 1, 1);
    BitBtn1->hide();
    setDefaultButton(BitBtn1);

    SizingNotebook1 = named(new TSizingNotebook(this), "SizingNotebook1");
    // Sizing is switched off: the dialog has a fixed size.
    SizingNotebook1->setSizingOptions(0);
    SizingNotebook1->setGeometry(0, 0, clientWidth, clientHeight);
    ui::setHelpContext(SizingNotebook1, topicConversion);
    buildConversionPage(SizingNotebook1->addPage(QStringLiteral("Conversion")));
    buildConfigurationPage(SizingNotebook1->addPage(QStringLiteral("Configuration")));
    SizingNotebook1->setPageIndex(0);

    nsSpellOut = std::make_unique<TNumString32>();
    nsSpellOut->SeparatorChar = settings_.ThousandsSeparator;
    nsSpellOut->DecimalChar = settings_.DecimalSymbol;

    // Connected last, when the controls that the handlers touch exist; the setItemIndex(0) calls
    // of the page builders thus reach no handler.
    connectHandlers();
}

// The hint callback set in FormShow captures this dialog, so it must be gone before the object is,
// even if the dialog was not closed first.
TfrmConvert::~TfrmConvert() { ui::Application().clearOnHint(this); }

void TfrmConvert::buildConversionPage(QWidget* page)
{
    Label6 = named(new QLabel(QStringLiteral("Convert From Amount"), page), "Label6");
    Label6->setGeometry(16, 8, 210, 20);
    Edit1 = named(new ui::TEdit(QStringLiteral("Enter amount here "), page), "Edit1",
                  QStringLiteral("Amount to be converted"));
    Edit1->setMaxLength(amountLength);
    Edit1->setGeometry(16, 30, 210, 26);
    ui::setHelpContext(Edit1, topicAmount);

    Label3 = named(new QLabel(QStringLiteral("Convert To Result "), page), "Label3");
    Label3->setGeometry(240, 8, 216, 20);
    AnswerEdit = named(new QLineEdit(page), "AnswerEdit");
    AnswerEdit->setReadOnly(true);
    AnswerEdit->setGeometry(240, 30, 216, 26);
    QPalette answerColours = AnswerEdit->palette();
    answerColours.setColor(QPalette::Text, ui::clMaroon());
    AnswerEdit->setPalette(answerColours);
    ui::setHelpContext(AnswerEdit, topicReport);

    BitBtn2 = named(new ui::TBitBtn(QStringLiteral("&OK"), page), "BitBtn2", QStringLiteral("Calculate"));
    BitBtn2->setGeometry(16, 66, 100, 30);
    ui::setHelpContext(BitBtn2, topicConversion);
    BitBtn4 = named(new ui::TBitBtn(QStringLiteral("E&XACT"), page), "BitBtn4",
                    QStringLiteral("Calculate. Assume your input is exact"));
    BitBtn4->setGeometry(126, 66, 100, 30);
    ui::setHelpContext(BitBtn4, topicConversion);

    // The two indicators only show how the last answer came about; the user
    // does not set them.
    exactAnswerButton = named(new QRadioButton(QStringLiteral("Exact"), page), "exactAnswerButton",
                              QStringLiteral("If checked, answer is exact"));
    exactAnswerButton->setGeometry(240, 62, 100, 20);
    roundedAnswerButton = named(new QRadioButton(QStringLiteral("Rounded"), page), "roundedAnswerButton",
                                QStringLiteral("If checked, answer is rounded"));
    roundedAnswerButton->setGeometry(240, 84, 100, 20);
    for (QRadioButton* b : {exactAnswerButton, roundedAnswerButton}) {
        // Qt does not let the checked button of an exclusive group be unchecked, yet
        // startConversion and a refused amount need both indicators off.
        b->setAutoExclusive(false);
        // With neither mouse events nor focus, a click or the space bar cannot change what
        // BitBtn1Click has set.
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setFocusPolicy(Qt::NoFocus);
        ui::setHelpContext(b, topicConversion);
    }

    Label1 = named(new QLabel(QStringLiteral("Decimal:"), page), "Label1");
    Label1->setGeometry(346, 62, 80, 20);
    pnlBoxDec = named(new ui::TPanel(page), "pnlBoxDec",
                      QStringLiteral("Convert from amount must use this as decimal"));
    pnlBoxDec->setBevelOuter(ui::TBevelCut::bvLowered);
    pnlBoxDec->setGeometry(430, 60, 26, 22);
    Label2 = named(new QLabel(QStringLiteral("Thousands:"), page), "Label2");
    Label2->setGeometry(346, 86, 84, 20);
    pnlBoxThou = named(new ui::TPanel(page), "pnlBoxThou", QStringLiteral("Ingnored if in convert from amount"));
    pnlBoxThou->setBevelOuter(ui::TBevelCut::bvLowered);
    pnlBoxThou->setGeometry(430, 84, 26, 22);

    Note2 = named(new QPlainTextEdit(page), "Note2");
    Note2->setReadOnly(true);
    Note2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines (the spelled line, long unit names) wrap at the memo's
    // width, so none is cut off.
    Note2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Note2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Note2->setGeometry(16, 108, 440, 206);
    {
        const QFontMetricsF metrics(Note2->font());
        // Applies to tabs beyond the last stop listed by analysisTabStops.
        Note2->setTabStopDistance(8 * metrics.averageCharWidth());
        // The option is read, changed and written back, so that the document keeps its other text
        // settings and gets new tab stops alone.
        QTextOption option = Note2->document()->defaultTextOption();
        option.setTabs(analysisTabStops(metrics));
        Note2->document()->setDefaultTextOption(option);
    }
    ui::setHelpContext(Note2, topicReport);

    const int y = 322;
    const int w = 68;
    int x = 16;
    // Places one button at x and moves x on by 74, so the order of the calls below is the order on
    // screen. The six buttons start at 16, 90, 164, 238, 312 and 386; the last ends at 454, just
    // inside the memo's right edge at 456.
    auto button = [&](const char* name, const char* caption, const char* hint) {
        auto* b = named(new ui::TSpeedButton(QString::fromUtf8(caption), page), name,
                        hint ? QString::fromUtf8(hint) : QString());
        b->setGeometry(x, y, w, 30);
        x += w + 6;
        return b;
    };
    SpeedButton2 = button("SpeedButton2", "Cop&y", "Copy to clipboard");
    sbPrint = button("sbPrint", "&Print", "Print to the current printer");
    SpeedButton3 = button("SpeedButton3", "&Config", "Set the rules for conversions");
    SpeedButton4 = button("SpeedButton4", "Help", nullptr);
    smartButton = button("smartButton", "C&hain",
                         "Return to main screen with current Convert To selected as Convert From");
    SpeedButton6 = button("SpeedButton6", "&Return", "Return to Main screen");

    pnlBoxHint = named(new ui::TPanel(page), "pnlBoxHint");
    pnlBoxHint->setBevelOuter(ui::TBevelCut::bvLowered);
    pnlBoxHint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlBoxHint->setGeometry(4, 362, clientWidth - 8, 24);
}

void TfrmConvert::buildConfigurationPage(QWidget* page)
{
    ui::setHelpContext(page, topicReport);
    Label4 = named(new QLabel(QStringLiteral("Conversion Configuration"), page), "Label4",
                   QStringLiteral("Select how you want results reported."));
    Label4->setGeometry(16, 10, 440, 24);

    RadioGroup1 = named(new ui::TRadioGroup(QStringLiteral("&Rounding"), page), "RadioGroup1",
                        QStringLiteral("Check here to indicate accuracy required."));
    RadioGroup1->setColumns(2);
    // The item order is part of the logic: BitBtn1Click passes the index on as the rounding mode
    // and compares it with rmNone, and the mirror stores the same index.
    RadioGroup1->setItems(
        {QStringLiteral("Standard"), QStringLiteral("Liberal"), QStringLiteral("Best Fit"), QStringLiteral("None")});
    RadioGroup1->setGeometry(16, 40, 440, 80);
    RadioGroup1->setItemIndex(0);

    AnalysisBox = named(new ui::TCheckBox(QStringLiteral("Re&port Rounding Analysis"), page), "AnalysisBox",
                        QStringLiteral("Accuracy analysis reporting."));
    AnalysisBox->setGeometry(16, 128, 440, 24);

    ansFormatRadioGroup = named(new ui::TRadioGroup(QStringLiteral("&Answer Format"), page), "ansFormatRadioGroup",
                                QStringLiteral("Select format of reporting the result."));
    ansFormatRadioGroup->setColumns(2);
    // Here too the index is the value used: it goes out as q.answerFormat and is compared with
    // afScientific, so items must not be reordered on their own.
    ansFormatRadioGroup->setItems({QStringLiteral("Thousands Separators"), QStringLiteral("No Thousands Separators"),
                                   QStringLiteral("Scientific"), QStringLiteral("Blanks as Separators")});
    ansFormatRadioGroup->setGeometry(16, 162, 440, 80);
    ansFormatRadioGroup->setItemIndex(0);

    cbSpelled = named(new ui::TCheckBox(QStringLiteral("Spell Out Numbers"), page), "cbSpelled",
                      QStringLiteral("Spell out numbers in report."));
    cbSpelled->setGeometry(16, 250, 440, 24);

    BitBtn5 = named(new ui::TBitBtn(QStringLiteral("&OK"), page), "BitBtn5");
    BitBtn5->setGeometry(16, 292, 100, 30);
    SpeedButton1 = named(new ui::TSpeedButton(QStringLiteral("&Help"), page), "SpeedButton1");
    SpeedButton1->setGeometry(126, 292, 100, 30);
}

void TfrmConvert::connectHandlers()
{
    OnShow = ui::handler(this, &TfrmConvert::FormShow);
    OnClose = ui::handler(this, &TfrmConvert::FormCloseQuery);
    Edit1->OnKeyDown = ui::handler(this, &TfrmConvert::Edit1KeyPress);
    // The message shares the hint panel, so the next hint that DisplayHint shows replaces it.
    Edit1->OnFull = [this] { pnlBoxHint->setCaption(amountFullText); };
    // The hidden default button and the visible OK share one handler, so Enter and a click take
    // the same path.
    BitBtn1->OnClick = ui::handler(this, &TfrmConvert::BitBtn1Click);
    BitBtn2->OnClick = ui::handler(this, &TfrmConvert::BitBtn1Click);
    BitBtn4->OnClick = ui::handler(this, &TfrmConvert::BitBtn4Click);
    SpeedButton2->OnClick = ui::handler(this, &TfrmConvert::SpeedButton2Click);
    SpeedButton3->OnClick = ui::handler(this, &TfrmConvert::SpeedButton3Click);
    sbPrint->OnClick = ui::handler(this, &TfrmConvert::sbPrintClick);
    SpeedButton4->OnClick = ui::handler(this, &TfrmConvert::SpeedButton4Click);
    smartButton->OnClick = ui::handler(this, &TfrmConvert::SmartButtonClick);
    SpeedButton6->OnClick = ui::handler(this, &TfrmConvert::SpeedButton6Click);
    BitBtn5->OnClick = ui::handler(this, &TfrmConvert::BitBtn5Click);
    SpeedButton1->OnClick = ui::handler(this, &TfrmConvert::SpeedButton1Click);
    RadioGroup1->OnClick = ui::handler(this, &TfrmConvert::RadioGroup1Click);
    AnalysisBox->OnClick = ui::handler(this, &TfrmConvert::AnalysisBoxClick);
    ansFormatRadioGroup->OnClick = ui::handler(this, &TfrmConvert::ansFormatRadioGroupClick);
    cbSpelled->OnClick = ui::handler(this, &TfrmConvert::cbSpelledClick);
}

// Prepares the dialog while it is still hidden. Forwarding stays off from here until FormShow
// turns it on again, so the two belong together for each conversion.
void TfrmConvert::startConversion(const TConversionHandOver& handOver)
{
    // This is a first choice: receiveData, called at the end, overwrites it when the hand-over
    // carries a last answer of its own.
    Edit1->setText(chain_.chainActive() ? QString::fromStdString(chain_.lastAnswer())
                                        : QStringLiteral("Enter amount here"));

    // The presets are the mirror's own values: they are not forwarded back.
    eventsActive = false;
    // A setting of -1 leaves the group as it is, which is the first item after construction or
    // whatever the previous use left selected.
    if (settings_.roundingSetting != -1)
        RadioGroup1->setItemIndex(settings_.roundingSetting);
    // Any value other than 1 unticks the box, -1 included.
    AnalysisBox->setChecked(settings_.accuracySetting == 1);
    // The answer format before spelling: a dialog last left on Scientific
    // unticks spelling, and ticked first the stored choice would be lost.
    if (settings_.formatSetting != -1)
        ansFormatRadioGroup->setItemIndex(settings_.formatSetting);
    cbSpelled->setChecked(settings_.spelledOut);

    // The memo and the print buffer start afresh with the opening lines,
    // and no indicator speaks of an answer not yet made.
    printBuffer = toList(openingLines(toStd(handOver.fromName), toStd(handOver.toName), toStd(handOver.kind)));
    Note2->setPlainText(printBuffer.join(QLatin1Char('\n')));
    AnswerEdit->clear();
    exactAnswerButton->setChecked(false);
    roundedAnswerButton->setChecked(false);
    receiveData(handOver);
}

// Copies the hand-over into the dialog's own fields, from which BitBtn1Click builds its request;
// the caller's structure is not needed afterwards.
void TfrmConvert::receiveData(const TConversionHandOver& h)
{
    // Overlong texts are cut here without a message: names, singular and last answer to 40
    // characters, the kind to 4.
    convFromName = h.fromName.left(40);
    convToName = h.toName.left(40);
    convKind = h.kind.left(4);
    convSingular = h.singular.left(40);
    convLastAnswer = h.lastAnswer.left(40);
    convFactor = h.factor;
    convFactorNote = h.factorNote;
    convPower = h.power;
    convFound = h.found;
    // A significant digit count is taken for the kind "rg" alone; for each other kind the factor
    // counts as exact, whatever the hand-over says.
    convSignif = convKind == QLatin1String("rg") ? h.signif : QStringLiteral("E");
    if (!convLastAnswer.isEmpty()) {
        Edit1->setText(convLastAnswer);
    } else {
        convLastAnswer.clear();
        AnswerEdit->clear();
    }
    smartButton->setEnabled(h.found);
}

// Runs when the dialog appears, after startConversion. It refreshes the separator panels from the
// mirror, decides whether OK may be pressed at once and lets the settings controls forward again.
void TfrmConvert::FormShow()
{
    ui::Application().setOnHint(this, [this] { DisplayHint(); });
    pnlBoxDec->setCaption(QString(QChar::fromLatin1(settings_.DecimalSymbol)));
    pnlBoxThou->setCaption(QString(QChar::fromLatin1(settings_.ThousandsSeparator)));
    // An answer from an earlier showing must not be chained, so Chain needs a new OK each time.
    calcDone = false;
    smartButton->setEnabled(convFound);
    // A chained conversion may run at once, OK or E&XACT (the box that says
    // too few digits asks for it), with the amount handed on.
    const bool amountHandedOn = chainStarted && !Edit1->text().isEmpty();
    BitBtn2->setEnabled(amountHandedOn);
    BitBtn4->setEnabled(amountHandedOn);
    // Cleared once it has been read, so that FormCloseQuery can tell whether this new showing ends
    // through Chain.
    chainStarted = false;
    // Comes after the presets of startConversion; set earlier, they would be sent back to the
    // mirror as if the user had made them.
    eventsActive = true;
    SizingNotebook1->setPageIndex(0);
    Edit1->setFocus();
    Edit1->selectAll();
}

// Runs for every way of closing. SmartButtonClick sets chainStarted before it calls close(), which
// is what keeps the chain alive here.
void TfrmConvert::FormCloseQuery()
{
    ui::Application().clearOnHint(this);
    if (!chainStarted) {
        // Left without Chain, the chain is over: a chain step that was not
        // run must not make a later, unrelated conversion list its history.
        chainRun = false;
        chain_.Smart(false);
    }
}

void TfrmConvert::DisplayHint() { pnlBoxHint->setCaption(ui::Application().Hint()); }

// Neither the key nor the resulting text is looked at: the first key press enables both buttons,
// and emptying the box does not disable them again.
void TfrmConvert::Edit1KeyPress(int&, Qt::KeyboardModifiers)
{
    if (!BitBtn2->isEnabled()) {
        BitBtn2->setEnabled(true);
        BitBtn4->setEnabled(true);
    }
}

void TfrmConvert::BitBtn4Click()
{
    // Holds for one conversion: BitBtn1Click copies it into the request and its finish step resets
    // it, so the next plain OK treats the amount as usual.
    inputExact = true;
    BitBtn1Click();
}

// Runs one conversion from start to end: it collects a request from the controls and the hand-over
// fields, lets the angle routine or the engine work on it, and shows the outcome. The finish step
// runs after success, refusal and exception alike.
void TfrmConvert::BitBtn1Click()
{
    // The kinds "D" and "G" go to runAngleConversion, which needs neither the speller nor a
    // message callback.
    const bool angle = convKind == QLatin1String("D") || convKind == QLatin1String("G");
    TConversionRequest q;
    q.amount = toStd(Edit1->text());
    q.inputExact = inputExact;
    // With nothing selected the index is -1; it becomes 0, the first item, as the request needs a
    // valid mode. The answer format is treated the same way.
    q.roundMode = RadioGroup1->ItemIndex() < 0 ? 0 : RadioGroup1->ItemIndex();
    q.answerFormat = ansFormatRadioGroup->ItemIndex() < 0 ? 0 : ansFormatRadioGroup->ItemIndex();
    q.analysis = AnalysisBox->Checked();
    q.spelled = cbSpelled->Checked();
    q.fromName = toStd(convFromName);
    q.toName = toStd(convToName);
    q.singular = toStd(convSingular);
    q.kind = toStd(convKind);
    q.signif = toStd(convSignif);
    q.factor = toStd(convFactor);
    q.factorNote = toStd(convFactorNote);
    q.power = convPower;
    q.decimal = settings_.DecimalSymbol;
    q.thousands = settings_.ThousandsSeparator;
    // Copied into the request because finish clears chainRun, while addAnswer below still has to
    // know whether this was a chain step.
    q.chainStep = chainRun;
    if (chainRun)
        q.chainHistory = chain_.history();

    // Only an answer that the next step can read is handed on; anything
    // else leaves nothing to chain.
    calcDone = false;
    QString handOn;
    // Ends the chain step, stores the text for the next step and puts the user back into the
    // amount box with its text selected. handOn is captured by reference: it is empty unless the
    // outcome was done, and an empty text then replaces the chain's previous answer.
    auto finish = [&] {
        chainRun = false;
        chain_.getLastAnswer(toStd(handOn));
        Edit1->setFocus();
        Edit1->selectAll();
        QTextCursor caret = Note2->textCursor();
        // Qt counts the closing paragraph mark, so an empty memo has a count of 1 and the caret
        // goes to min(1, 0) = 0. A memo holding "abc" counts 4, which gives min(1, 3) = 1. The
        // position therefore stays inside the document.
        caret.setPosition(std::min(1, Note2->document()->characterCount() - 1));
        Note2->setTextCursor(caret);
        inputExact = false;
    };
    try {
        // The callback lets the engine show a message while it is still running; the outcome is
        // dealt with after it returns.
        const TConversionResult r = angle ? runAngleConversion(q)
                                          : runConversion(q, *nsSpellOut, [](const std::string& message) {
                                                ui::MessageDlg(QString::fromStdString(message),
                                                               ui::TMsgDlgType::mtInformation, ui::mbOK);
                                            });
        switch (r.outcome) {
        // This outcome and the next three change neither the answer box nor the report, so the
        // previous ones stay on display, but calcDone is already false and Chain refuses to use
        // them.
        case TConversionOutcome::notANumber: showInfo(notANumberText); break;
        case TConversionOutcome::rounderProblem: showInfo(rounderProblemText); break;
        case TConversionOutcome::parameterError: showInfo(parameterErrorText); break;
        case TConversionOutcome::angleNotRead:
            ui::MessageDlg(QString::fromLatin1(angleNotReadText), ui::TMsgDlgType::mtError, ui::mbOK);
            break;
        case TConversionOutcome::belowAbsoluteZero:
            // No answer stands beside an amount that has none; the report
            // says why.
            AnswerEdit->clear();
            exactAnswerButton->setChecked(false);
            roundedAnswerButton->setChecked(false);
            // The refusal replaces the print buffer as well, so Print gives the same text as the
            // memo.
            printBuffer = QStringList{fromStd(r.refusal)};
            Note2->setPlainText(printBuffer.first());
            showInfo(fromStd(r.refusal));
            break;
        case TConversionOutcome::done: {
            AnswerEdit->setText(fromStd(r.answer));
            // A long answer shows from its start.
            AnswerEdit->setCursorPosition(0);
            exactAnswerButton->setChecked(r.exactAnswer);
            roundedAnswerButton->setChecked(r.roundedAnswer);
            Note2->clear();
            printBuffer.clear();
            // The request already holds the old tick, so unticking does not alter this result. It
            // runs AnalysisBoxClick, which passes the change on to the mirror. Angle conversions
            // leave the box alone.
            if (q.roundMode == rmNone && !angle)
                AnalysisBox->setChecked(false);
            // Memo and printer get separate line lists from the result, so printBuffer must be set
            // from r.print and not read back from the memo.
            Note2->setPlainText(toList(r.memo).join(QLatin1Char('\n')));
            printBuffer = toList(r.print);
            // Reached for a finished conversion alone, so refused amounts leave no line in the
            // chain's history.
            chain_.addAnswer(r.answerLine, q.chainStep);
            handOn = fromStd(r.handOn);
            // An answer can be shown and still not be chainable: when the result has no text to
            // hand on, calcDone stays false.
            calcDone = !handOn.isEmpty();
            break;
        }
        }
    } catch (...) {
        // Without this an exception would leave inputExact or chainRun set, and the next OK would
        // wrongly count as exact or as a chain step. The exception is then passed on unchanged.
        finish();
        throw;
    }
    finish();
}

// Leaves the dialog so that the main window can go on from the target unit. The amount itself was
// already stored by the finish step of BitBtn1Click.
void TfrmConvert::SmartButtonClick()
{
    if (!calcDone) {
        showInfo("You did not calculate anything yet");
        // Leaves the handler before any chain state is touched, so the dialog stays open and can
        // still convert.
        throw EAbort();
    }
    eventsActive = false;
    // Done before the flags are set: if the seek throws, no chain step is marked as started.
    tables_.chainSeek(toStd(convToName));
    // Both flags have to be set before close(), since FormCloseQuery ends the chain when
    // chainStarted is false.
    chainStarted = true;
    chainRun = true;
    chain_.Smart(true);
    close();
}

// chainStarted is false at this point, so closing also makes FormCloseQuery drop a chain step that
// was not run.
void TfrmConvert::SpeedButton6Click()
{
    eventsActive = false;
    chain_.Smart(false);
    close();
}

void TfrmConvert::SpeedButton2Click()
{
    Note2->setFocus();
    // A passage the user has marked is copied as it is; the whole report is taken when nothing is
    // marked.
    if (!Note2->textCursor().hasSelection())
        Note2->selectAll();
    Note2->copy();
}

// Prints the stored lines, not the memo's text, but in the memo's font.
void TfrmConvert::sbPrintClick() { ui::printTextLines(printBuffer, Note2->font()); }

void TfrmConvert::SpeedButton3Click() { SizingNotebook1->setPageIndex(1); }

// There is nothing to confirm or undo: the handlers forward each change at once, and BitBtn1Click
// reads the controls afresh at the next OK.
void TfrmConvert::BitBtn5Click() { SizingNotebook1->setPageIndex(0); }

void TfrmConvert::SpeedButton4Click() { ui::showHelpTopic(topicDialogHelp); }

void TfrmConvert::SpeedButton1Click() { ui::showHelpTopic(topicConfigHelp); }

void TfrmConvert::RadioGroup1Click()
{
    if (!eventsActive)
        return;
    // The mode is forwarded before analysisAllowed is asked, so that the mirror can judge by the
    // new mode and not by the old one.
    settings_.RadioRound(TMirrorName::Round, RadioGroup1->ItemIndex());
    if (!settings_.analysisAllowed())
        AnalysisBox->setChecked(false);
}

void TfrmConvert::AnalysisBoxClick()
{
    if (!eventsActive)
        return;
    // A tick that is not allowed is first sent as 1. Unticking below then runs this handler again,
    // which sends 0, so mirror and box agree in the end.
    settings_.RadioRound(TMirrorName::Display, AnalysisBox->Checked() ? 1 : 0);
    // Under rounding None the analysis cannot be ticked.
    if (AnalysisBox->Checked() && !settings_.analysisAllowed())
        AnalysisBox->setChecked(false);
}

// The part that unticks spelling does not depend on eventsActive, so it also works while
// startConversion sets the presets. In that case cbSpelledClick changes the box but leaves the
// stored choice alone.
void TfrmConvert::ansFormatRadioGroupClick()
{
    if (eventsActive)
        settings_.RadioFormat(TMirrorName::Format, ansFormatRadioGroup->ItemIndex());
    // The speller cannot read the scientific form.
    if (ansFormatRadioGroup->ItemIndex() == afScientific)
        cbSpelled->setChecked(false);
}

void TfrmConvert::cbSpelledClick()
{
    // Refuses the tick under the scientific format. The nested call sees an unticked box, passes
    // this test and stores false if forwarding is on; the outer call then returns without storing
    // anything.
    if (ansFormatRadioGroup->ItemIndex() == afScientific && cbSpelled->Checked()) {
        cbSpelled->setChecked(false); // runs this handler again with the box unticked
        return;
    }
    if (eventsActive)
        settings_.spelledOut = cbSpelled->Checked();
}

} // namespace kemto::conversion
