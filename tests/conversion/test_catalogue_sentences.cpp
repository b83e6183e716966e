// The catalogue as the user meets it in the main window: the sentence under
// the grids for factors that follow from the units' definitions (whole
// numbers where two rounded figures once gave 5.999999), and conversions
// that keep every digit the amount has.

#include "tests/conversion/test_main_support.h"

#include "tests/conversion/test_convert_support.h"

#include <QLabel>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using kemto::test::NamedRow;
using kemto::test::RowName;
using kemto::test::WithRows;

struct SentenceRow : NamedRow {
    const char* unit;
    const char* target;
    const char* fromName;
    const char* factor;
    const char* targName;
};

using CatalogueSentence = WithRows<kemto::test::MainWindowFixture, SentenceRow>;

TEST_P(CatalogueSentence, StatesTheFactorOfTheDefinitions)
{
    const SentenceRow& row = GetParam();
    search(QString::fromUtf8(row.unit));
    selectFactor(row.target);
    EXPECT_EQ(main->lbl1->text(), QStringLiteral("One"));
    EXPECT_EQ(main->lbl2->text(), QStringLiteral(" is equivalent to "));
    EXPECT_EQ(main->edFromName->text().toStdString(), row.fromName);
    EXPECT_EQ(main->edFactor->text().toStdString(), row.factor);
    EXPECT_EQ(main->edTargname->text().toStdString(), row.targName);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueSentence,
    ::testing::Values(
        SentenceRow{
            {"DegreesToMinutes"}, "degrees (angle)", "minutes (angle)", "degree", "6 E1", "minutes (angle) (exactly)."},
        SentenceRow{{"CupsToFluidOunces"},
                    "cups (u.s.)",
                    "fluid ounces (u.s.)",
                    "cup (U.S.)",
                    "8 E0",
                    "fluid ounces (u.s.) (exactly)."},
        SentenceRow{
            {"RevolutionsToGons"}, "revolutions", "gons (grades)", "revolution", "4 E2", "gons (grades) (exactly)."},
        SentenceRow{{"SurveyAcresPerSurveySquareMile"},
                    "square miles (u.s. survey)",
                    "acres",
                    "square mile (U.S. survey)",
                    "6.4 E2",
                    "acres (exactly)."},
        // pi: fifteen digits, every one of them true.
        SentenceRow{{"DegreesToRadians"}, "degrees (angle)", "radians", "degree", "1.74532925199433 E-2", "radians."},
        // A measurement: the digits NIST's figures leave certain.
        SentenceRow{
            {"SiderealHourToSeconds"}, "hours (sidereal)", "seconds", "sidereal hour", "3.590170 E3", "seconds."}),
    RowName());

class CatalogueConversion : public kemto::test::MainWindowFixture {
protected:
    // Converts the amount by the current factor row through the dialog the
    // Convert button opens, in a rounding mode; the answer and the report.
    std::pair<QString, QStringList> convertByRow(const QString& amount, int rounding)
    {
        QString answer;
        QStringList memo;
        kemto::test::onNextModal([&](QWidget*) {
            kemto::test::configureDialog(*convert, rounding, 1, true);
            kemto::test::typeAmount(*convert, amount);
            kemto::test::clickControl(convert->BitBtn2);
            answer = convert->AnswerEdit->text();
            memo = kemto::test::memoLines(*convert);
            kemto::test::clickControl(convert->SpeedButton6);
        });
        QTest::mouseClick(main->btnMultiply, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(convert->isVisible());
        return {answer, memo};
    }
};

TEST_F(CatalogueConversion, TwelveCupsKeepTheirFiveDigitsInFluidOunces)
{
    search(QStringLiteral("cups (u.s.)"));
    selectFactor("fluid ounces (u.s.)");

    // Liberal rounding keeps the digits of the amount: the factor is exact.
    const auto [answer, memo] = convertByRow(QStringLiteral("12.000"), 1);
    EXPECT_EQ(answer, QStringLiteral("96.000"));
    EXPECT_THAT(memo, ::testing::Contains(QStringLiteral("Conversion Factor\t\tExact\t\t\tExact")));
    EXPECT_THAT(memo,
                ::testing::Contains(QStringLiteral("12.000 cups (u.s.) is equivalent to: 96.000 fluid ounces (u.s.)")));
    EXPECT_THAT(memo, ::testing::Contains(QStringLiteral("Each cup (U.S.) =  (8 E0) fluid ounces (u.s.).")));

    // Unrounded, the product holds no digit a rounded factor would spoil.
    EXPECT_EQ(convertByRow(QStringLiteral("12.000"), 3).first, QStringLiteral("96.0000000000"));
}

} // namespace
