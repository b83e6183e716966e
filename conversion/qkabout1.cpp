/*
 * Builds the About window from a heading panel, three pages of notices and a panel with one OK
 * button. The constructor places these by pixel coordinates, and FormShow puts in the program's
 * version when the window opens. Closing the window also deletes it, so it has to be created with
 * new and its pointer must not be used afterwards.
 */
#include "conversion/qkabout1.h"

#include "conversion/programpicture.h"
#include "conversion/szctrls.h"
#include "platform/core/version.h"
#include "platform/ui/buttons.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kemto::conversion {

namespace {

// The maker's notices, one page each.
const char* const sharingNotice = "Conversion Kemto is freeware. You may copy it and pass it on to others, "
                                  "free of charge, as long as all of its files go with it unchanged.\n\n"
                                  "To report an error, note the units, the amount you entered and the "
                                  "answer shown, and send them to the maker.";
const char* const makerNotice = "Conversion Kemto is written and kept up by the Conversion Kemto team.\n\n"
                                "Its catalogue of units and conversion factors follows NIST Special "
                                "Publication 811, the Guide for the Use of the International System of "
                                "Units (SI).";
const char* const warrantyNotice = "This program is provided as it is, without warranty of any kind.\n\n"
                                   "The data in its catalogue is still under review. Check any result that "
                                   "matters against its source before you rely on it.";

// The page is made without a parent and has no owner until the caller hands it to addTab, which
// takes it over. The label belongs to the page and is deleted with it. Its object name comes from
// the page's, for example pgSharingText from pgSharing.
QWidget* noticePage(const char* text, const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Text"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->addWidget(label);
    return page;
}

// No layout manages these labels: x and y count from the parent's top left corner, and text that
// outgrows w or h is cut off.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    return l;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Conversion Kemto"));
    setBorderStyle(ui::TBorderStyle::bsDialog);
    setBorderIcons(ui::biSystemMenu);
    setClientSize(314, 364);
    setScreenCenter(true);
    setAttribute(Qt::WA_DeleteOnClose);

    SizingPanel1 = new TSizingPanel(this);
    SizingPanel1->setObjectName(QStringLiteral("SizingPanel1"));
    SizingPanel1->setGeometry(0, 0, 314, 81);

    ProgramIcon = makeLabel(SizingPanel1, "ProgramIcon", QString(), 12, 12, 48, 48);
    const QIcon appIcon = QApplication::windowIcon();
    ProgramIcon->setPixmap(appIcon.isNull() ? programPicture(48) : appIcon.pixmap(48, 48));
    // QIcon may return a picture smaller than the 48 pixels asked for; scaling makes it fill the
    // label.
    ProgramIcon->setScaledContents(true);

    ProductName = makeLabel(SizingPanel1, "ProductName", QStringLiteral("Conversion Kemto (tm)"), 72, 8, 236, 22);
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    ProductName->setFont(bold);
    // This text lasts only until FormShow replaces it with the one built from programVersion.
    Version = makeLabel(SizingPanel1, "Version", QStringLiteral("Version 4.0"), 72, 30, 236, 16);
    Label1 = makeLabel(SizingPanel1, "Label1", QStringLiteral("Freeware by the Kemto team"), 72, 46, 236, 16);
    Label2 = makeLabel(SizingPanel1, "Label2", QStringLiteral("Units and factors after NIST SP 811"), 72, 62, 236, 16);

    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    // The height is what the two panels leave: 364 - 81 - 44 = 239, so the pages end at 320, where
    // SizingPanel2 begins.
    TabbedNotebook1->setGeometry(0, 81, 314, 364 - 81 - 44);
    TabbedNotebook1->addTab(noticePage(sharingNotice, "pgSharing"), QStringLiteral("Sharing"));
    TabbedNotebook1->addTab(noticePage(makerNotice, "pgMaker"), QStringLiteral("Maker"));
    TabbedNotebook1->addTab(noticePage(warrantyNotice, "pgWarranty"), QStringLiteral("No Warranty"));

    SizingPanel2 = new TSizingPanel(this);
    SizingPanel2->setObjectName(QStringLiteral("SizingPanel2"));
    SizingPanel2->setGeometry(0, 364 - 44, 314, 44);

    BitBtn1 = new ui::TBitBtn(QStringLiteral("&OK"), SizingPanel2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Centred in the panel: (314 - 76) / 2 = 119 across and (44 - 26) / 2 = 9 down.
    BitBtn1->setGeometry(119, 9, 76, 26);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    setDefaultButton(BitBtn1);
    setCancelButton(BitBtn1);

    OnShow = [this] { FormShow(); };
}

// Nothing is released by hand: the widgets hang from the window or its panels, and Qt deletes
// children with their parent.
TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::FormShow() { Version->setText(QStringLiteral("Version ") + QString::fromLatin1(programVersion)); }

void TfrmAbout::BitBtn1Click() { close(); }

} // namespace kemto::conversion
