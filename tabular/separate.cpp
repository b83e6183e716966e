/*
 * Runs a dialog that picks a field separator and an enclosing character and returns the pair in
 * `choice`. The opener sets `separatorMode` and `choice` first; showing the form copies `choice`
 * into the boxes, and OK copies the boxes back. In report mode the handlers refuse a separator
 * other than tabs when there is no encloser.
 */
#include "tabular/separate.h"

#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/guard.h"
#include "platform/ui/msgbox.h"
#include "tabular/formstyle.h"

#include <QComboBox>
#include <QLabel>

namespace kemto::tabular {

using ui::named;

namespace {
QStringList items(const char* const (&texts)[3])
{
    return {QString::fromLatin1(texts[0]), QString::fromLatin1(texts[1]), QString::fromLatin1(texts[2])};
}
} // namespace

TfrmSeparate::TfrmSeparate(QWidget* parent) : ui::TForm(parent)
{
    styleTabularForm(*this, "frmSeparate", "Enter Field Separator", 252, 98);

    Label1 = named(new QLabel(QStringLiteral("Separator between fields"), this), "Label1");
    Label1->setGeometry(8, 10, 146, 20);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->addItems(items(separatorItems));
    ComboBox1->setGeometry(156, 6, 88, 24);
    Label2 = named(new QLabel(QStringLiteral("Character enclosing fields"), this), "Label2");
    Label2->setGeometry(8, 40, 146, 20);
    ComboBox2 = named(new QComboBox(this), "ComboBox2");
    ComboBox2->setGeometry(156, 36, 88, 24);
    Label1->setBuddy(ComboBox1);
    Label2->setBuddy(ComboBox2);

    SpeedButton2 = named(new ui::TSpeedButton(QStringLiteral("Cancel"), this), "SpeedButton2");
    SpeedButton2->setGeometry(88, 66, 76, 26);
    SpeedButton2->OnClick = ui::handler(this, &TfrmSeparate::SpeedButton2Click);
    BitBtn1 = named(new ui::TBitBtn(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setGeometry(168, 66, 76, 26);
    BitBtn1->OnClick = ui::handler(this, &TfrmSeparate::BitBtn1Click);
    setDefaultButton(BitBtn1);
    setCancelButton(SpeedButton2);

    // Creation: both boxes at their first item.
    ComboBox1->setCurrentIndex(0);
    // QComboBox emits activated for a pick by the user, not for setCurrentIndex, so the handlers
    // and FormActivate can set a box without setting off another handler.
    ui::connectGuarded(ComboBox1, &QComboBox::activated, this, &TfrmSeparate::ComboBox1Change);
    ui::connectGuarded(ComboBox2, &QComboBox::activated, this, &TfrmSeparate::ComboBox2Change);
    OnShow = ui::handler(this, &TfrmSeparate::FormActivate);
}

TSeparatorChoice TfrmSeparate::shown() const
{
    // The index is cast straight to the enum, so the item texts must stand in enum order. A box
    // with nothing selected gives -1, which becomes the first value.
    return {static_cast<TFieldSeparator>(std::max(0, ComboBox1->currentIndex())),
            static_cast<TEncloser>(std::max(0, ComboBox2->currentIndex()))};
}

void TfrmSeparate::FormActivate()
{
    // Clearing first keeps a second showing from listing the enclosers twice, and the items must
    // be in before an index can be set.
    ComboBox2->clear();
    ComboBox2->addItems(items(encloserItems));
    // The dialog shows the choice in force.
    ComboBox1->setCurrentIndex(static_cast<int>(choice.separator));
    ComboBox2->setCurrentIndex(static_cast<int>(choice.encloser));
}

void TfrmSeparate::ComboBox1Change()
{
    if (reportMode() && ComboBox2->currentIndex() == static_cast<int>(TEncloser::None))
        ComboBox1->setCurrentIndex(static_cast<int>(TFieldSeparator::Tabs));
}

void TfrmSeparate::ComboBox2Change()
{
    if (reportMode() && ComboBox2->currentIndex() == static_cast<int>(TEncloser::None))
        ComboBox1->setCurrentIndex(static_cast<int>(TFieldSeparator::Tabs));
}

void TfrmSeparate::BitBtn1Click()
{
    const TSeparatorChoice c = shown();
    // The change handlers do not cover this alone: when the opener presets commas without an
    // encloser, OK can come before either has run. The dialog then ends as cancelled and `choice`
    // keeps its old value.
    if (reportMode() && c.encloser == TEncloser::None && c.separator != TFieldSeparator::Tabs) {
        ui::MessageDlg(QStringLiteral("Output report with no field enclosers\nmust have tabs as separators. Aborting."),
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
        setModalResult(ui::mrCancel);
        return;
    }
    choice = c;
    setModalResult(ui::mrOk);
}

void TfrmSeparate::SpeedButton2Click() { setModalResult(ui::mrCancel); }

} // namespace kemto::tabular
