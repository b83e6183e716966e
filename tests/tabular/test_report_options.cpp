// The report options and carry-over dialogs of the Tabular Conversion
// window, offscreen: what each opens at, OK with the groups (none chosen is
// Basic), a chosen file giving its ".kem" name and folder, typed folders and
// names, the separators through the separator dialog, Cancel changing
// nothing; the carry-over lists with the buttons and a drop, the three
// columns kept, reopening, the record number dragged, and two fields of one
// label.

#include "tests/tabular/scan_support.h"

#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/edit.h"
#include "platform/ui/help.h"
#include "platform/ui/panels.h"
#include "tabular/report.h"
#include "tabular/separate.h"
#include "tabular/slctass.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

namespace kemto::test {
namespace {

using tabular::TfrmAssetBuild;
using tabular::TfrmReport;
using Texts = std::vector<std::string>;

// Import numbers its fields from RECORD_NO as 0, so VALUES is field 1, WIDTH 2, HEIGHT 3, DEPTH 4
// and NOTES 5. The carry-over tests below compare against these numbers, so adding or moving a
// header here changes what they expect.
const std::string boards = "Values,Width,Height,Depth,Notes\n1.5,2,3,4,oak\n2.25,5,6,7,pine\n";

class ReportOptions : public ScanWindowFixture {
protected:
    // Opens the report options from a run page's button; `inDialog` works
    // the dialog and closes it.
    void options(const std::function<void(TfrmReport&)>& inDialog, ui::TButton* opener = nullptr)
    {
        // A null `opener` falls back to the single-report button. The last callable is the way out
        // through Cancel: some tests return from `inDialog` with the dialog still open, and a
        // modal dialog left open would hold up the click that opened it.
        withModal<TfrmReport>([&] { (opener ? opener : scan->btnSingleReport)->Click(); }, inDialog,
                              [](TfrmReport& d) { d.btnCancel->Click(); });
    }

    // Chooses in the separator dialog that the report options open.
    static void separators(TfrmReport& d, int separator, int encloser)
    {
        // The handler has to be in place before btnSeparator is clicked, because the separator
        // dialog is modal and the click does not come back until it has closed. The indexes are
        // captured by value, so the handler does not lean on this call's locals.
        onNextModal([=](QWidget* w) {
            auto* s = qobject_cast<tabular::TfrmSeparate*>(w);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->separatorMode, "report");
            // The encloser goes first because choosing none makes the dialog turn to tabs by
            // itself; the separator set afterwards is then the last word. The Change handlers are
            // called by hand so that each surely works with the index just set.
            s->ComboBox2->setCurrentIndex(encloser);
            s->ComboBox2Change();
            s->ComboBox1->setCurrentIndex(separator);
            s->ComboBox1Change();
            QTest::mouseClick(s->BitBtn1, Qt::LeftButton);
        });
        d.btnSeparator->Click();
        // Lets pending events run, so that the caller reads the button's text after the separator
        // dialog has wholly gone.
        QApplication::processEvents();
    }

    // A snapshot by value of what OK in the report options may write to the window: the choices
    // themselves and the labels that show them. A new option belongs here too, or the Cancel test
    // will not notice it leaking out.
    struct Kept {
        std::string name, dir, separator, encloser;
        bool groups[5];
        QString label10, label17, box9;
    };
    // The values are matched to the members of Kept by position. The first four are strings alike,
    // so a swapped pair would still compile and merely mislabel a failure.
    Kept kept() const
    {
        return {scan->reportFileName,
                scan->reportDir,
                scan->reportSeparator,
                scan->reportEncloser,
                {scan->reportGroupBasic, scan->reportGroupAbbreviations, scan->reportGroupScientific,
                 scan->reportGroupBusiness, scan->reportGroupAudit},
                scan->Label10->text(),
                scan->Label17->text(),
                scan->labelBox9->Caption()};
    }
    // Compares with EXPECT rather than ASSERT, so one run reports each difference. The groups are
    // walked one by one because == on two arrays would compare their addresses, not their
    // contents.
    static void expectSame(const Kept& a, const Kept& b)
    {
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.dir, b.dir);
        EXPECT_EQ(a.separator, b.separator);
        EXPECT_EQ(a.encloser, b.encloser);
        for (int g = 0; g < 5; ++g)
            EXPECT_EQ(a.groups[g], b.groups[g]) << "group " << g;
        EXPECT_EQ(a.label10, b.label10);
        EXPECT_EQ(a.label17, b.label17);
        EXPECT_EQ(a.box9, b.box9);
    }
};

