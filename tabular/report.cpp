/*
 * Edits a copy of the report options in a modal dialog. The constructor fills the controls from
 * options; the file and separator buttons write their results to options at once, while the typed
 * name and folder and the check boxes are read back when OK is pressed. Cancel undoes nothing in
 * options, so a caller has to use it only after mrOk. The hint handler set on showing is cleared
 * on closing.
 */
#include "tabular/report.h"

#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/edit.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/panels.h"
#include "tabular/engine/separators.h"
#include "tabular/formstyle.h"
#include "tabular/separate.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

namespace kemto::tabular {

using ui::named;

namespace {

constexpr int clientWidth = 286;
// The outer group box ends at 4 + 240 = 244 and the bottom panel starts at 293 - 47 = 246.
constexpr int clientHeight = 293;
constexpr int helpTopic = 1037;

QString q(const std::string& s) { return QString::fromStdString(s); }

// A check box with its text left of the box.
ui::TCheckBox* groupBox(QWidget* parent, const char* name, const char* caption, const char* hint, int y)
{
    auto* c = named(new ui::TCheckBox(QString::fromLatin1(caption), parent), name, QString::fromLatin1(hint));
    c->setLayoutDirection(Qt::RightToLeft);
    // The boxes take 150 to 260 of the frame's 274, right of the separator button, which ends at
    // 138.
    c->setGeometry(150, y, 110, 20);
    return c;
}

} // namespace

TfrmReport::TfrmReport(const TReportOptions& current, ui::TOpenDialog& openDialog, QWidget* parent)
    : ui::TForm(parent), options(current), openDialog_(openDialog)
{
    styleTabularForm(*this, "frmReport", "Report Options", clientWidth, clientHeight);
    // The dialog's own controls are in the system font; the frame of the
    // report's choices in Arial bold.
    const QFont system = QApplication::font();
    // This must come after styleTabularForm, which puts bold Arial on the form.
    setFont(system);
    ui::setHelpContext(this, helpTopic);

    GroupBox6 = named(new QGroupBox(QStringLiteral("Report"), this), "GroupBox6");
    QFont arial = system;
    arial.setFamily(QStringLiteral("Arial"));
    arial.setBold(true);
    // Qt passes the font on to the widgets inside, so controls of the group without a font of
    // their own follow it.
    GroupBox6->setFont(arial);
    GroupBox6->setGeometry(6, 4, clientWidth - 12, 240);

    GroupBox1 = named(new QGroupBox(QStringLiteral("File Name"), GroupBox6), "GroupBox1");
    GroupBox1->setGeometry(8, 20, clientWidth - 28, 84);
    // Edit3 holds the folder and Edit2 below it the file name; btnFileGetClick and BitBtn1Click
    // rely on that.
    Edit3 = named(new ui::TEdit(GroupBox1), "Edit3", QStringLiteral("Location of output file."));
    Edit3->setGeometry(8, 22, clientWidth - 84, 24);
    Edit2 = named(new ui::TEdit(GroupBox1), "Edit2", QStringLiteral("Name of output file."));
    Edit2->setGeometry(8, 52, clientWidth - 84, 24);
    btnFileGet = named(new ui::TSpeedButton(QStringLiteral("..."), GroupBox1), "btnFileGet",
                       QStringLiteral("Select another output file name and file path;"));
    btnFileGet->setGeometry(clientWidth - 70, 36, 36, 28);
    btnFileGet->OnClick = ui::handler(this, &TfrmReport::btnFileGetClick);

    Label1 = named(new QLabel(QStringLiteral("Delimiters"), GroupBox6), "Label1");
    Label1->setGeometry(10, 112, 130, 20);
    // The caption stays empty until showSeparators sets it near the end of the constructor.
    btnSeparator = named(new ui::TButton(QString(), GroupBox6), "btnSeparator");
    btnSeparator->setGeometry(8, 134, 130, 28);
    btnSeparator->OnClick = ui::handler(this, &TfrmReport::btnSeparatorClick);
    Label1->setBuddy(btnSeparator);

    // The rows stand 24 pixels apart, from 112 to 208, and the last ends at 228, inside the
    // frame's 240.
    cbBasic = groupBox(GroupBox6, "cbBasic", "Basic", "Additive reports: Basic, no commas.", 112);
    cbAbbr = groupBox(GroupBox6, "cbAbbr", "Abbreviations", "Additive Reports: Abbreviations used.", 136);
    cbScientific = groupBox(GroupBox6, "cbScientific", "Scientific", "Additive Reports: Scientific notation.", 160);
    cbBusiness = groupBox(GroupBox6, "cbBusiness", "Business", "Additive reports:  Commas used.", 184);
    cbAudit = groupBox(GroupBox6, "cbAudit", "Audit", "Additive Reports: Rounding error analysis.", 208);

    Panel1 = named(new ui::TPanel(this), "Panel1");
    Panel1->setGeometry(0, clientHeight - 47, clientWidth, 47);
    // Top alignment puts the caption, the path last picked, in the 17 pixels above the buttons.
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Panel1->setWordWrap(false);
    btnHelp = named(new ui::TBitBtn(QStringLiteral("&Help"), Panel1), "btnHelp");
    btnHelp->setGeometry(8, 17, 84, 26);
    btnHelp->OnClick = ui::handler(this, &TfrmReport::btnHelpClick);
    btnCancel = named(new ui::TBitBtn(QStringLiteral("Cancel"), Panel1), "btnCancel");
    btnCancel->setGeometry(100, 17, 84, 26);
    btnCancel->OnClick = ui::handler(this, &TfrmReport::btnCancelClick);
    BitBtn1 = named(new ui::TBitBtn(QStringLiteral("OK"), Panel1), "BitBtn1");
    BitBtn1->setGeometry(192, 17, 84, 26);
    BitBtn1->OnClick = ui::handler(this, &TfrmReport::BitBtn1Click);
    setDefaultButton(BitBtn1);
    setCancelButton(btnCancel);

    // What the dialog opens at: the window's name and folder, the groups
    // and the separators in force.
    Edit2->setText(q(options.fileName));
    Edit3->setText(q(options.dir));
    cbBasic->setChecked(options.groups.basic);
    cbAbbr->setChecked(options.groups.abbreviations);
    cbScientific->setChecked(options.groups.scientific);
    cbBusiness->setChecked(options.groups.business);
    cbAudit->setChecked(options.groups.audit);
    showSeparators();

    OnShow = ui::handler(this, &TfrmReport::FormShow);
    OnClose = ui::handler(this, &TfrmReport::FormClose);
}

void TfrmReport::showSeparators()
{
    // The choice is rebuilt from the separator text and from whether there is an encloser; which
    // character encloses is not passed on.
    btnSeparator->setText(q(TSeparatorChoice::FromText(options.separator, !options.encloser.empty()).ReportCaption()));
}

void TfrmReport::FormShow()
{
    // No hints while the dialog is open.
    ui::Application().setOnHint(this, [] {});
    cbBusiness->setEnabled(true);
}

void TfrmReport::FormClose() { ui::Application().clearOnHint(this); }

void TfrmReport::btnFileGetClick()
{
    // Folder and name are joined as they stand, so the folder text has to end with its own
    // separator.
    openDialog_.FileName = Edit3->text() + Edit2->text();
    // A cancelled file dialog leaves options and both boxes as they were.
    if (!openDialog_.Execute(this))
        return;
    const std::string path = openDialog_.FileName.toStdString();
    Panel1->setCaption(openDialog_.FileName);
    const TResultFile file = resultFileFor(path);
    options.fileName = file.fileName;
    options.dir = file.dir;
    Edit2->setText(q(file.fileName));
    Edit3->setText(q(file.dir));
}

void TfrmReport::btnSeparatorClick()
{
    TfrmSeparate dialog(this);
    dialog.separatorMode = QStringLiteral("report");
    // The choice must be set before ShowModal, and is read back only after OK.
    dialog.choice = TSeparatorChoice::FromText(options.separator, !options.encloser.empty());
    if (dialog.ShowModal() != ui::mrOk)
        return;
    const char encloser = dialog.choice.EncloserChar();
    // An encloser of 0 becomes an empty string, which the empty() tests here and in showSeparators
    // read as no encloser; a double quote becomes a string of one character.
    options.encloser = encloser ? std::string(1, encloser) : std::string();
    options.separator = dialog.choice.SeparatorText();
    btnSeparator->setText(q(dialog.choice.Caption()));
}

void TfrmReport::btnHelpClick() { ui::showHelpTopic(helpTopic); }

void TfrmReport::btnCancelClick() { setModalResult(ui::mrCancel); }

void TfrmReport::BitBtn1Click()
{
    // The boxes name the file the run writes, so the label shows its path.
    const std::string name = Edit2->text().trimmed().toStdString();
    // A name of blanks only is empty after trimming; the dialog then stays open and this click
    // changes nothing in options.
    if (name.empty()) {
        ui::MessageDlg(QStringLiteral("Enter the name of the result file."), ui::TMsgDlgType::mtWarning, ui::mbOK);
        Edit2->setFocus();
        return;
    }
    options.fileName = name;
    // Only the name is required; an empty folder goes to closedDirectory as it is.
    options.dir = closedDirectory(Edit3->text().trimmed().toStdString());
    // The list is matched by position, so keep this order: basic, abbreviations, scientific,
    // business, audit.
    options.groups = atLeastBasic(
        {cbBasic->Checked(), cbAbbr->Checked(), cbScientific->Checked(), cbBusiness->Checked(), cbAudit->Checked()});
    // Comes last, so mrOk is not given before options is complete.
    setModalResult(ui::mrOk);
}

} // namespace kemto::tabular
