// The printed unit and factor lists, from the main window's Print menu into
// a PDF read back with pdftotext: the page count the question states, the
// header on every page and the title line on the first only, the cut
// columns, the footers with one date and time, and Abort in the middle.
#include "tests/conversion/test_main_support.h"

#include "conversion/listreports.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/buttons.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/printing.h"
#include "platform/ui/prntabrt.h"
#include "tests/conversion/test_convert_support.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <set>

using namespace kemto;
using namespace kemto::test;
using ui::MessageRecorder;
using ui::TfrmPrintAbort;

namespace {

class ListReportTest : public MainWindowFixture {
protected:
    void beforeStart() override
    {
        pdf = QDir(configDir()).filePath("lists.pdf");
        settings::TRegIniFile().WriteString("Printer", "PDFFile", pdf);
    }

    // Prints a list from the menu: the question answered with OK, then the
    // dialog's Print (or `inDialog` does what it likes with the dialog).
    void printFromMenu(const char* item, const std::function<void(TfrmPrintAbort&)>& inDialog = {})
    {
        bool shown = false;
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<TfrmPrintAbort*>(w);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            EXPECT_FALSE(main->mainReady());
            EXPECT_TRUE(dialog->Button2->isVisible());
            EXPECT_EQ(dialog->windowTitle(), "Printing");
            if (inDialog)
                inDialog(*dialog);
            else
                clickControl(dialog->Button2);
        });
        main->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(main->mainReady());
        EXPECT_EQ(main->findChild<TfrmPrintAbort*>(), nullptr) << "the dialog is gone";
    }

    // The page count the question stated.
    long statedPages() const
    {
        for (const ui::TMessageRecord& b : boxes.boxes()) {
            const QRegularExpressionMatch m =
                QRegularExpression("^This report is (\\d+) pages\\. Are you\\nsure you want to print it\\?$")
                    .match(b.text);
            if (m.hasMatch()) {
                EXPECT_EQ(b.type, ui::TMsgDlgType::mtWarning);
                EXPECT_EQ(b.buttons, ui::mbOKCancel);
                return m.captured(1).toLong();
            }
        }
        ADD_FAILURE() << "no question";
        return -1;
    }

    QStringList pages() const
    {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    }

    // Checks what every page carries and returns the pages.
    QStringList checkPages(const QString& title, const QString& titleLine)
    {
        const QStringList all = pages();
        EXPECT_EQ(all.size(), statedPages());
        std::set<QString> stamps;
        for (int i = 0; i < all.size(); ++i) {
            const QString& page = all[i];
            EXPECT_TRUE(page.contains(title)) << i;
            EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Page %1\\s+Conversion Kemto").arg(i + 1))))
                << i;
            const QRegularExpressionMatch stamp = QRegularExpression("Date: .+ Time: .+").match(page);
            EXPECT_TRUE(stamp.hasMatch()) << i;
            stamps.insert(stamp.captured(0).trimmed());
            EXPECT_EQ(page.contains(QRegularExpression(titleLine)), i == 0) << "title line on page 1 only, " << i;
        }
        EXPECT_EQ(stamps.size(), 1u) << "one date and time for the whole report";
        return all;
    }

    QString pdf;
    MessageRecorder boxes;
};

TEST_F(ListReportTest, TheUnitList)
{
    printFromMenu("Units");
    const QStringList all = checkPages("Units of Measurement",
                                       "Unit name\\s+Abbreviation\\s+Science Area\\s+Group Area");
    ASSERT_GE(all.size(), 2);
    // Rows in name order with their science area and subject group; the
    // last line of every page stays empty, so no row is lost between pages.
    EXPECT_TRUE(all[0].contains(QRegularExpression("abamperes\\s+abA\\s+Electricity and magnetism")))
        << all[0].left(600).toStdString();
    const std::vector<std::string> printedOrder = [&] {
        std::vector<std::string> v;
        for (const QString& page : all)
            for (const QString& line : page.split('\n'))
                if (!line.trimmed().isEmpty() && !line.contains("Conversion Kemto")
                    && !line.contains("Units of Measurement") && !line.startsWith("Unit name"))
                    v.push_back(line.trimmed().toStdString());
        return v;
    }();
    auto units = openCatalogueTable(programDir(), "UNITS.DBF");
    std::vector<std::string> names;
    for (units->GoTop(); !units->Eof(); units->Skip())
        names.push_back(rtrim(units->GetString(units->FieldIndex("LONG"))));
    std::sort(names.begin(), names.end());
    ASSERT_EQ(printedOrder.size(), names.size()) << "one line per unit";
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(printedOrder[i].substr(0, names[i].size()), names[i]) << "in name order, row " << i;
    const ui::TMessageRecord& told = boxes.last();
    EXPECT_EQ(told.text, ui::printedToPdfText(pdf));
}

TEST_F(ListReportTest, TheFactorListCutsItsColumns)
{
    printFromMenu("Factors1");
    const QStringList all = checkPages("Factors of Conversion",
                                       "Convert From unit\\s+Convert To unit\\s+Factor\\s+Power\\s+Signi");
    // A factor text is printed with its first 15 characters at most, a
    // power as its number.
    auto factors = openCatalogueTable(programDir(), "FACTORS.DBF");
    factors->SetOrder(factors->TagArea("SOURCETARG"));
    std::string longFactor;
    for (factors->GoTop(); !factors->Eof() && longFactor.empty(); factors->Skip()) {
        const std::string f = rtrim(factors->GetString(factors->FieldIndex("FACTOR")));
        if (f.size() > 15)
            longFactor = f;
    }
    ASSERT_FALSE(longFactor.empty());
    const QString text = all.join('\f');
    EXPECT_TRUE(text.contains(QString::fromStdString(longFactor.substr(0, 15))));
    EXPECT_FALSE(text.contains(QString::fromStdString(longFactor)));
    EXPECT_TRUE(all[0].contains(QRegularExpression("abamperes\\s+amperes\\s+1\\s+1\\s+E")));
}

TEST_F(ListReportTest, AbortInTheMiddleEndsCleanly)
{
    printFromMenu("Factors1", [&](TfrmPrintAbort& dialog) {
        // Abort once the third page is being printed.
        QPointer<TfrmPrintAbort> watched(&dialog);
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, watched] {
            if (watched && watched->Label1->text() == "Printing page 3") {
                timer->stop();
                timer->deleteLater();
                clickControl(watched->Button1);
            }
        });
        timer->start(0);
        clickControl(dialog.Button2);
        EXPECT_TRUE(dialog.abortRequested());
        EXPECT_FALSE(dialog.isVisible()) << "the dialog closes once the report has ended";
    });
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "an aborted report leaves no file";
    EXPECT_GT(statedPages(), 3);
    EXPECT_EQ(boxes.boxes().size(), 1u) << "the question only: no word of a PDF";
    // The main window goes on as before.
    search("inches");
    selectFactor("feet");
}

TEST_F(ListReportTest, CancelAndAbortBeforePrintPrintNothing)
{
    const bool ready = main->mainReady();
    boxes.answerNext(ui::mrCancel);
    main->findChild<QAction*>(QStringLiteral("Units"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(main->mainReady(), ready);
    EXPECT_EQ(main->findChild<TfrmPrintAbort*>(), nullptr);

    printFromMenu("Units", [](TfrmPrintAbort& dialog) { clickControl(dialog.Button1); });
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST(ListReportPages, TheQuestionsText)
{
    EXPECT_EQ(conversion::printQuestion(123), "This report is 123 pages. Are you\nsure you want to print it?");
}

} // namespace