TEST_F(ReportOptions, OpenAtTheWindowsChoicesAndShowNoHints)
{
    importText(boards);
    // The window keeps its report folder with a closing slash, while QDir::path gives none, hence
    // the one added here.
    const std::string dir = QDir(programDir()).path().toStdString() + "/";
    ASSERT_EQ(scan->reportDir, dir);
    ASSERT_EQ(scan->reportFileName, "data.kem");
    // A mixed pattern, Basic off with Abbreviations and Audit on, so that a dialog opening at
    // fixed defaults, or with two boxes crossed, could not pass.
    scan->reportGroupBasic = false;
    scan->reportGroupAbbreviations = true;
    scan->reportGroupAudit = true;
    // Forgets earlier topics, so that the 1037 expected after the loop must come from the Help
    // presses inside it.
    ui::resetLastHelpTopic();
    // Both run pages must open the same dialog at the same choices. A braced list in a range-for
    // needs one element type, hence the cast to the base button.
    for (ui::TButton* opener : {static_cast<ui::TButton*>(scan->btnSingleReport), scan->btnMultiReport})
        options(
            [&](TfrmReport& d) {
                EXPECT_EQ(d.windowTitle(), "Report Options");
                EXPECT_EQ(d.Edit2->text().toStdString(), "data.kem");
                EXPECT_EQ(d.Edit3->text().toStdString(), dir);
                EXPECT_FALSE(d.cbBasic->Checked());
                EXPECT_TRUE(d.cbAbbr->Checked());
                EXPECT_FALSE(d.cbScientific->Checked());
                EXPECT_FALSE(d.cbBusiness->Checked());
                EXPECT_TRUE(d.cbAudit->Checked());
                EXPECT_TRUE(d.cbBusiness->isEnabled());
                // At opening the text has no blank before the comma; after a visit to the
                // separator dialog it has one, as in "Tabs , None". The tests hold both forms to
                // the letter.
                EXPECT_EQ(d.btnSeparator->text(), "Commas, DQuotes");
                // The status panel of the window hears no hints meanwhile.
                const QString before = scan->labelBox1->Caption();
                ui::Application().setHint(QStringLiteral("Name of output file."));
                EXPECT_EQ(scan->labelBox1->Caption(), before);
                // Help, Cancel, OK from the left.
                EXPECT_LT(d.btnHelp->x(), d.btnCancel->x());
                EXPECT_LT(d.btnCancel->x(), d.BitBtn1->x());
                d.btnHelp->Click();
            },
            opener);
    EXPECT_EQ(ui::lastHelpTopic(), 1037);
    // Afterwards the window's own hint handler is back.
    ui::Application().setHint(QStringLiteral("Select report options."));
    EXPECT_EQ(scan->labelBox1->Caption(), "Select report options.");
}

// One row of the table below: `checked` is how the boxes stand when OK is pressed, `kept` is what
// the window's five flags must be afterwards. Both arrays use the same order as Kept::groups.
struct GroupCase {
    const char* name;
    bool checked[5]; // Basic, Abbreviations, Scientific, Business, Audit
    bool kept[5];
};

// Lets googletest print the case by its name in a failure instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const GroupCase& c) { return os << c.name; }

// In the first row alone do the two arrays differ: with nothing checked, Basic is switched on. The
// second row guards the other side of that rule, since a single other group must not bring Basic
// back.
const GroupCase groupCases[] = {
    {"NoneIsBasic", {false, false, false, false, false}, {true, false, false, false, false}},
    {"OnlyBusinessKeepsBasicOff", {false, false, false, true, false}, {false, false, false, true, false}},
    {"AllFive", {true, true, true, true, true}, {true, true, true, true, true}},
    {"ScientificAndAudit", {false, false, true, false, true}, {false, false, true, false, true}},
};

