// The value and token checks in the Tabular Conversion window: run by the
// status poll and by their buttons, with lamps, markers, messages and the
// status; an error in the middle of either ends it as a failure; the
// problem window with its rows in order, Go To by position after a delete,
// visited rows, and a check that replaces its lines.

#include "tests/tabular/scan_support.h"

#include "data/layouts/layouts.h"
#include "platform/ui/colors.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"
#include "platform/xbase/apollo.h"
#include "platform/xbase/errors.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/tokenrow.h"
#include "tabular/prob.h"

#include <QListWidget>

namespace kemto::test {
namespace {

using tabular::TfrmProb;
using Texts = std::vector<std::string>;

QColor colour(const tabular::TLightBulb* lamp) { return lamp->BulbColor(); }

// The incoming records as the window walks them, failing at one record as a
// damaged table does.
class FailingRows : public tabular::TIncomingRows {
public:
    // `failAt` counts calls of Next from 1: with 3, two calls go through and the third throws.
    FailingRows(xbase::TApollo& t, long failAt) : rows_(t), failAt_(failAt) {}
    bool Next() override
    {
        // Counts before it compares, and throws before the real rows are moved, so the table stays
        // where the last good call left it. The text names record 3 whatever `failAt` is, so a
        // test with another number should not rely on it.
        if (++at_ == failAt_)
            throw xbase::ETableDamaged("Table incoming.dbf is damaged: record 3 fails its seal");
        return rows_.Next();
    }
    std::string Text(int field) const override { return rows_.Text(field); }
    long Count() const override { return rows_.Count(); }

private:
    tabular::TApolloRows rows_;
    long failAt_;
    long at_ = 0;
};

// Rows count from 1 below the header. Rows 2, 4 and 7 do not read as numbers: letters, two points,
// and a blank between digits. Row 5 is empty and row 6 negative, and neither is a problem.
const std::string values = "Value,Unit\n12.5,ft\nabc,ft\n7,m\n1.2.3,ft\n,\n-4,in\n12 34,ft\n";

class ScanChecks : public ScanWindowFixture {
protected:
    // Null when no problem window is open, so tests can use it to ask whether the window has gone
    // as well as to reach it.
    TfrmProb* problemWindow() const { return scan->frmProb.data(); }
};

TEST_F(ScanChecks, AValueColumnIsCheckedAtOnceAndItsProblemsListedInRowOrder)
{
    importText(values);
    // Choosing the column is enough to run the check; no button is pressed. The two flags that
    // follow are separate matters: the check came to its end, and yet not each value can be
    // converted.
    choose(scan->cboValCol, 0);
    EXPECT_TRUE(scan->sysState.valuesChecked);
    EXPECT_FALSE(scan->sysState.valuesConvertible);
    EXPECT_EQ(colour(scan->lbVal), ui::clRed());
    EXPECT_EQ(scan->problemList, (Texts{"Row 2:  abc", "Row 4:  1.2.3", "Row 7:  12 34"}))
        << "the empty value of row 5 is no problem";
    EXPECT_TRUE(scan->btnCheckVal->isEnabled());
    EXPECT_TRUE(scan->btnseeProb->isEnabled());
    EXPECT_EQ(scan->labelBox1->Caption(), QStringLiteral("Alphas precede numbers in Values column."));
    EXPECT_EQ(scan->lbMode->Caption(),
              QStringLiteral("No Token Column Selected.\nValues not all convertible.\nRun Not OK."));
    EXPECT_TRUE(boxes.empty());

    // The problem window: modeless, the lines in order, the first selected,
    // its button given back when it closes.
    QTest::mouseClick(scan->btnseeProb, Qt::LeftButton);
    // A QPointer turns null when its window is destroyed, which is what lets the test look at it
    // after the close.
    QPointer<TfrmProb> prob = problemWindow();
    ASSERT_TRUE(prob);
    EXPECT_TRUE(prob->isVisible());
    EXPECT_FALSE(prob->isModal());
    EXPECT_EQ(prob->windowTitle(), QStringLiteral("Problem Values - Last Check Out"));
    EXPECT_EQ(items(prob->ListBox1), scan->problemList);
    EXPECT_EQ(prob->ListBox1->currentRow(), 0);
    EXPECT_FALSE(scan->btnseeProb->isEnabled());
    // The status poll sets the buttons afresh, and there are still problems to show, so this makes
    // sure that it does not hand the button back too early.
    scan->pollStatus();
    EXPECT_FALSE(scan->btnseeProb->isEnabled()) << "not while the window is open";
    QTest::mouseClick(prob->BitBtn1, Qt::LeftButton);
    QApplication::processEvents();
    // Deferred deletes are not reliably carried out by processEvents, so they are sent explicitly;
    // otherwise the pointer could still be set when it is tested.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(prob) << "the window frees itself";
    EXPECT_TRUE(scan->btnseeProb->isEnabled());

    // Values that all read: green, and the buttons rest.
    importText("Value\n1\n+2.5\n1.5E3\n  7  \n");
    choose(scan->cboValCol, 0);
    EXPECT_TRUE(scan->sysState.valuesConvertible);
    EXPECT_TRUE(scan->problemList.empty());
    EXPECT_EQ(colour(scan->lbVal), ui::clGreen());
    EXPECT_FALSE(scan->btnCheckVal->isEnabled());
    EXPECT_FALSE(scan->btnseeProb->isEnabled());
}

TEST_F(ScanChecks, GoToFindsTheRowByPositionAfterADelete)
{
    importText(values);
    choose(scan->cboValCol, 0);
    // The second record leaves: the problems of the check that follows name
    // the rows as they stand now.
    scan->tblIncoming->MoveToRow(1);
    scan->tblIncoming->Delete();
    EXPECT_EQ(colour(scan->lbVal), ui::clYellow()) << "a delete is an edit of the data";
    QTest::mouseClick(scan->btnCheckVal, Qt::LeftButton);
    // Each row after the deleted one moves up by one: 1.2.3 from row 4 to 3, 12 34 from row 7 to
    // 6. The numbers are positions in the grid, not the records' numbers in the table.
    EXPECT_EQ(scan->problemList, (Texts{"Row 3:  1.2.3", "Row 6:  12 34"}));

    QTest::mouseClick(scan->btnseeProb, Qt::LeftButton);
    TfrmProb* prob = problemWindow();
    ASSERT_NE(prob, nullptr);
    prob->ListBox1->setCurrentRow(1);
    QTest::mouseClick(prob->Button1, Qt::LeftButton);
    EXPECT_EQ(scan->tblIncoming->FieldByName("VALUE")->AsString(), "12 34");
    // The line says row 6, and the cursor counts from 0, hence 5.
    EXPECT_EQ(scan->tblIncoming->CurrentRow(), 5);
    EXPECT_EQ(scan->dbgIncoming->currentIndex().column(), scan->valueField) << "the value cell is current";
    // The visited marks run alongside the lines of the list, one for each at the same index, with
    // 1 for a line that Go To has reached.
    EXPECT_EQ(prob->visitedRows.GetItem(1), 1);
    EXPECT_EQ(prob->visitedRows.GetItem(0), 0);

    // Nothing chosen, or a line that names no row.
    prob->ListBox1->clearSelection();
    QTest::mouseClick(prob->Button1, Qt::LeftButton);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Select a problem item in the Listbox first"));
    prob->ListBox1->addItem(QStringLiteral("Row x:  12"));
    // Added together with the line above it, because the marks must stay as many as the lines. The
    // failed Go To then has to leave this mark at 0.
    prob->visitedRows.Add(0);
    prob->ListBox1->setCurrentRow(2);
    QTest::mouseClick(prob->Button1, Qt::LeftButton);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Something wrong with target row."));
    EXPECT_EQ(boxes.last().type, ui::TMsgDlgType::mtError);
    EXPECT_EQ(prob->visitedRows.GetItem(2), 0);

    // A check while the window is open replaces its lines and forgets the
    // visits.
    ui::TDBGridModel* m = scan->dbgIncoming->gridModel();
    // Model row 2 is row 3 as the user counts, and column 1 holds the value: "1.2.3" becomes
    // "1.23", which reads, so a single problem is left for the next check.
    ASSERT_TRUE(m->setData(m->index(2, 1), QStringLiteral("1.23")));
    QTest::mouseClick(scan->btnCheckVal, Qt::LeftButton);
    EXPECT_EQ(items(prob->ListBox1), (Texts{"Row 6:  12 34"}));
    EXPECT_EQ(prob->visitedRows.Count(), 1);
    EXPECT_EQ(prob->visitedRows.GetItem(0), 0);

    // A page change closes it.
    scan->TabbedNotebook1->setCurrentIndex(1);
    // The window is already let go by its owner, but its deletion is deferred and no events run in
    // between, so `prob` can still be asked whether it is visible. Processing events before that
    // line would take the object away.
    EXPECT_EQ(problemWindow(), nullptr);
    EXPECT_FALSE(prob->isVisible());
}

TEST_F(ScanChecks, VisitedLinesAreRedUnlessSelectedWithoutTheFocus)
{
    importText(values);
    choose(scan->cboValCol, 0);
    QTest::mouseClick(scan->btnseeProb, Qt::LeftButton);
    TfrmProb* prob = problemWindow();
    ASSERT_NE(prob, nullptr);
    QListWidget* list = prob->ListBox1;
    list->setCurrentRow(0);
    QTest::mouseClick(prob->Button1, Qt::LeftButton);
    // Looks at the pixels actually painted, since the colour of a visited line comes out in the
    // drawing. The grab and visualItemRect both use viewport coordinates, and one pixel of the
    // exact red within the row is enough.
    auto holdsRed = [&](int row) {
        const QImage shot = list->viewport()->grab().toImage();
        const QRect r = list->visualItemRect(list->item(row));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (shot.pixelColor(x, y) == ui::clRed())
                    return true;
        return false;
    };
    list->clearFocus();
    EXPECT_FALSE(holdsRed(0)) << "selected without the focus";
    // Moving the current row away leaves row 0 visited but no longer selected, so its red must now
    // show. Row 1 is selected and was not visited, so it must stay without red.
    list->setCurrentRow(1);
    EXPECT_TRUE(holdsRed(0)) << "visited, not selected";
    EXPECT_FALSE(holdsRed(1)) << "not visited";
}

TEST_F(ScanChecks, WithoutAValueColumnTheCheckIsRefused)
{
    importText(values);
    // Calls the handler directly, so the refusal is tested whether or not the button would take a
    // click at this point.
    scan->btnCheckValClick();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Select a Value column before you check\nout Values. Run aborted."));
    EXPECT_EQ(boxes.last().buttons, ui::mbOK | ui::mbHelp);
    EXPECT_EQ(boxes.last().helpCtx, 1002);
    EXPECT_FALSE(scan->sysState.valuesChecked);
}

TEST_F(ScanChecks, AnErrorInTheMiddleOfEitherCheckEndsItAsAFailure)
{
    importText(values);
    // Must be set before the column is chosen, because the choice starts the check at once. Two
    // records are walked and the third throws.
    scan->incomingRows = [](xbase::TApollo& t) { return std::make_unique<FailingRows>(t, 3); };
    choose(scan->cboValCol, 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().type, ui::TMsgDlgType::mtError);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("record 3 fails its seal")));
    EXPECT_FALSE(scan->sysState.valuesChecked);
    EXPECT_EQ(colour(scan->lbVal), ui::clRed());
    // The lamp is red for bad values as well as for a check that broke off. The wording tells them
    // apart: "not checked out" here, "not all convertible" when the check reached its end.
    EXPECT_EQ(scan->lbMode->Caption(),
              QStringLiteral("No Token Column Selected.\nValues not checked out.\nRun Not OK."));
    // The failed check must leave the table open and its data source enabled, or the grid would
    // stay dead after the message.
    EXPECT_TRUE(scan->tblIncoming->Active());
    EXPECT_TRUE(scan->srcIncoming->Enabled());

