// The calculator's window, offscreen: the Guide's H.2 example through the
// window and its covariance dialog, the demonstration, coverage factors and
// the level change, results never left from an earlier calculation,
// refused formulas, the tables and printing.

#include "calculator_support.h"

#include "data/layouts/calculator.h"
#include "expression/calctables.h"
#include "expression/engine/numbertext.h"
#include "platform/core/numtext.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/printing.h"

#include <QComboBox>
#include <QProcess>
#include <gmock/gmock.h>

#include <cmath>

using namespace kemto;
using namespace kemto::test;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

class Calculator : public CalculatorFixture {};

QString general(long double x) { return QString::fromStdString(expr::GeneralNumberText(x, '.')); }

// The line of the report that begins with prefix, without the prefix.
QString after(const QStringList& lines, const QString& prefix)
{
    for (const QString& l : lines)
        if (l.startsWith(prefix))
            return l.mid(prefix.size());
    return QStringLiteral("(no line \"%1\")").arg(prefix);
}

long double number(const QString& text) { return expr::ReadGeneralNumber(text.toStdString(), '.'); }

TEST_F(Calculator, GuideH2ThroughTheWindowAndTheCovarianceDialog)
{
    // JCGM 100:2008 H.2: V, I and phi from five simultaneous observations;
    // the means, and the variances and covariances of the means.
    const long double obs[5][3] = {{5.007L, 19.663L, 1.0456L},
                                   {4.994L, 19.639L, 1.0438L},
                                   {5.005L, 19.640L, 1.0468L},
                                   {4.990L, 19.685L, 1.0428L},
                                   {4.999L, 19.678L, 1.0433L}};
    long double mean[3] = {0, 0, 0}, cov[3][3] = {};
    for (int q = 0; q < 3; ++q)
        for (const auto& o : obs)
            mean[q] += o[q] / 5;
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q)
            for (const auto& o : obs)
                cov[p][q] += (o[p] - mean[p]) * (o[q] - mean[q]) / 20;

    // Value and standard uncertainty by python3-uncertainties (correlated
    // inputs from a Cholesky factor of the same covariances), and the
    // Guide's printed figures.
    struct Output {
        const char* formula;
        long double value, u;
        const char* guideValue;
        const char* guideU;
    };
    const Output outputs[] = {
        {"1000*v/i*cos(f)", 127.73216992810211L, 0.07107140739699547L, "127.732", "0.071"},
        {"1000*v/i*sin(f)", 219.84651191263853L, 0.29558167735864055L, "219.847", "0.296"}, // the Guide: 0.295
        {"1000*v/i", 254.259701948019L, 0.2363361300823732L, "254.260", "0.236"},
    };
    open();
    const char* names[3] = {"v", "i", "f"};
    for (const Output& out : outputs) {
        define(QString::fromLatin1(out.formula));
        // Rows in slot order (f, i, v), for the variables the formula holds.
        std::vector<int> used;
        for (int q : {2, 1, 0})
            if (window->engine->IsVariable(names[q]))
                used.push_back(q);
        ASSERT_EQ(window->DBGridVarlist->model()->rowCount(), int(used.size())) << out.formula;
        std::vector<std::pair<QString, QString>> rows;
        for (int q : used)
            rows.push_back({general(mean[q]), general(std::sqrt(cov[q][q]))});
        enter(rows);
        int pairs = 0;
        covariances([&](expression::TfrmCovEntry& d) {
            for (const auto& [p, q] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
                if (!window->engine->IsVariable(names[p]) || !window->engine->IsVariable(names[q]))
                    continue;
                pair(d, names[p], names[q], general(cov[p][q]));
                click(d.Button1);
                ++pairs;
            }
        });
        EXPECT_EQ(window->MemoCoVar->toPlainText().count(QStringLiteral("are covariant by")), pairs);
        calculate();
        ASSERT_TRUE(boxes->empty()) << boxes->last().text.toStdString();

        const QStringList lines = report();
        const long double value = number(after(lines, QStringLiteral("The value of function is: ")));
        const long double u = number(after(lines, QStringLiteral("The Standard Uncertainty is ")));
        EXPECT_NEAR(value / out.value, 1, 1e-12) << out.formula;
        EXPECT_NEAR(u / out.u, 1, 1e-9) << out.formula;
        EXPECT_EQ(QString::fromStdString(numtext::fixedText(value, 3, '.')), out.guideValue) << out.formula;
        EXPECT_EQ(QString::fromStdString(numtext::fixedText(u, 3, '.')), out.guideU) << out.formula;
        EXPECT_EQ(window->EditFunctionValue->text(), general(value));
        EXPECT_EQ(window->EditStdUnc->text(), general(u));
        // Each pair once, in slot order.
        EXPECT_THAT(lines, Contains(QStringLiteral("'i' , 'v'\t\t") + general(cov[0][1])));
        if (pairs == 3) {
            EXPECT_THAT(lines, Contains(QStringLiteral("'f' , 'i'\t\t") + general(cov[1][2])));
            EXPECT_THAT(lines, Contains(QStringLiteral("'f' , 'v'\t\t") + general(cov[0][2])));
        }
    }
}

