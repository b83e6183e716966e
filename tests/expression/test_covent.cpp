// The covariance dialog, opened from the calculator's window: the lists it
// offers, its two checks and the refusal of a pair stored twice, Done on an
// untouched new row, Delete and Clear, and pairs kept from one showing to
// the next while the formula stays defined.

#include "calculator_support.h"

#include "data/layouts/calculator.h"
#include "expression/calctables.h"

#include <gmock/gmock.h>

using namespace kemto;
using namespace kemto::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Names = std::vector<std::string>;

class CovarianceDialog : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        if (HasFatalFailure())
            return;
        open();
        define("a*b+c");
    }

    long storedRows()
    {
        dataset::TTable t;
        expression::setCalculatorTable(t, programDir().toStdString(), data::kCovdatTable);
        t.Open();
        const long n = t.RecordCount();
        t.Close();
        return n;
    }
};

TEST_F(CovarianceDialog, ListsOfferOnlyPossiblePairs)
{
    covariances([](expression::TfrmCovEntry& d) {
        EXPECT_EQ(d.windowTitle(), "Enter Covariance");
        EXPECT_EQ(d.CovVarNames(), (Names{"a", "b", "c"}));
        // A new row: every name on both sides.
        EXPECT_EQ(d.Var1Items(), (Names{"a", "b", "c"}));
        pair(d, "a", "b", "0.01");
        click(d.Button1);
        // With (a, b) stored, a new row still offers all three...
        EXPECT_EQ(d.Var1Items(), (Names{"a", "b", "c"}));
        EXPECT_EQ(d.Var2Items(), (Names{"a", "b", "c"}));
        // ...and once a is VAR1, VAR2 offers only c.
        setCell(d.wwDBGrid1, int(d.wwTable1->CurrentRow()), 0, "a");
        EXPECT_EQ(d.Var1Items(), (Names{"a", "b", "c"}));
        EXPECT_EQ(d.Var2Items(), (Names{"c"}));
        setCell(d.wwDBGrid1, int(d.wwTable1->CurrentRow()), 1, "c");
        setCell(d.wwDBGrid1, int(d.wwTable1->CurrentRow()), 2, "0.02");
        click(d.Button1);
        pair(d, "b", "c", "0.03");
        click(d.Button1);
        // Every name in two pairs: nothing more to offer.
        EXPECT_THAT(d.Var1Items(), IsEmpty());
        EXPECT_THAT(d.Var2Items(), IsEmpty());
    });
    EXPECT_EQ(storedRows(), 3);
    EXPECT_EQ(window->engine->GetCovariance("ca"), 0.02L);
    EXPECT_EQ(window->MemoCoVar->toPlainText(),
              "a and b are covariant by: 0.01\na and c are covariant by: 0.02\nb and c are covariant by: 0.03");
}

TEST_F(CovarianceDialog, AFormulaOfOneVariableOffersNoPair)
{
    define("a*2");
    covariances([](expression::TfrmCovEntry& d) {
        EXPECT_THAT(d.Var1Items(), IsEmpty());
        EXPECT_THAT(d.Var2Items(), IsEmpty());
    });
}

TEST_F(CovarianceDialog, ChecksBeforeARowIsStored)
{
    struct Case {
        const char *var1, *var2, *cov;
        const char* message;
    };
    const Case cases[] = {
        {"a", "", "0.5",
         "You must have two variables to create a covariance.\nClick Delete if you wish to delete this row."},
        {"", "b", "0.5",
         "You must have two variables to create a covariance.\nClick Delete if you wish to delete this row."},
        {"a", "b", "0", "You must have a non zero covariance.\nClick Delete if you wish to delete this row."},
        {"a", "b", "", "You must have a non zero covariance.\nClick Delete if you wish to delete this row."},
    };
    for (const Case& c : cases) {
        boxes->clear();
        covariances(
            [&](expression::TfrmCovEntry& d) {
                const int row = int(d.wwTable1->CurrentRow());
                if (*c.var1)
                    setCell(d.wwDBGrid1, row, 0, c.var1);
                if (*c.var2)
                    setCell(d.wwDBGrid1, row, 1, c.var2);
                setCell(d.wwDBGrid1, row, 2, c.cov);
                click(d.Button3); // Done: refused, the dialog stays
                EXPECT_TRUE(d.isVisible());
                ASSERT_EQ(boxes->boxes().size(), 1u) << c.message;
                EXPECT_EQ(boxes->last().text, c.message);
                EXPECT_EQ(boxes->last().type, ui::TMsgDlgType::mtWarning);
                // The way out the message names.
                click(d.Button4);
                click(d.Button3);
                EXPECT_FALSE(d.isVisible());
            },
            false);
        EXPECT_EQ(storedRows(), 0);
    }
}