    // The token check: the values read, then the tokens fail.
    boxes.clear();
    // Counts the walks so that the first, the value check that comes before the tokens, gets the
    // real rows, and the next one fails.
    int walks = 0;
    scan->incomingRows = [&walks](xbase::TApollo& t) -> std::unique_ptr<tabular::TIncomingRows> {
        if (++walks == 1)
            return std::make_unique<tabular::TApolloRows>(t);
        return std::make_unique<FailingRows>(t, 3);
    };
    scan->cboUnitCol->setCurrentIndex(2);
    ui::guarded([&] { scan->cboUnitColChange(); });
    // One message, although the call is also wrapped in ui::guarded: the error must be told once,
    // not a second time on its way out.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("record 3 fails its seal")));
    // The running mark has to come down on the failing path too, not just when the check reaches
    // its end.
    EXPECT_FALSE(scan->tokenCheckRunning);
    EXPECT_FALSE(scan->sysState.tokensChecked);
    EXPECT_EQ(colour(scan->lbTok), ui::clRed());
    EXPECT_NE(scan->labelBox1->Caption(), QStringLiteral("Tokens all defined."));
    EXPECT_TRUE(scan->lbMode->Caption().startsWith(QStringLiteral("Tokens not checked out.")));
    EXPECT_EQ(scan->DBGrid3->DataSource(), nullptr) << "the run-token grid waits for a check that ends";