// Adds the parameter to the fixture, so that each case runs in a window of its own and no case
// inherits the flags the one before it stored.
class ReportGroupsOnOk : public ReportOptions, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ReportGroupsOnOk, AreTheWindows)
{
    const GroupCase& c = GetParam();
    options([&](TfrmReport& d) {
        ui::TCheckBox* boxes[] = {d.cbBasic, d.cbAbbr, d.cbScientific, d.cbBusiness, d.cbAudit};
        // A click toggles, so a box is clicked only where it differs from the wanted state. The
        // result is then the same whatever the boxes opened at.
        for (int g = 0; g < 5; ++g)
            if (boxes[g]->Checked() != c.checked[g])
                boxes[g]->click();
        // Nothing is imported in this test, and OK with an empty name leaves the dialog open, so a
        // name is supplied to let the groups through.
        d.Edit2->setText(QStringLiteral("run.kem"));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    const bool groups[] = {scan->reportGroupBasic, scan->reportGroupAbbreviations, scan->reportGroupScientific,
                           scan->reportGroupBusiness, scan->reportGroupAudit};
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(groups[g], c.kept[g]) << "group " << g;
}

// The case name becomes part of the test's name, so googletest needs it unique and made of
// letters, digits and underscores; a blank or a dash in a new row's name would be refused.
INSTANTIATE_TEST_SUITE_P(Report, ReportGroupsOnOk, ::testing::ValuesIn(groupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportOptions, AChosenFileGivesItsKemNameAndFolder)
{
    importText(boards);
    const std::string sub = QDir(programDir()).filePath("out").toStdString();
    // The extension is deliberately not ".kem": "data.txt" must come out as "data.kem" in the name
    // field, while the panel goes on showing the path exactly as chosen.
    const std::string chosen = sub + "/data.txt";
    QString offered;
    // Stands in for the system's file dialog: it notes the name the dialog was opened with and
    // answers with a path. An empty optional, as used further down, means the user cancelled.
    ui::setOpenDialogHook([&](const ui::TOpenDialog& od) {
        offered = od.FileName;
        return std::optional<QString>(QString::fromStdString(chosen));
    });
    options([&](TfrmReport& d) {
        d.btnFileGet->Click();
        EXPECT_EQ(d.Panel1->Caption().toStdString(), chosen);
        EXPECT_EQ(d.Edit2->text(), "data.kem");
        EXPECT_EQ(d.Edit3->text().toStdString(), sub + "/");
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    // The file dialog starts from the present folder and name joined together, not from the bare
    // name.
    EXPECT_EQ(offered.toStdString(), QDir(programDir()).path().toStdString() + "/data.kem");
    EXPECT_EQ(scan->reportFileName, "data.kem");
    EXPECT_EQ(scan->reportDir, sub + "/");
    const QString label = QString::fromStdString("Report: " + sub + "/data.kem");
    // Two labels of the window repeat the report's full path, and OK must bring both up to date
    // together.
    EXPECT_EQ(scan->Label10->text(), label);
    EXPECT_EQ(scan->Label17->text(), label);

    // A cancelled choice changes nothing.
    ui::setOpenDialogHook([](const ui::TOpenDialog&) { return std::optional<QString>(); });
    options([&](TfrmReport& d) {
        d.btnFileGet->Click();
        EXPECT_EQ(d.Edit2->text(), "data.kem");
        EXPECT_EQ(d.Edit3->text().toStdString(), sub + "/");
        // OK after the cancelled choice, not Cancel: the folder must survive because the dialog's
        // own fields were left alone, not because the whole dialog was thrown away.
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(scan->reportDir, sub + "/");
}

TEST_F(ReportOptions, TypedFolderAndNameAreWhereTheRunWrites)
{
    options([&](TfrmReport& d) {
        d.Edit3->clear();
        // Typed without a closing slash, and with a blank inside. The window must store
        // "/tmp/kemto results/", because the label joins folder and name with nothing between
        // them; without the added slash it would end in "resultspipes.kem".
        QTest::keyClicks(d.Edit3, "/tmp/kemto results");
        d.Edit2->clear();
        QTest::keyClicks(d.Edit2, "pipes.kem");
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(scan->reportDir, "/tmp/kemto results/");
    EXPECT_EQ(scan->reportFileName, "pipes.kem");
    EXPECT_EQ(scan->Label17->text(), "Report: /tmp/kemto results/pipes.kem");

    // Without a name the dialog says so and stays open.
    options([&](TfrmReport& d) {
        d.Edit2->clear();
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // Stops here if no message came, since the next line reads the last one. ASSERT leaves
        // just this lambda, so the dialog is still closed by the Cancel that options() hands over.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.last().text, "Enter the name of the result file.");
    });
    EXPECT_EQ(scan->reportFileName, "pipes.kem");
}

TEST_F(ReportOptions, SeparatorsComeFromTheSeparatorDialog)
{
    options([&](TfrmReport& d) {
        separators(d, 2, 2); // Semicolon, SQuotes
        EXPECT_EQ(d.btnSeparator->text(), "Semicolon , SQuotes");
        // No encloser needs tabs: the dialog turns to them by itself.
        separators(d, 0, 0);
        EXPECT_EQ(d.btnSeparator->text(), "Tabs , None");
        d.Edit2->setText(QStringLiteral("r.kem"));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    // With no encloser the separator is stored bare. With semicolon and single quotes it is stored
    // as ';' with the quotes included: the quote that ends one field, the semicolon, and the quote
    // that begins the next.
    EXPECT_EQ(scan->reportSeparator, "\t");
    EXPECT_EQ(scan->reportEncloser, "");
    // The separators are shown in two places on the window, and one OK has to update both.
    EXPECT_EQ(scan->labelBox9->Caption(), "Tabs, None");
    EXPECT_EQ(scan->labelBox10->Caption(), "Tabs, None");

    options([&](TfrmReport& d) {
        EXPECT_EQ(d.btnSeparator->text(), "Tabs, None");
        separators(d, 2, 2);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(scan->reportSeparator, "';'");
    EXPECT_EQ(scan->reportEncloser, "'");
}

TEST_F(ReportOptions, CancelChangesNothing)
{
    importText(boards);
    // Taken after the import, which itself sets the report's name and folder; an earlier snapshot
    // would differ for that reason alone.
    const Kept before = kept();
    ui::setOpenDialogHook([](const ui::TOpenDialog&) { return std::optional<QString>("/elsewhere/other.csv"); });
    options([&](TfrmReport& d) {
        d.cbBasic->click();
        d.cbAudit->click();
        separators(d, 1, 0);
        d.btnFileGet->Click();
        // Shows that the choice really reached the dialog before Cancel. Without this the
        // comparison below could pass merely because nothing had happened.
        EXPECT_EQ(d.Edit2->text(), "other.kem");
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    expectSame(kept(), before);
    // Escape is Cancel too.
    options([&](TfrmReport& d) {
        d.cbScientific->click();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    expectSame(kept(), before);
}

// --- Carry-over ----------------------------------------------------------------

class CarryOver : public ScanWindowFixture {
protected:
    // An ASSERT that fails in the base SetUp returns from that function alone, so the failure is
    // asked for before the window is touched. Choosing a value column is part of the setup because
    // the tests need the carry-over button enabled.
    void SetUp() override
    {
        ScanWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        importText(boards);
        choose(scan->cboValCol, 0);
        ASSERT_TRUE(scan->btnSelectCarry->isEnabled());
    }

    // Opens the dialog with a real mouse click, which a disabled button would ignore. As in
    // options(), the last callable leaves through Cancel, here BitBtn2; OK is BitBtn1.
    void carry(const std::function<void(TfrmAssetBuild&)>& inDialog)
    {
        withModal<TfrmAssetBuild>([this] { QTest::mouseClick(scan->btnSelectCarry, Qt::LeftButton); }, inDialog,
                                  [](TfrmAssetBuild& d) { QTest::mouseClick(d.BitBtn2, Qt::LeftButton); });
    }

    // Selects rows of a list as the user does, with Ctrl held after the
    // first.
    static void select(QListWidget* list, std::initializer_list<int> rows)
    {
        list->clearSelection();
        bool first = true;
        for (int r : rows) {
            // A plain click replaces the selection and a Ctrl click adds to it, so plain clicks
            // throughout would leave just the last row selected. The click goes to the viewport
            // because visualItemRect gives viewport coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              list->visualItemRect(list->item(r)).center());
            first = false;
        }
    }

    // A drag of the selected rows of `from` let go over `to`: the drop the
    // list receives, then the end of the drag on the list it started from.
    static void drag(TfrmAssetBuild& d, tabular::TCarryListBox* from, tabular::TCarryListBox* to)
    {
        QMimeData mime;
        // The data carries the object name of the list the drag began on, in the list's own
        // format, and this is what the receiving list has to tell the source by.
        mime.setData(QLatin1String(tabular::TCarryListBox::mimeType), from->objectName().toUtf8());
        const QPoint at(10, 10);
        // Enter, move and drop follow Qt's own order and go to the viewport, where a scroll area
        // receives its drag events. sendEvent returns after delivery, so the local `mime` outlives
        // its use.
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        // No real drag runs here, so nothing would report its end; the call is made by hand. It is
        // made for drags from lbSource alone, after the drop, as the user's drag would end.
        if (from == d.lbSource)
            d.lbSourceEndDrag(to);
    }

    // Gives the window's carried field numbers in their order, which counts as much as the
    // numbers: {5, 4, 3} means NOTES, DEPTH, HEIGHT from the top.
    std::vector<int> carried() const
    {
        std::vector<int> c;
        for (int i = 0; i < scan->carryColumns.Count(); ++i)
            c.push_back(scan->carryColumns.GetItem(i));
        return c;
    }
};

TEST_F(CarryOver, FiveColumnsKeepTheTopThreeAndReopenAsKept)
{
    carry([&](TfrmAssetBuild& d) {
        EXPECT_EQ(d.windowTitle(), "Drag and Drop CarryOver Columns");
        EXPECT_EQ(items(d.lbSource), (Texts{"RECORD_NO", "Values", "WIDTH", "HEIGHT", "DEPTH", "NOTES"}));
        EXPECT_TRUE(items(d.ListBox2).empty());
        QTest::mouseClick(d.btnAddAll, Qt::LeftButton);
        EXPECT_EQ(items(d.lbSource), Texts{"RECORD_NO"});
        // Add All brings the fields over from last to first and leaves RECORD_NO behind. The order
        // decides what is kept: the top three are fields 5, 4 and 3, while WIDTH and Values fall
        // away when OK is pressed.
        EXPECT_EQ(items(d.ListBox2), (Texts{"NOTES", "DEPTH", "HEIGHT", "WIDTH", "Values"}));
        EXPECT_EQ(d.Panel4->Caption(), "Only top three cols used");
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(carried(), (std::vector<int>{5, 4, 3}));
    EXPECT_EQ(scan->lbCarryCount->Caption(), "3");

    carry([&](TfrmAssetBuild& d) {
        // Reopened, the dialog is filled from what the window kept, so the two columns beyond the
        // third are back on the source side.
        EXPECT_EQ(items(d.ListBox2), (Texts{"NOTES", "DEPTH", "HEIGHT"}));
        EXPECT_EQ(items(d.lbSource), (Texts{"RECORD_NO", "Values", "WIDTH"}));
        // Remove one, and the panel clears.
        select(d.ListBox2, {1});
        QTest::mouseClick(d.btnRemove, Qt::LeftButton);
        EXPECT_EQ(items(d.lbSource), (Texts{"RECORD_NO", "Values", "WIDTH", "DEPTH"}));
        EXPECT_EQ(d.Panel4->Caption(), "");
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(carried(), (std::vector<int>{5, 3}));
    EXPECT_EQ(scan->lbCarryCount->Caption(), "2");

    // Cancel keeps the list as it was, whatever moved.
    carry([&](TfrmAssetBuild& d) {
        // The dialog must work on lists of its own. If Remove All reached the window's list at
        // once, Cancel would have nothing left to keep.
        QTest::mouseClick(d.btnRemoveAll, Qt::LeftButton);
        EXPECT_TRUE(items(d.ListBox2).empty());
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
    });
    EXPECT_EQ(carried(), (std::vector<int>{5, 3}));
    EXPECT_EQ(scan->lbCarryCount->Caption(), "2");
}

TEST_F(CarryOver, TheRecordNumberDraggedStaysAndSaysSo)
{
    carry([&](TfrmAssetBuild& d) {
        // Rows 0, 2 and 4 are RECORD_NO, WIDTH and DEPTH. The two fields move in list order,
        // unlike the Add button, which takes a selection from last to first; the record number is
        // passed over without spoiling the drop.
        select(d.lbSource, {0, 2, 4});
        drag(d, d.lbSource, d.ListBox2);
        EXPECT_EQ(items(d.ListBox2), (Texts{"WIDTH", "DEPTH"}));
        EXPECT_EQ(items(d.lbSource), (Texts{"RECORD_NO", "Values", "HEIGHT", "NOTES"}));
        EXPECT_EQ(d.Panel4->Caption(), "Report already has Record_No col");

        // Back from the carried list, and a drop on the list it came from
        // changes nothing.
        select(d.ListBox2, {0, 1});
        drag(d, d.ListBox2, d.ListBox2);
        EXPECT_EQ(items(d.ListBox2), (Texts{"WIDTH", "DEPTH"}));
        select(d.ListBox2, {1});
        drag(d, d.ListBox2, d.lbSource);
        EXPECT_EQ(items(d.ListBox2), Texts{"WIDTH"});
        // A field that comes back is put at the end, after NOTES, and not at its old place in
        // field order.
        EXPECT_EQ(items(d.lbSource), (Texts{"RECORD_NO", "Values", "HEIGHT", "NOTES", "DEPTH"}));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(carried(), std::vector<int>{2});
    EXPECT_EQ(scan->lbCarryCount->Caption(), "1");
}

TEST_F(CarryOver, OfTwoFieldsWithOneLabelTheChosenIsCarried)
{
    // The second column becomes the value column, labelled "Values" like
    // the imported column "VALUES": a label looked up without regard to
    // case would name the first.
    choose(scan->cboValCol, 1);
    // The value combo does not count RECORD_NO, so its index 1 is field 2. This is the premise of
    // the test, hence ASSERT: without the doubled label the rest would prove nothing.
    ASSERT_EQ(scan->tblIncoming->Fields(2)->DisplayLabel(), "Values");
    carry([&](TfrmAssetBuild& d) {
        EXPECT_EQ(items(d.lbSource), (Texts{"RECORD_NO", "VALUES", "Values", "HEIGHT", "DEPTH", "NOTES"}));
        select(d.lbSource, {2});
        QTest::mouseClick(d.btnAdd, Qt::LeftButton);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    // Field 2 is the chosen "Values"; a 1 here would mean that the label had been looked up and
    // had found the imported column "VALUES" instead.
    EXPECT_EQ(carried(), std::vector<int>{2});
    carry([&](TfrmAssetBuild& d) {
        EXPECT_EQ(items(d.ListBox2), Texts{"Values"});
        EXPECT_EQ(items(d.lbSource), (Texts{"RECORD_NO", "VALUES", "HEIGHT", "DEPTH", "NOTES"}));
        // Several selected arrive from the last to the first.
        select(d.lbSource, {1, 3});
        QTest::mouseClick(d.btnAdd, Qt::LeftButton);
        EXPECT_EQ(items(d.ListBox2), (Texts{"Values", "DEPTH", "VALUES"}));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(carried(), (std::vector<int>{2, 4, 1}));
}

} // namespace
} // namespace kemto::test