TEST_F(Calculator, DemonstrationEndToEnd)
{
    open();
    click(window->btnDemo);
    // Its boxes in order, the last one at the covariance memo.
    ASSERT_EQ(boxes->boxes().size(), 6u);
    EXPECT_EQ(boxes->boxes()[0].text, "First enter an expression.");
    EXPECT_EQ(boxes->boxes()[5].text,
              "You may print this report by selecting the\n\"Print\" menu item after closing this box.");
    EXPECT_EQ(boxes->boxes()[5].pos, window->MemoCoVar->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(boxes->boxes()[0].pos, window->Bevel1->mapToGlobal(QPoint(0, 0)));

    // sympy: the value and the propagated uncertainty of the demonstration.
    EXPECT_EQ(window->EditFunctionValue->text(), "28.3757656822128");
    EXPECT_EQ(window->EditStdUnc->text(), "1.41673602244322");
    // Seven variables: 6 degrees of freedom, k of "95.45%" at 6 (2.51657).
    EXPECT_EQ(window->engine->VariableCount(), 7);
    EXPECT_EQ(window->editFactor->text(), "2.52");
    const long double u = number(window->EditStdUnc->text());
    const QStringList lines = report();
    EXPECT_THAT(lines, Contains(QStringLiteral("2.52")));
    EXPECT_THAT(lines, Contains(QStringLiteral("'a' , 'f'\t\t0.245")));
    EXPECT_THAT(lines, Contains(QStringLiteral("'a' , 'zz'\t\t-0.9")));
    // k from the shipped table: 6 degrees of freedom at 95.45 %.
    const long double k = expression::readCoverageRows(*window->pcenttab)[5].k[3];
    EXPECT_NEAR(number(window->editcovfac->text()) / (k * u), 1, 1e-14);
    EXPECT_THAT(lines, Contains(QStringLiteral("An range of plus or minus ") + window->editcovfac->text()
                                + QStringLiteral(" will cover a percentage of 95.45%")));
    EXPECT_EQ(lines.last(), "Expression Kemto 1.11");
    EXPECT_EQ(window->MemoCoVar->toPlainText(), "a and f are covariant by: 0.245\na and zz are covariant by: -0.9");

    // Its covariances are stored: Enter Covariance shows them, Done keeps them.
    covariances([](expression::TfrmCovEntry& d) {
        EXPECT_EQ(cell(d.wwDBGrid1, 0, 0), "a");
        EXPECT_EQ(cell(d.wwDBGrid1, 0, 1), "f");
        EXPECT_EQ(cell(d.wwDBGrid1, 0, 2), "0.245");
        EXPECT_EQ(cell(d.wwDBGrid1, 1, 1), "zz");
    });
    EXPECT_EQ(window->engine->GetCovariance("af"), 0.245L);
    EXPECT_EQ(window->engine->GetCovariance("azz"), -0.9L);
    calculate();
    EXPECT_EQ(window->EditStdUnc->text(), "1.41673602244322");
}

TEST_F(Calculator, TheLevelChangeWorksFromTheCurrentFormula)
{
    open();
    // Before any Calculate nothing changes.
    window->percentDesiredCombo->setCurrentIndex(2);
    EXPECT_TRUE(window->editFactor->text().isEmpty());

    define("a+b+c");
    enter({{"1", "0.3"}, {"2", "0.4"}, {"3", "1.2"}});
    calculate();
    EXPECT_EQ(window->EditStdUnc->text(), "1.3");
    EXPECT_EQ(window->editFactor->text(), "4.30"); // t(0.975; 2), two decimals
    // A level change writes k as general number text and k times u.
    window->percentDesiredCombo->setCurrentIndex(0); // 68.27 %, 2 degrees of freedom
    // t with 2 degrees of freedom: k = p sqrt(2 / (1 - p^2)), p = erf(1/sqrt 2).
    const long double p = std::erf(1 / std::sqrt(2.0L));
    const long double k = p * std::sqrt(2 / (1 - p * p));
    EXPECT_NEAR(number(window->editFactor->text()) / k, 1, 5e-15);
    EXPECT_EQ(window->editcovfac->text(), general(number(window->editFactor->text()) * 1.3L));
    // k of fifteen digits is wider than its box: the box shows it from its
    // first digit, as every result box does.
    for (QLineEdit* box : {window->EditFunctionValue, window->EditStdUnc, window->editFactor, window->editcovfac})
        EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();

    // After Define Variables of another formula there is no uncertainty of
    // it yet: the level change leaves the boxes empty.
    define("a*b");
    EXPECT_TRUE(window->EditStdUnc->text().isEmpty());
    window->percentDesiredCombo->setCurrentIndex(5);
    EXPECT_TRUE(window->editFactor->text().isEmpty());
    EXPECT_TRUE(window->editcovfac->text().isEmpty());
}

TEST_F(Calculator, ResultsAreNeverLeftFromAnEarlierCalculation)
{
    open();
    define("a/b");
    enter({{"6", "0.1"}, {"3", "0.2"}});
    calculate();
    ASSERT_EQ(window->EditFunctionValue->text(), "2");
    ASSERT_FALSE(window->editFactor->text().isEmpty());

    // A failure after a success clears every result box.
    setCell(window->DBGridVarlist, 1, 1, "0");
    calculate();
    ASSERT_FALSE(boxes->empty());
    EXPECT_EQ(boxes->last().text, "Divide By Zero Error: Please Check Variables");
    for (QLineEdit* box : {window->EditFunctionValue, window->EditStdUnc, window->editFactor, window->editcovfac})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();

    // With the report box unticked: no coverage factor, none left over.
    setCell(window->DBGridVarlist, 1, 1, "3");
    calculate();
    ASSERT_FALSE(window->editFactor->text().isEmpty());
    window->pcentcheck->setChecked(false);
    calculate();
    EXPECT_EQ(window->EditFunctionValue->text(), "2");
    EXPECT_TRUE(window->editFactor->text().isEmpty());
    EXPECT_TRUE(window->editcovfac->text().isEmpty());
    EXPECT_THAT(report(), ::testing::Not(Contains(QStringLiteral("To achieve specified percentage accuracy,"))));

    // No degrees of freedom (one variable): no coverage factor either.
    window->pcentcheck->setChecked(true);
    calculate();
    ASSERT_FALSE(window->editFactor->text().isEmpty());
    define("2*a");
    enter({{"4", "0.5"}});
    calculate();
    EXPECT_EQ(window->EditFunctionValue->text(), "8");
    EXPECT_EQ(window->EditStdUnc->text(), "1");
    EXPECT_TRUE(window->editFactor->text().isEmpty());
    EXPECT_TRUE(window->editcovfac->text().isEmpty());
}

TEST_F(Calculator, FormulasTheEngineRefusesAreToldInTheWindowsBox)
{
    open();
    define("a+b");
    ASSERT_TRUE(window->BtnCalculate->isEnabled());
    const QString tooLong = QStringLiteral("a+").repeated(127) + QStringLiteral("bb"); // 256 characters
    for (const QString& f : {QStringLiteral("a#b"), QStringLiteral("1.2.3*a"), QStringLiteral("(*)a"), tooLong}) {
        boxes->clear();
        define(f);
        ASSERT_EQ(boxes->boxes().size(), 1u) << f.toStdString();
        EXPECT_EQ(boxes->last().text, "Invalid Expression.");
        EXPECT_EQ(boxes->last().type, ui::TMsgDlgType::mtWarning);
        EXPECT_FALSE(window->BtnCalculate->isEnabled()) << f.toStdString(); // the text changed
        // The formula before stays in force.
        EXPECT_EQ(window->engine->Text(), "a+b");
    }
}

TEST_F(Calculator, ANegativeSumOfSquaresSaysSo)
{
    open();
    define("a+b");
    enter({{"1", "1"}, {"2", "1"}});
    covariances([](expression::TfrmCovEntry& d) { pair(d, "a", "b", "-5"); });
    calculate();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().type, ui::TMsgDlgType::mtWarning);
    EXPECT_THAT(boxes->last().text.toStdString(), HasSubstr("negative"));
    EXPECT_TRUE(window->EditStdUnc->text().isEmpty());
    EXPECT_THAT(report(), Contains(QStringLiteral("StdUnc^2 of function(a+b) = -8")));
}

