/*
 * Builds a dialog that shows two lists of column titles side by side, one from the imported first
 * line and one of defaults, and lets the user pick one. The selected item of RadioGroup1 is the
 * single record of the choice: pressing the mouse in a list moves it, and RadioGroup1Click derives
 * the tick box, frames and colours from it. OK copies the choice into titlesFromFirstLine and
 * firstLineIsData, so a caller calls fill before showing the form and reads the two results after
 * mrOk.
 */
#include "tabular/coltit.h"

#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/colors.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/radiogroup.h"
#include "tabular/formstyle.h"

#include <QEvent>
#include <QPlainTextEdit>

namespace kemto::tabular {

using ui::named;

namespace {

constexpr int clientWidth = 352;
constexpr int helpTopic = 1050;
// Must match the position of the first-line entry in the items given to RadioGroup1; the default
// entry is 1.
constexpr int itemFirstLine = 0;

QStringList lines(const std::vector<std::string>& texts)
{
    QStringList out;
    for (const std::string& t : texts)
        out << QString::fromStdString(t);
    return out;
}

void colour(ui::TPanel* p, bool chosen)
{
    p->setColor(chosen ? ui::clNavy() : ui::clBtnFace());
    p->setFontColor(chosen ? ui::clWhite() : ui::clBlack());
}

} // namespace

TfrmColHeaders::TfrmColHeaders(QWidget* parent) : ui::TForm(parent)
{
    styleTabularForm(*this, "frmColHeaders", "Column Titles", clientWidth, 419);
    ui::setHelpContext(this, helpTopic);

    Panel2 = named(new ui::TPanel(this), "Panel2");
    Panel2->setCaption(QStringLiteral("Choose Column Titles"));
    QFont big = font();
    big.setPointSize(12);
    Panel2->setFont(big);
    Panel2->setGeometry(0, 0, clientWidth, 36);

    Panel5 = named(new ui::TPanel(this), "Panel5");
    Panel5->setCaption(QStringLiteral("Imported First Line (altered)"));
    Panel5->setGeometry(0, 36, clientWidth / 2, 24);
    Panel6 = named(new ui::TPanel(this), "Panel6");
    Panel6->setCaption(QStringLiteral("Default"));
    Panel6->setGeometry(clientWidth / 2, 36, clientWidth / 2, 24);

    // Both lists only show names: the import names its columns from them.
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo2 = named(new QPlainTextEdit(this), "Memo2");
    for (QPlainTextEdit* m : {Memo1, Memo2}) {
        m->setReadOnly(true);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // A text edit receives its mouse events on its viewport, so a filter on the edit itself
        // would miss the presses. Both memos exist by now, which eventFilter needs since it looks
        // at each.
        m->viewport()->installEventFilter(this);
    }
    Memo1->setGeometry(0, 60, clientWidth / 2, 214);
    Memo2->setGeometry(clientWidth / 2, 60, clientWidth / 2, 214);

    Panel1 = named(new ui::TPanel(this), "Panel1");
    Panel1->setGeometry(0, 274, clientWidth, 92);
    RadioGroup1 = named(new ui::TRadioGroup(QStringLiteral("Choose here"), Panel1), "RadioGroup1");
    RadioGroup1->setColumns(2);
    RadioGroup1->setItems({QStringLiteral("First Line of File (left)"), QStringLiteral("Default (right)")});
    RadioGroup1->setGeometry(6, 4, clientWidth - 12, 50);
    // Set before the handler is attached, because RadioGroup1Click uses CheckBox1, which does not
    // exist yet.
    RadioGroup1->setItemIndex(1);
    RadioGroup1->OnClick = ui::handler(this, &TfrmColHeaders::RadioGroup1Click);
    CheckBox1 = named(new ui::TCheckBox(QStringLiteral("Raw First Line is the First Line of Data"), Panel1),
                      "CheckBox1",
                      QStringLiteral("If your first line was INTENDED to be column titles - uncheck this."));
    CheckBox1->setGeometry(10, 62, clientWidth - 20, 22);
    CheckBox1->setChecked(true);

    Panel4 = named(new ui::TPanel(this), "Panel4");
    Panel4->setGeometry(0, 366, clientWidth, 8);
    Panel3 = named(new ui::TPanel(this), "Panel3");
    Panel3->setGeometry(0, 374, clientWidth, 45);
    BitBtn3 = named(new ui::TBitBtn(QStringLiteral("&Help"), Panel3), "BitBtn3");
    BitBtn3->setGeometry(10, 9, 96, 28);
    BitBtn3->OnClick = ui::handler(this, &TfrmColHeaders::BitBtn3Click);
    BitBtn2 = named(new ui::TBitBtn(QStringLiteral("Cancel"), Panel3), "BitBtn2");
    BitBtn2->setGeometry(128, 9, 96, 28);
    // Cancel needs no handler: it carries its modal result itself and leaves the two result fields
    // untouched.
    BitBtn2->ModalResult = ui::mrCancel;
    BitBtn1 = named(new ui::TBitBtn(QStringLiteral("OK"), Panel3), "BitBtn1");
    BitBtn1->setGeometry(246, 9, 96, 28);
    BitBtn1->OnClick = ui::handler(this, &TfrmColHeaders::BitBtn1Click);
    setDefaultButton(BitBtn1);
    setCancelButton(BitBtn2);

    // The chosen side stands out from the start.
    RadioGroup1Click();
}

TfrmColHeaders::~TfrmColHeaders() = default;

// Puts one title on each line, replacing what the lists held; an empty vector leaves its list
// empty.
void TfrmColHeaders::fill(const std::vector<std::string>& firstLine, const std::vector<std::string>& defaults)
{
    Memo1->setPlainText(lines(firstLine).join(QLatin1Char('\n')));
    Memo2->setPlainText(lines(defaults).join(QLatin1Char('\n')));
}

bool TfrmColHeaders::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Memo1->viewport())
            ui::guarded([this] { Memo1MouseDown(); });
        else if (watched == Memo2->viewport())
            ui::guarded([this] { Memo2MouseDown(); });
    }
    // The press is passed on to the base class, so the lists can still be scrolled and their text
    // selected.
    return ui::TForm::eventFilter(watched, event);
}

void TfrmColHeaders::Memo1MouseDown() { RadioGroup1->setItemIndex(itemFirstLine); }

void TfrmColHeaders::Memo2MouseDown() { RadioGroup1->setItemIndex(1); }

// Brings the form in line with the radio selection. Going to the first line and back to the
// default ticks CheckBox1 again, even if the user had cleared it before.
void TfrmColHeaders::RadioGroup1Click()
{
    const bool firstLine = RadioGroup1->ItemIndex() == itemFirstLine;
    // Titles from line 1 leave line 1 out of the data.
    CheckBox1->setChecked(!firstLine);
    CheckBox1->setEnabled(!firstLine);
    Memo1->setFrameShape(firstLine ? QFrame::Box : QFrame::NoFrame);
    Memo2->setFrameShape(firstLine ? QFrame::NoFrame : QFrame::Box);
    colour(Panel5, firstLine);
    colour(Panel6, !firstLine);
}

void TfrmColHeaders::BitBtn1Click()
{
    titlesFromFirstLine = RadioGroup1->ItemIndex() == itemFirstLine;
    firstLineIsData = CheckBox1->Checked();
    setModalResult(ui::mrOk);
}

void TfrmColHeaders::BitBtn3Click() { ui::showHelpTopic(helpTopic); }

} // namespace kemto::tabular
