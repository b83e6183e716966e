/*
 * Builds the fixed-size about window: a read-only text area above a strip with one OK button. The
 * constructor creates the controls and fills in the text with its first line left empty; FormShow,
 * run through the OnShow hook, then writes the version into that line. The text must therefore
 * keep its leading line breaks.
 */
#include "expression/aboutexpkemto.h"

#include "platform/ui/buttons.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace kemto::expression {

namespace {

// The panel takes 40 of the 273 in height, which leaves 233 for the memo above it.
constexpr int clientWidth = 437;
constexpr int clientHeight = 273;
constexpr int panelHeight = 40;

// Below the version line, which FormShow writes.
const char* const aboutText = "\n"
                              "\n"
                              "Expression Kemto evaluates a formula of up to 52 variables, a to z and "
                              "aa to zz, and propagates the standard uncertainties of its variables and "
                              "the covariances between pairs of them into the combined standard "
                              "uncertainty of the result, by the law of propagation of uncertainty of "
                              "the Guide to the Expression of Uncertainty in Measurement.\n"
                              "\n"
                              "The partial derivatives are taken symbolically, and every step of the "
                              "calculation is written into the report, so each figure can be checked by "
                              "hand. For a chosen confidence level the report adds the coverage factor k "
                              "of Student's t for the formula's degrees of freedom, and the range of plus "
                              "or minus k times the standard uncertainty.\n"
                              "\n"
                              "Expression Kemto is part of Conversion Kemto.";

} // namespace

TfrmAboutExpKemto::TfrmAboutExpKemto(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmAboutExpKemto"));
    setWindowTitle(QStringLiteral("About Expression Kemto"));
    setBorderStyle(ui::TBorderStyle::bsSingle);
    setBorderIcons(0);
    setClientSize(clientWidth, clientHeight);
    setScreenCenter(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFont(QStringLiteral("Arial"), 9));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(0, 0, clientWidth, clientHeight - panelHeight);
    // The two leading line breaks make two empty blocks: the first receives the version, the
    // second stays as a gap before the description.
    Memo1->setPlainText(QString::fromUtf8(aboutText));

    Panel1 = new ui::TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, clientHeight - panelHeight, clientWidth, panelHeight);
    BitBtn1 = new ui::TBitBtn(QStringLiteral("OK"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Centred across the panel: (437 - 75) / 2 = 181 on either side.
    BitBtn1->setGeometry((clientWidth - 75) / 2, 8, 75, 25);
    BitBtn1->ModalResult = ui::mrOk;
    // One button is both default and cancel button, since the window offers no choice to confirm
    // or refuse.
    setDefaultButton(BitBtn1);
    setCancelButton(BitBtn1);

    // Hooked up last, when Memo1 already exists and holds its text, as FormShow relies on both.
    OnShow = [this] { FormShow(); };
}

// Replaces the first line instead of inserting before it, so showing the window again does not
// stack up version lines.
void TfrmAboutExpKemto::FormShow()
{
    QTextCursor c(Memo1->document()->firstBlock());
    c.select(QTextCursor::BlockUnderCursor);
    // Moving without KeepAnchor drops the selection just made; the next move selects afresh up to
    // the end of the block. The break after the line stays outside the selection, so the
    // replacement cannot join the first line to the second.
    c.movePosition(QTextCursor::StartOfBlock);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(QStringLiteral("Expression Kemto Version 1.1.2"));
}

} // namespace kemto::expression