    // Without the fault both end.
    boxes.clear();
    // An empty function puts the window back on its own rows, so the same check can now run
    // through.
    scan->incomingRows = {};
    QTest::mouseClick(scan->btnCheckToken, Qt::LeftButton);
    EXPECT_TRUE(scan->sysState.tokensChecked);
    EXPECT_EQ(scan->DBGrid3->DataSource(), scan->srcRunToken.get());
}

TEST_F(ScanChecks, OneUndefinedTokenInFiveRecords)
{
    // Record 5 has no token, which leaves 7. Records 2 and 8 find ft in the library; records 1, 3,
    // 4, 6 and 7 are furlong in different case and spacing, so 5 are undefined but 1 is unique.
    importText("Value,Unit\n1,furlong\n2,FT\n3, furlong\n4,Furlong\n5,\n6,furlong\n7,furlong \n8,ft\n");
    // The library knows ft.
    tabular::TTokenRow ft;
    // Stored under the key made by tokenKey, which is how both "FT" and "ft" find this one row.
    // The row has to be in the library before the token column is chosen, since that choice runs
    // the check.
    ft.token = tabular::tokenKey("ft");
    ft.source = "feet";
    ft.target = "meters";
    ft.factor = "3.048";
    ft.power = -1;
    ft.significan = "E";
    addLibraryRow(ft);

    choose(scan->cboValCol, 0);
    // The token combo's index 2 is column 2, as the message says, whereas the value combo's index
    // 0 is column 1: the two lists are offset by one.
    choose(scan->cboUnitCol, 2);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, QStringLiteral("7 records have Tokens in column 2.\n"
                                                "5 records had tokens not in the Library.\n"
                                                "1 of those were unique. \n"
                                                "1 record(s) had no Tokens."));
    EXPECT_EQ(boxes.last().buttons, ui::mbOK | ui::mbHelp);
    EXPECT_EQ(boxes.last().helpCtx, 1060);
    EXPECT_EQ(items(scan->lbUndefinedTokens), Texts{"furlong"}) << "a token read from its column is trimmed";
    // One run-token row for each record with a token, repeats and undefined ones included: 8
    // records less the one without, not the 2 different tokens.
    EXPECT_EQ(scan->aplRunToken->RecCount(), 7);
    EXPECT_EQ(scan->tblRunToken->RecordCount(), 7);
    EXPECT_EQ(colour(scan->lbTok), ui::clYellow());
    EXPECT_EQ(scan->labelBox1->Caption(), QStringLiteral("5 tokens were undefined"));
    EXPECT_EQ(scan->sysState.ComposeStatus(), 2);
    EXPECT_FALSE(scan->tokenCheckRunning);
    // The run-token grid edits only the abbreviations.
    for (const char* name :
         {"TOKEN", "SOURCE", "TARGET", "INCOMPREC", "ROUNDING", "CUSTOM", "FACTOR", "POWER", "SIGNIFICAN"})
        EXPECT_TRUE(scan->tblRunToken->FieldByName(name)->ReadOnly) << name;
    EXPECT_FALSE(scan->tblRunToken->FieldByName("SABB")->ReadOnly);
    EXPECT_FALSE(scan->tblRunToken->FieldByName("TABB")->ReadOnly);
    EXPECT_FALSE(scan->tblToken->FieldByName("FACTOR")->ReadOnly) << "the library's until the dialog writes it";

    // The Library page offers the undefined token.
    scan->TabbedNotebook1->setCurrentIndex(1);
    EXPECT_EQ(scan->lbUndefinedTokens->currentRow(), 0);
    EXPECT_TRUE(scan->sbCustom->isEnabled());
    EXPECT_TRUE(scan->sbConventional->isEnabled());
    EXPECT_TRUE(scan->btnRegEditToken->isEnabled());
}

