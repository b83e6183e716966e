/*
 * Offers a target unit's decimal multiples on 21 panels and hands back the one picked. The opener
 * calls SetBaseUnit and fills the public factor fields first, because FormShow builds the captions
 * from the base unit and RzPanel1Click computes from both. Each panel click replaces last_, the
 * result that Panel4 shows and that SpeedButton1Click turns into choice_. An accepted dialog does
 * not by itself mean that the unit changed; choice() tells that.
 */
#include "conversion/popup.h"

#include "platform/core/numtext.h"
#include "platform/ui/buttons.h"
#include "platform/ui/colors.h"
#include "platform/ui/help.h"
#include "platform/ui/panels.h"

namespace kemto::conversion {

namespace {

constexpr int clientWidth = 644;
constexpr int clientHeight = 298;
constexpr int panelWidth = 93;
constexpr int panelHeight = 65;
constexpr int helpTopic = 1030;
constexpr int nameLength = 40;

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TfrmPop::TfrmPop(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("frmPop"));
    setWindowTitle(QStringLiteral("Selection of Convert To unit"));
    setBorderStyle(ui::TBorderStyle::bsSingle);
    setBorderIcons(0);
    setScreenCenter(true);
    setClientSize(clientWidth, clientHeight);
    ui::setHelpContext(this, helpTopic);

    Panel3 = new ui::TPanel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel3->setGeometry(0, 0, clientWidth, 26);

    // Three rows of seven: tags 15 to 21 on top, 8 to 14, then 1 to 7.
    for (int tag = 1; tag <= prefixCount; ++tag) {
        auto* p = new ui::TPanel(this);
        p->setObjectName(QStringLiteral("RzPanel%1").arg(tag));
        p->setWordWrap(true);
        p->setProperty("Tag", tag);
        // Whole-number division counts the rows from the bottom. Tag 1 gives row 2, column 0 and
        // lands at x 3, y 162; tag 21 gives row 0, column 6 and lands at x 549, y 28, ending at
        // 642 of the 644 pixels.
        const int row = 2 - (tag - 1) / 7;
        const int column = (tag - 1) % 7;
        p->setGeometry(3 + column * 91, 28 + row * (panelHeight + 2), panelWidth, panelHeight);
        // The tag is captured by value, so each panel keeps its own number after the loop has
        // moved on.
        p->OnClick = [this, tag] { RzPanel1Click(tag); };
        panels[static_cast<std::size_t>(tag - 1)] = p;
        drawPanel(p, false, false);
    }

    Panel4 = new ui::TPanel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel4->setFontColor(ui::clMaroon());
    QFont bold = Panel4->font();
    bold.setBold(true);
    Panel4->setFont(bold);
    Panel4->setGeometry(0, 232, clientWidth, 26);

    Panel2 = new ui::TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel2->setGeometry(0, 260, clientWidth, clientHeight - 260);
    const int buttonTop = 5, buttonHeight = clientHeight - 260 - 10;
    SpeedButton1 = new ui::TSpeedButton(QStringLiteral("&OK"), Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(clientWidth - 3 * 84, buttonTop, 78, buttonHeight);
    SpeedButton2 = new ui::TSpeedButton(QStringLiteral("&Cancel"), Panel2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(clientWidth - 2 * 84, buttonTop, 78, buttonHeight);
    SpeedButton3 = new ui::TSpeedButton(QStringLiteral("Help"), Panel2);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setGeometry(clientWidth - 84, buttonTop, 78, buttonHeight);
    setDefaultButton(SpeedButton1);
    setCancelButton(SpeedButton2);

    SpeedButton1->OnClick = ui::handler(this, &TfrmPop::SpeedButton1Click);
    SpeedButton2->OnClick = ui::handler(this, &TfrmPop::SpeedButton2Click);
    SpeedButton3->OnClick = ui::handler(this, &TfrmPop::SpeedButton3Click);
    OnShow = ui::handler(this, &TfrmPop::FormShow);
}

TfrmPop::~TfrmPop() = default;

void TfrmPop::SetBaseUnit(int basePower, const QString& baseName, const QString& baseChar)
{
    basePower_ = basePower;
    baseName_ = baseName;
    // A longer symbol loses its tail here, before a caption is built from it; a shorter or empty
    // one passes unchanged.
    baseChar_ = baseChar.left(2);
}

// Colour and weight follow chosen, the bevels follow sunken. They are separate because FormShow
// marks the present unit without pressing it in, while a click does both.
void TfrmPop::drawPanel(ui::TPanel* panel, bool chosen, bool sunken)
{
    panel->setFontColor(chosen ? ui::clMaroon() : ui::clBlack());
    QFont f = panel->font();
    f.setBold(chosen);
    panel->setFont(f);
    panel->setBevelInner(sunken ? ui::TBevelCut::bvLowered : ui::TBevelCut::bvRaised);
    panel->setBevelOuter(sunken ? ui::TBevelCut::bvLowered : ui::TBevelCut::bvNone);
}

void TfrmPop::FormShow()
{
    setWindowTitle(QStringLiteral("Selection of Convert To unit"));
    Panel2->setCaption(q(instructionLine(baseName_.toStdString())));
    for (int tag = 1; tag <= prefixCount; ++tag) {
        ui::TPanel* p = panels[static_cast<std::size_t>(tag - 1)];
        p->setCaption(q(panelCaption(tag, baseName_.toStdString(), baseChar_.toStdString())));
        drawPanel(p, prefixOfTag(tag).power == basePower_, false);
    }
}

void TfrmPop::RzPanel1Click(int tag)
{
    // The result stays in last_ after the click, so OK uses what Panel4 was built from and does
    // not compute it again.
    last_ = multipleOf(tag, basePower_, baseName_.toStdString(), factorPower);
    chosenPower = last_.chosenPower;
    panelChosen = true;
    Panel4->setCaption(
        q(alteredConversionLine(singularName.toStdString(), factorText.toStdString(), last_, exactFactor)));
    // All panels are redrawn, which also releases one clicked before and drops the mark that
    // FormShow put on the present unit.
    for (int t = 1; t <= prefixCount; ++t)
        drawPanel(panels[static_cast<std::size_t>(t - 1)], t == tag, t == tag);
}

void TfrmPop::SpeedButton1Click()
{
    // Picking the target unit itself counts as no change: with basePower_ 3 and chosenPower 3
    // nothing is stored, yet the dialog is still accepted.
    if (panelChosen && chosenPower != basePower_) {
        TMultipleChoice c;
        c.targPower = last_.newPower;
        c.targName = q(last_.newName).left(nameLength);
        // The digits stay as they were; the new multiple shows only in the power of ten after
        // them.
        c.edFactor = factorText + QStringLiteral(" E") + q(numtext::integerText(last_.newPower));
        c.edTargname = q(last_.newName + sentenceEnd(exactFactor));
        choice_ = c;
    }
    accept();
}

void TfrmPop::SpeedButton2Click()
{
    choice_.reset();
    reject();
}

void TfrmPop::SpeedButton3Click() { ui::showHelpTopic(helpTopic); }

} // namespace kemto::conversion
