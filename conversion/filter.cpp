/*
 * Turns a category choice and a row of group boxes into one filter record and hands it to the main
 * tables. Showing the dialog loads the stored values, builds both halves of the record and ticks
 * the boxes, then selects the category, whose click handler applies the filter for the first time.
 * From then on a category click rewrites the category half and a box click the types half, so the
 * other half must already be valid. Closing reads the controls again, keeps the filter and writes
 * both values to the settings.
 */
#include "conversion/filter.h"

#include "conversion/dialogbuttons.h"
#include "conversion/maintables.h"
#include "conversion/registry.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/radiogroup.h"

#include <QGroupBox>

namespace kemto::conversion {

namespace {
constexpr int clientWidth = 330;
// The dialog's help context and its Help button lead to two different topics.
constexpr int helpTopicDialog = 1010;
constexpr int helpTopicButton = 1013;
} // namespace

TfrmFilter::TfrmFilter(TMainTables& tables, QWidget* parent) : ui::TForm(parent), tables_(tables)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Unit List"));
    setAttribute(Qt::WA_DeleteOnClose);
    setBorderStyle(ui::TBorderStyle::bsDialog);
    setBorderIcons(ui::biSystemMenu);
    setScreenCenter(true);
    setClientSize(clientWidth, 318);
    ui::setHelpContext(this, helpTopicDialog);

    RadioGroup1 = new ui::TRadioGroup(QStringLiteral("Select &Category"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItems({QString::fromUtf8(categoryCaptions[0]), QString::fromUtf8(categoryCaptions[1]),
                           QString::fromUtf8(categoryCaptions[2])});
    RadioGroup1->setGeometry(8, 8, 314, 92);
    RadioGroup1->OnClick = ui::handler(this, &TfrmFilter::RadioGroup1Click);

    GroupBox1 = new QGroupBox(QStringLiteral("Select &Types"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 108, 314, 166);
    // Boxes stand 20 pixels apart: index 0 starts at 22 and index 6 at 142, ending at 162 inside
    // the group's height of 166. An eighth group would need a taller box.
    for (int g = 0; g < subjectGroupCount; ++g) {
        auto* box = new ui::TCheckBox(QString::fromUtf8(subjectGroupNames[g]), GroupBox1);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(g + 1));
        box->setGeometry(12, 22 + g * 20, 290, 20);
        // clicked comes from the user only, by the mouse or by the keyboard;
        // ticks set in code when the dialog is shown do not apply the filter.
        ui::connectGuarded(box, &QCheckBox::clicked, this, &TfrmFilter::CheckBox7MouseUp);
        CheckBoxes[g] = box;
    }
    // The group box's mnemonic moves the focus to its first box.
    GroupBox1->setFocusProxy(CheckBoxes[0]);

    const THelpOkButtons buttons = addHelpOkButtons(*this, clientWidth, 284, QStringLiteral("&OK"),
                                                    ui::handler(this, &TfrmFilter::btnHelpClick));
    btnHelp = buttons.btnHelp;
    btnOK = buttons.btnOK;

    OnShow = ui::handler(this, &TfrmFilter::FormShow);
    OnClose = ui::handler(this, &TfrmFilter::FormCloseQuery);
}

TfrmFilter::~TfrmFilter() = default;

GroupTicks TfrmFilter::ticks() const
{
    GroupTicks t{};
    for (int g = 0; g < subjectGroupCount; ++g)
        t[g] = CheckBoxes[g]->isChecked();
    return t;
}

void TfrmFilter::FormShow()
{
    const FilterSettings stored = readFilterSettings();
    // Both halves are built before a handler runs, because RadioGroup1Click replaces the category
    // half alone and applies the record with the types half it finds. A stored category other than
    // 0 or 1, such as 5, selects the third item below.
    filter = storedUnitFilter(stored.siFilter, stored.gcFilter.toStdString());
    const GroupTicks groups = groupsFromDigits(stored.gcFilter.toStdString());
    for (int g = 0; g < subjectGroupCount; ++g)
        CheckBoxes[g]->setChecked(groups[g]);
    // Choosing the item runs RadioGroup1Click, which applies the filter.
    RadioGroup1->setItemIndex(stored.siFilter == 0 || stored.siFilter == 1 ? stored.siFilter : 2);
}

// Applies without keeping: the tables' kept filter takes over the new category at the next box
// click or when the dialog closes.
void TfrmFilter::RadioGroup1Click()
{
    const CategoryPart category = categoryPart(RadioGroup1->ItemIndex());
    filter.categoryExpr = category.expression;
    filter.categoryWeight = category.weight;
    tables_.applyUnitFilter(filter);
}

// Shared by the whole row of boxes. It rebuilds the types half from all ticks, so it needn't know
// which box was clicked.
void TfrmFilter::CheckBox7MouseUp()
{
    const GroupTicks t = ticks();
    filter.typesExpr = typesExpression(t);
    filter.typesWeight = typesWeight(tickedCount(t));
    tables_.keepUnitFilter(filter);
    tables_.applyUnitFilter(filter);
}

// Keeps the filter without applying it, since each click has already done that. The length of the
// digit string stands in for the count of ticked boxes, so digitsFromGroups must give one
// character per tick.
void TfrmFilter::FormCloseQuery()
{
    const int siFilter = RadioGroup1->ItemIndex();
    const std::string digits = digitsFromGroups(ticks());
    filter.typesWeight = typesWeight(static_cast<int>(digits.size()));
    tables_.keepUnitFilter(filter);
    writeFilterSettings(siFilter, QString::fromStdString(digits));
}

void TfrmFilter::btnHelpClick() { ui::showHelpTopic(helpTopicButton); }

} // namespace kemto::conversion