TEST_F(CovarianceDialog, DoneDropsAnUntouchedNewRow)
{
    covariances(
        [&](expression::TfrmCovEntry& d) {
            pair(d, "a", "c", "-0.25");
            click(d.Button1); // New: an untouched row follows the stored one
            ASSERT_EQ(d.wwDBGrid1->model()->rowCount(), 2);
            click(d.Button3);
            EXPECT_FALSE(d.isVisible());
        },
        false);
    EXPECT_TRUE(boxes->empty());
    EXPECT_EQ(storedRows(), 1);
    // Done passed the pair on: the covariances are not all zero.
    EXPECT_EQ(window->engine->GetCovariance("ac"), -0.25L);
    EXPECT_EQ(window->MemoCoVar->toPlainText(), "a and c are covariant by: -0.25");
}

TEST_F(CovarianceDialog, ASecondRowOfTheSamePairIsRefused)
{
    covariances([&](expression::TfrmCovEntry& d) {
        pair(d, "a", "b", "0.5");
        click(d.Button1);
        // (b, a) is the same pair; the list would not offer it, a row
        // changed to it is refused all the same.
        const int row = int(d.wwTable1->CurrentRow());
        d.wwTable1->FieldByName("VAR1")->SetAsString("b");
        d.wwTable1->FieldByName("VAR2")->SetAsString("a");
        setCell(d.wwDBGrid1, row, 2, "0.7");
        click(d.Button3);
        ASSERT_FALSE(boxes->empty());
        EXPECT_EQ(boxes->last().text, "b and a already have a covariance in another row.\nChange that row, or "
                                      "click Delete if you wish to delete this one.");
        EXPECT_TRUE(d.isVisible());
        click(d.Button4);
    });
    EXPECT_EQ(storedRows(), 1);
    EXPECT_EQ(window->engine->GetCovariance("ab"), 0.5L);
}

TEST_F(CovarianceDialog, DeleteAndClearPackTheTable)
{
    covariances([&](expression::TfrmCovEntry& d) {
        pair(d, "a", "b", "1");
        click(d.Button1);
        pair(d, "a", "c", "2");
        click(d.Button1);
        pair(d, "b", "c", "3");
        click(d.Button1);
        // Delete on a stored row removes it; the table is packed at once.
        d.wwDBGrid1->setCurrentIndex(d.wwDBGrid1->model()->index(1, 0));
        ASSERT_EQ(d.wwTable1->FieldByName("VAR2")->AsString(), "c");
        click(d.Button4);
        EXPECT_EQ(d.wwTable1->RecordCount(), 2);
        EXPECT_EQ(d.wwTable1->Apollo().RecCount(), 2); // no deleted record left in the file
        EXPECT_EQ(cell(d.wwDBGrid1, 0, 1), "b");
        EXPECT_EQ(cell(d.wwDBGrid1, 1, 0), "b");
    });
    EXPECT_EQ(storedRows(), 2);
    EXPECT_EQ(window->engine->GetCovariance("ac"), 0);

    covariances([&](expression::TfrmCovEntry& d) {
        EXPECT_EQ(d.wwTable1->RecordCount(), 2);
        click(d.Button2); // Clear
        EXPECT_EQ(d.wwDBGrid1->model()->rowCount(), 0);
    });
    EXPECT_EQ(storedRows(), 0);
    EXPECT_TRUE(window->MemoCoVar->toPlainText().isEmpty());
    EXPECT_EQ(window->engine->GetCovariance("ab"), 0);
}

TEST_F(CovarianceDialog, PairsSurviveCloseAndReopenWhileTheFormulaStands)
{
    covariances([](expression::TfrmCovEntry& d) { pair(d, "a", "b", "-4.63125E-9"); });
    covariances([](expression::TfrmCovEntry& d) {
        // The stored pair and one new row.
        ASSERT_EQ(d.wwDBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(cell(d.wwDBGrid1, 0, 2), "-4.63125E-09");
        EXPECT_EQ(d.wwTable1->State(), dataset::TDataSetState::dsInsert);
    });
    EXPECT_EQ(window->engine->GetCovariance("ab"), -4.63125E-9L);

    // A changed formula starts afresh, and so does Define Variables.
    window->EditEquation->setText("a*b+c+d");
    covariances([](expression::TfrmCovEntry& d) { EXPECT_EQ(d.wwDBGrid1->model()->rowCount(), 1); });
    EXPECT_EQ(storedRows(), 0);
    define("a*b+c");
    covariances([](expression::TfrmCovEntry& d) { pair(d, "b", "c", "0.5"); });
    define("a*b+c");
    EXPECT_EQ(storedRows(), 0);
    EXPECT_TRUE(window->MemoCoVar->toPlainText().isEmpty());
    EXPECT_EQ(window->engine->GetCovariance("bc"), 0);
}

TEST_F(CovarianceDialog, Help)
{
    covariances([](expression::TfrmCovEntry& d) { click(d.Button5); });
    EXPECT_EQ(ui::lastHelpTopic(), 1066);
}

} // namespace