TEST_F(ScanChecks, TokensAfterTheNumberAndAllDefined)
{
    importText("Amount\n12.5 ft\n42\n");
    choose(scan->cboValCol, 0);
    choose(scan->cboUnitCol, 1);
    EXPECT_EQ(items(scan->lbUndefinedTokens), (Texts{"ft", "No Token Line 2"}));
    // A No Token Line defines nothing.
    scan->TabbedNotebook1->setCurrentIndex(1);
    scan->lbUndefinedTokens->setCurrentRow(1);
    EXPECT_FALSE(scan->sbCustom->isEnabled());
    EXPECT_FALSE(scan->sbConventional->isEnabled());
    // Going back to the real token must enable the button again; the state follows the selected
    // line and does not stick from the one before.
    scan->lbUndefinedTokens->setCurrentRow(0);
    EXPECT_TRUE(scan->sbConventional->isEnabled());
    EXPECT_NE(scan->labelBox1->Caption(), QStringLiteral("Numbers precede alphas in Tokens column."))
        << "never in the same column";

    // No token column: all defined, green.
    scan->TabbedNotebook1->setCurrentIndex(0);
    // Drops the messages of the first half, so that the later test for no message speaks of this
    // check alone.
    boxes.clear();
    importText("Amount,Unit\n12.5,ft\n");
    choose(scan->cboValCol, 0);
    scan->btnCheckTokenClick();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(colour(scan->lbTok), ui::clGreen());
    EXPECT_EQ(scan->labelBox1->Caption(), QStringLiteral("Tokens all defined."));
    // With no token column there is nothing to collect, and the rows of the first half must not
    // linger in the run-token table.
    EXPECT_EQ(scan->aplRunToken->RecCount(), 0);
}

} // namespace
} // namespace kemto::test
