/*
 * Shows the system's number characters above the program's and switches the program between three
 * modes. The settings mirror holds the state; the dialog keeps a reference to it, so the mirror
 * must outlive the window. Showing the dialog fills both rows and selects the current mode, and
 * that selection or a later click runs the handler that writes the mode to the mirror and reads
 * the resulting characters back. Closing undoes nothing: the last mode chosen stays in the mirror.
 */
#include "conversion/internat.h"

#include "conversion/dialogbuttons.h"
#include "conversion/engine/settingsmirror.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/radiogroup.h"

#include <QLabel>

namespace kemto::conversion {

namespace {
constexpr int clientWidth = 384;
constexpr int helpTopic = 1061;

// Reads the byte as Latin-1, so a value above 127 still gives exactly one character.
QString charText(char c) { return QString(QLatin1Char(c)); }

QLabel* addLabel(QWidget* parent, const QString& text, int x, int y, int w, int h,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    return l;
}

// The parent owns the box. The fixed width of 36 decides the x positions below: a box at 237 has
// its middle at 255, which is also the middle of the heading that starts at 220 and is 70 wide.
ui::TPanel* addBox(QWidget* parent, const char* name, int x, int y)
{
    auto* p = new ui::TPanel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setBevelOuter(ui::TBevelCut::bvLowered);
    p->setGeometry(x, y, 36, 24);
    // The font is changed on a copy and set again, because the widget hands out its font
    // read-only.
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
    return p;
}
} // namespace

TfrmSetInternational::TfrmSetInternational(TSettingsMirror& settings, QWidget* parent)
    : ui::TForm(parent), settings_(settings)
{
    setObjectName(QStringLiteral("frmSetInternational"));
    setWindowTitle(QStringLiteral("Set Regional Values"));
    setAttribute(Qt::WA_DeleteOnClose);
    setBorderStyle(ui::TBorderStyle::bsSingle);
    setBorderIcons(0);
    setScreenCenter(true);
    setClientSize(clientWidth, 262);

    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignBottom;
    addLabel(this, QStringLiteral("Decimal\nSymbol"), 220, 6, 70, 34, centre);
    addLabel(this, QStringLiteral("Thousands\nSeparator"), 296, 6, 80, 34, centre);
    addLabel(this, QStringLiteral("Your Windows Regional Settings:"), 8, 46, 210, 24);
    addLabel(this, QStringLiteral("Conversion Kemto Settings:"), 8, 78, 210, 24);
    lbBoxWinDec = addBox(this, "lbBoxWinDec", 237, 46);
    lbBoxWINThou = addBox(this, "lbBoxWINThou", 318, 46);
    lbBoxQKDec = addBox(this, "lbBoxQKDec", 237, 78);
    lbBoxQKThou = addBox(this, "lbBoxQKThou", 318, 78);

    RadioGroup1 = new ui::TRadioGroup(QStringLiteral("Conversion Kemto Choices"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The position of an item is its mode number: UpdateGroupingBoxes passes ItemIndex straight to
    // the mirror. Reordering these captions would change what each choice does.
    RadioGroup1->setItems({QStringLiteral("Use my Windows Settings (default)"),
                           QStringLiteral("Point \".\" for decimal and comma \",\" for thousands"),
                           QStringLiteral("Comma \",\" for decimal and point \".\" for thousands")});
    ui::TApplication::setHintOf(RadioGroup1, QStringLiteral("Select One"));
    RadioGroup1->setGeometry(8, 112, 368, 104);
    // Must be connected before the dialog is shown, because FormShow relies on this handler to
    // apply the mode.
    RadioGroup1->OnClick = ui::handler(this, &TfrmSetInternational::RadioGroup1Click);

    const THelpOkButtons buttons = addHelpOkButtons(*this, clientWidth, 228, QStringLiteral("OK"),
                                                    ui::handler(this, &TfrmSetInternational::btnHelpClick));
    btnHelp = buttons.btnHelp;
    btnOK = buttons.btnOK;

    OnShow = ui::handler(this, &TfrmSetInternational::FormShow);
}

TfrmSetInternational::~TfrmSetInternational() = default;

void TfrmSetInternational::FormShow()
{
    // The thousands box is derived from the decimal symbol and not read from the system: a decimal
    // comma shows "," and ".", while every other symbol shows "." and ",".
    const bool windowsComma = settings_.WindowsDecimalSymbol == U',';
    lbBoxWinDec->setCaption(windowsComma ? QStringLiteral(",") : QStringLiteral("."));
    lbBoxWINThou->setCaption(windowsComma ? QStringLiteral(".") : QStringLiteral(","));
    showProgramCharacters();
    // Choosing the item runs RadioGroup1Click, which applies the mode.
    RadioGroup1->setItemIndex(normalInternationalMode(settings_.internationalMode));
}

void TfrmSetInternational::RadioGroup1Click() { UpdateGroupingBoxes(); }

// The mode is set first and the characters are read afterwards; the other way round the lower row
// would show those of the previous mode.
void TfrmSetInternational::UpdateGroupingBoxes()
{
    settings_.setInternationalMode(RadioGroup1->ItemIndex());
    showProgramCharacters();
}

// Takes the characters from the mirror instead of working them out from the mode, so the boxes
// show what the program really uses.
void TfrmSetInternational::showProgramCharacters()
{
    lbBoxQKDec->setCaption(charText(settings_.DecimalSymbol));
    lbBoxQKThou->setCaption(charText(settings_.ThousandsSeparator));
}

void TfrmSetInternational::btnHelpClick() { ui::showHelpTopic(helpTopic); }

} // namespace kemto::conversion