TEST_F(Calculator, VariablesGridBelongsToDefineVariables)
{
    open();
    define("b*aa+a");
    ui::TDBGrid* grid = window->DBGridVarlist;
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(cell(grid, 0, 0), "a");
    EXPECT_EQ(cell(grid, 1, 0), "b");
    EXPECT_EQ(cell(grid, 2, 0), "aa");
    // The names cannot be edited; no row can be added or deleted.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_THROW(window->TableVarlist->Delete(), EAbort);
    EXPECT_EQ(window->TableVarlist->RecordCount(), 3);
    EXPECT_TRUE(boxes->empty());

    // Typed with the keyboard into the cell's editor.
    grid->setCurrentIndex(grid->model()->index(0, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "1.233E-5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor hands its text on from the event loop
    EXPECT_EQ(cell(grid, 0, 2), "1.233E-05");

    // Text that is no number is refused with the reader's message.
    setCell(grid, 1, 1, "4,5x");
    ASSERT_FALSE(boxes->empty());
    EXPECT_EQ(boxes->last().text, "'4,5x' is not a valid floating point value.");
    EXPECT_EQ(cell(grid, 1, 1), "0");
}

TEST_F(Calculator, NumbersSurviveASaveAndARead)
{
    open();
    define("a+b");
    enter({{"-4.63125E-9", "1.233E-5"}, {"123456789.012345", "0.000000000000001"}});
    window->close();
    window.reset();

    data::registerCalculatorLayouts();
    dataset::TTable t;
    expression::setCalculatorTable(t, programDir().toStdString(), data::kVarlistTable);
    t.Open();
    t.First();
    EXPECT_EQ(t.FieldByName("VALUE")->AsFloat(), -4.63125E-9L);
    EXPECT_EQ(t.FieldByName("UNC")->AsFloat(), 1.233E-5L);
    t.Next();
    EXPECT_EQ(t.FieldByName("VALUE")->AsFloat(), 123456789.012345L);
    EXPECT_EQ(t.FieldByName("UNC")->AsFloat(), 1e-15L);
    t.Close();

    // A value with more digits than the field keeps is refused, not cut.
    open();
    define("a");
    setCell(window->DBGridVarlist, 0, 1, "3.14159265358979323846");
    ASSERT_FALSE(boxes->empty());
    EXPECT_THAT(boxes->last().text.toStdString(),
                HasSubstr("more digits than the table keeps: give it with 14 significant digits or fewer."));
    EXPECT_EQ(window->TableVarlist->FieldByName("VALUE")->AsFloat(), 0);
    // A long exponent leaves room for fewer digits, and the message says
    // how many; a value given so is kept.
    boxes->clear();
    setCell(window->DBGridVarlist, 0, 1, "-1.23456789012345E-100");
    ASSERT_FALSE(boxes->empty());
    EXPECT_THAT(boxes->last().text.toStdString(), HasSubstr("give it with 13 significant digits or fewer."));
    EXPECT_EQ(window->TableVarlist->FieldByName("VALUE")->AsFloat(), 0);
    boxes->clear();
    setCell(window->DBGridVarlist, 0, 1, "-1.234567890123E-100");
    EXPECT_TRUE(boxes->empty());
    EXPECT_EQ(window->TableVarlist->FieldByName("VALUE")->AsFloat(), -1.234567890123E-100L);
}

TEST_F(Calculator, CommaAsDecimalCharacter)
{
    open(',');
    define("a*b");
    enter({{"2,5", "0,1"}, {"4", "1,5E-2"}});
    EXPECT_EQ(cell(window->DBGridVarlist, 0, 1), "2,5");
    calculate();
    EXPECT_EQ(window->EditFunctionValue->text(), "10");
    EXPECT_THAT(report(), Contains(QStringLiteral("a\t\t2,5\t\t0,1")));
    EXPECT_EQ(window->EditStdUnc->text(),
              QString::fromStdString(
                  expr::GeneralNumberText(std::sqrt(0.4L * 0.4L + 2.5L * 2.5L * 0.015L * 0.015L), ',')));
}

TEST_F(Calculator, WorkingTablesAreCreatedEmptyWhenMissing)
{
    open();
    EXPECT_TRUE(QFile::exists(QDir(programDir()).filePath("varlist.DBF")));
    EXPECT_TRUE(QFile::exists(QDir(programDir()).filePath("COVDAT.DBF")));
    // Nothing shows until Define Variables opens the table.
    EXPECT_EQ(window->DBGridVarlist->model()->rowCount(), 0);
    EXPECT_FALSE(window->BtnCalculate->isEnabled());
    EXPECT_EQ(window->percentDesiredCombo->currentText(), "95.45%");
    EXPECT_TRUE(window->pcentcheck->Checked());
    EXPECT_EQ(window->windowTitle(), "Expression Kemto");
}

TEST_F(Calculator, WithoutCoverageFactorsTheWindowDoesNotOpen)
{
    QFile::remove(QDir(programDir()).filePath("PCENT.DBF"));
    try {
        open();
        FAIL() << "the window opened";
    } catch (const expression::ECalculatorTable& e) {
        EXPECT_THAT(e.what(), HasSubstr("PCENT.DBF, is missing"));
    }
    EXPECT_EQ(window, nullptr);
}

TEST_F(Calculator, PrintsTheReportIntoThePdf)
{
    const QString pdf = QDir(configDir()).filePath("calculator.pdf");
    {
        settings::TRegIniFile ini;
        ini.WriteString("Printer", "PDFFile", pdf);
    }
    open();
    click(window->btnDemo);
    boxes->clear();
    window->Print1->trigger();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string text = QString::fromUtf8(p.readAllStandardOutput()).toStdString();
    EXPECT_THAT(text, HasSubstr("WITH VARIABLES SET AT:"));
    EXPECT_THAT(text, HasSubstr("a*b/c^sin(f)-zz+log(y)*ln(sinh(t))"));
    EXPECT_THAT(text, HasSubstr("The Standard Uncertainty is 1.41673602244322"));
    EXPECT_THAT(text, HasSubstr("Expression Kemto 1.11"));
    // The user is told where the report went.
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().text, ui::printedToPdfText(pdf));
}

TEST_F(Calculator, HelpAboutAndClosing)
{
    open();
    click(window->SpeedButton1);
    EXPECT_EQ(ui::lastHelpTopic(), 1065);
    click(window->BitBtn2);
    EXPECT_EQ(ui::lastHelpTopic(), 1062);
    onNextModal([](QWidget* w) {
        auto* memo = w->findChild<QPlainTextEdit*>("Memo1");
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->document()->firstBlock().text(), "Expression Kemto Version 1.1.2");
        EXPECT_EQ(w->windowTitle(), "About Expression Kemto");
        static_cast<QDialog*>(w)->accept();
    });
    window->About2->trigger();

    // OK empties COVDAT.DBF; Exit keeps it.
    define("a+b");
    covariances([](expression::TfrmCovEntry& d) { pair(d, "a", "b", "0.5"); });
    window->Exit1->trigger();
    EXPECT_FALSE(window->isVisible());
    dataset::TTable t;
    expression::setCalculatorTable(t, programDir().toStdString(), data::kCovdatTable);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    t.Close();
    window->show();
    click(window->BitBtn1);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
}

} // namespace
