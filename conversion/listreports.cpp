/*
 * Prints the unit list or the factor list as a tabbed table and works out its page count
 * beforehand. printCatalogueList leads the way: it counts, asks, shows a modal dialog whose
 * callback runs TListReports::print, and at the end reports the print target. The tables are open
 * just for one count or one print, and a scope guard closes them even when an exception passes.
 * During a print, Execute calls back for header, footer and body; the body handles waiting window
 * messages before each row, which is how an abort gets through.
 */
#include "conversion/listreports.h"

#include "data/layouts/layouts.h"
#include "platform/core/numtext.h"
#include "platform/core/scoped.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/openapltab.h"
#include "platform/ui/application.h"
#include "platform/ui/listpages.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/prntabrt.h"
#include "platform/ui/reportprinter.h"
#include "platform/ui/screencursor.h"

#include <QLabel>
#include <QPointer>

#include <array>

namespace kemto::conversion {

using ui::BOXLINEALL;
using ui::TPrintJustify;
using ui::TReportPrinter;

namespace {

// The longest title here, "Convert From unit", has 17 characters, so none is shortened at present.
constexpr int titleWidth = 25; // a column title is cut to this

// Width and cut limit the same cell in different units, inches and characters, so change them
// together.
struct Column {
    const char* title;
    double width; // inches; the first column starts at 1 inch, the others follow
    TPrintJustify justify;
    int cut; // characters of the row text printed
};

// The widths add up to 8.25 inches, so with the start at 1 inch the table ends at 9.25. The row
// code addresses these entries by index, so their order must match the fields printed there.
constexpr std::array<Column, 4> unitColumns{{
    {"Unit name", 2.25, TPrintJustify::pjLeft, 38},
    {"Abbreviation", 0.75, TPrintJustify::pjLeft, 15},
    {"Science Area", 3.0, TPrintJustify::pjLeft, 55},
    {"Group Area", 2.25, TPrintJustify::pjLeft, 31},
}};

// These widths add up to 6.5 inches, which ends the table at 7.5. The order is tied to the row
// code in the same way.
constexpr std::array<Column, 5> factorColumns{{
    {"Convert From unit", 2.25, TPrintJustify::pjLeft, 38},
    {"Convert To unit", 2.25, TPrintJustify::pjLeft, 38},
    {"Factor", 1.0, TPrintJustify::pjLeft, 15},
    {"Power", 0.5, TPrintJustify::pjCenter, 4},
    {"Signi", 0.5, TPrintJustify::pjCenter, 4},
}};

// Replaces the printer's tabs, which is why it clears them first: it runs once for the title and
// again for the rows. The first tab is placed at 1 inch and the others follow on, so the unit
// columns start at 1, 3.25, 4 and 7 inches.
template <std::size_t N>
void setTabs(TReportPrinter& rp, const std::array<Column, N>& columns, int margin)
{
    rp.ClearTabs();
    for (std::size_t i = 0; i < N; ++i)
        rp.SetTab(i == 0 ? 1.0 : ui::NA, columns[i].justify, columns[i].width, margin, BOXLINEALL, 0);
}

// Each title has a tab in front of it, the first one too, because the first column is itself a tab
// stop. The rows are built in the same way.
template <std::size_t N>
QString titleLine(const std::array<Column, N>& columns)
{
    QString line;
    for (const Column& c : columns)
        line += QLatin1Char('\t') + QString::fromLatin1(c.title).left(titleWidth);
    return line;
}

// Cuts after decoding the UTF-8 text, so the limit counts characters and cannot split a multi-byte
// sequence.
QString cell(const std::string& text, int cut) { return QString::fromStdString(text).left(cut); }

std::string field(const dataset::TTable& t, const char* name) { return t.FieldByName(name)->AsString(); }

} // namespace

// The order of the members matters: the data sources hold the addresses of the tables, so the
// tables are declared first and, as members are destroyed in reverse, outlive them.
struct TListReports::Tables {
    dataset::TTable tblPrintUnits{"tblPrintUnits"};
    dataset::TTable tblSciArea{"tblSciArea"};
    dataset::TTable tblPrintFactor{"tblPrintFactor"};
    dataset::TDataSource srcPrintUnits{&tblPrintUnits};
    dataset::TDataSource srcSciArea{&tblSciArea};
    dataset::TDataSource srcPrintFactor{&tblPrintFactor};
    TReportPrinter rpUnits;
    TReportPrinter rpFactors;
};

// Prepares names and printers but opens nothing. The table layouts are registered here, ahead of
// the first open.
TListReports::TListReports(const QString& programDirectory, const std::string& tablePassword)
    : t_(std::make_unique<Tables>()), dir_(programDirectory), password_(tablePassword)
{
    data::registerCatalogueLayouts();
    t_->tblPrintUnits.TableName = "UNITS.DBF";
    t_->tblPrintUnits.ReadOnly = true;
    t_->tblSciArea.TableName = "SCIGENID.DBF";
    t_->tblSciArea.ReadOnly = true;
    t_->tblPrintFactor.TableName = "FACTORS.DBF";
    t_->tblPrintFactor.ReadOnly = true;
    for (TReportPrinter* rp : {&t_->rpUnits, &t_->rpFactors})
        ui::setUpListPrinter(*rp);
}

TListReports::~TListReports() { closeTables(); }

// Opens what one kind needs: two linked tables for units, one for factors. The area table is
// opened on its index tag before it is linked, and the SAC field of the current unit then picks
// its row.
void TListReports::openTables(int kind)
{
    const std::string dir = dir_.toStdString();
    if (kind == lkUnits) {
        dataset::openAplTab(t_->tblPrintUnits, t_->tblPrintUnits.Apollo(), dir, "LONGDESC", "aa", password_,
                            dataset::TScopePolicy::UnitList);
        dataset::openAplTab(t_->tblSciArea, t_->tblSciArea.Apollo(), dir, "SCIAREA", "", password_,
                            dataset::TScopePolicy::UnitList);
        // Each unit's science area and subject group follow the unit.
        t_->tblSciArea.SetMasterSource(&t_->srcPrintUnits);
        t_->tblSciArea.SetMasterFields("SAC");
    } else {
        dataset::openAplTab(t_->tblPrintFactor, t_->tblPrintFactor.Apollo(), dir, "SOURCETARG", "aa", password_,
                            dataset::TScopePolicy::UnitList);
    }
}

// Breaks the link before closing, so that the area table no longer follows a unit table that is
// going away. It closes all three tables whichever kind was opened, and the destructor calls it
// too.
void TListReports::closeTables()
{
    t_->tblSciArea.SetMasterSource(nullptr);
    t_->tblSciArea.Close();
    t_->tblPrintUnits.Close();
    t_->tblPrintFactor.Close();
}

long TListReports::rowCount(int kind)
{
    // Set up before the open, so that a failure halfway through openTables also closes what was
    // opened.
    Finally close([this] { closeTables(); });
    openTables(kind);
    return (kind == lkUnits ? t_->tblPrintUnits : t_->tblPrintFactor).RecordCount();
}

// Works from the row count and the lines that fit on a landscape page, without starting a print
// job. The tables are closed again when it returns, and print opens them anew.
long TListReports::pageCount(int kind)
{
    const long rows = rowCount(kind);
    const double height = TReportPrinter::PlannedPageHeight(ui::TOrientation::poLandscape);
    return TReportPrinter::ListPageCount(rows, TReportPrinter::LinesPerPage(height, ui::listLinesPerInch,
                                                                            ui::listMarginTop, ui::listMarginBottom));
}

void TListReports::print(int kind, ui::TfrmPrintAbort& dialog)
{
    // Both results are cleared first, so a print that ends in an exception counts as neither
    // printed nor aborted.
    printed_ = aborted_ = false;
    Finally close([this] { closeTables(); });
    if (kind == lkFactors)
        dialog.clearAbortRequest();
    openTables(kind);
    // Taken once for the whole report, so the footers agree even when printing runs past a minute.
    printDateTime_ = QDateTime::currentDateTime();

    TReportPrinter& rp = kind == lkUnits ? t_->rpUnits : t_->rpFactors;
    dataset::TTable& rows = kind == lkUnits ? t_->tblPrintUnits : t_->tblPrintFactor;
    const QString title = kind == lkUnits ? QStringLiteral("Units of Measurement")
                                          : QStringLiteral("Factors of Conversion");
    // The dialog can be destroyed while messages are handled in the row loop. This pointer then
    // turns null, which the loop treats as an abort.
    QPointer<ui::TfrmPrintAbort> watched(&dialog);
    rp.StatusLabel = dialog.Label1;

    const QString stamp = ui::listStamp(printDateTime_);
    // The three callbacks refer to local variables of this function, so they are valid only until
    // it returns; Execute has to run them before that.
    rp.OnPrintHeader = [&] { ui::printListHeader(rp, title); };
    rp.OnPrintFooter = [&] { ui::printListFooter(rp, stamp); };
    rp.OnPrint = [&] {
        rp.SetFont(QStringLiteral("Arial"), 8);
        rp.Home();
        if (rp.CurrentPage() == 1) {
            if (kind == lkUnits)
                setTabs(rp, unitColumns, 1);
            else
                setTabs(rp, factorColumns, 1);
            rp.PrintLn(kind == lkUnits ? titleLine(unitColumns) : titleLine(factorColumns));
        }
        // The rows use a different margin value from the title, so the same columns are set again.
        if (kind == lkUnits)
            setTabs(rp, unitColumns, 2);
        else
            setTabs(rp, factorColumns, 2);
        rows.First();
        // An empty table still yields a page with the title line.
        if (rows.IsEmpty())
            return;
        while (true) {
            // Tested before a row and not after it, so a last row that leaves one line free
            // doesn't start an empty page.
            if (rp.LinesLeft() == 1)
                rp.NewPage();
            // Lets the dialog receive its Abort click while this loop holds the thread. The test
            // follows at once and checks the pointer before using it.
            ui::TApplication::ProcessMessages();
            if (!watched || watched->abortRequested()) {
                rp.Abort();
                return;
            }
            QString line;
            if (kind == lkUnits) {
                const dataset::TTable& area = t_->tblSciArea;
                // A unit without an area row prints two empty cells. Their tabs stay, so the
                // columns keep their places.
                const bool linked = area.Active() && !area.IsEmpty();
                line = QLatin1Char('\t') + cell(field(rows, "LONG"), unitColumns[0].cut) + QLatin1Char('\t')
                       + cell(field(rows, "ABBR"), unitColumns[1].cut) + QLatin1Char('\t')
                       + (linked ? cell(field(area, "AREADESCRI"), unitColumns[2].cut) : QString()) + QLatin1Char('\t')
                       + (linked ? cell(field(area, "GENAREA"), unitColumns[3].cut) : QString());
            } else {
                line = QLatin1Char('\t') + cell(field(rows, "SOURCEUNIT"), factorColumns[0].cut) + QLatin1Char('\t')
                       + cell(field(rows, "TARGETUNIT"), factorColumns[1].cut) + QLatin1Char('\t')
                       + cell(field(rows, "FACTOR"), factorColumns[2].cut) + QLatin1Char('\t')
                       + cell(field(rows, "POWER"), factorColumns[3].cut) + QLatin1Char('\t')
                       + cell(field(rows, "SIGNIFICAN"), factorColumns[4].cut);
            }
            rp.PrintLn(line);
            rows.Next();
            if (rows.Eof())
                return;
        }
    };
    // Returns when the callbacks are done. The target and the abort state are read afterwards, and
    // printed_ is set just for a report that ran to its end.
    rp.Execute();
    target_ = rp.Target();
    aborted_ = rp.Aborted();
    printed_ = !aborted_;
}

QString printQuestion(long pages)
{
    return QStringLiteral("This report is ") + QString::fromStdString(numtext::integerText(pages))
           + QStringLiteral(" pages. Are you\nsure you want to print it?");
}

bool printCatalogueList(QWidget* parent, int kind, const QString& programDirectory, const std::string& tablePassword,
                        const std::function<void()>& answered)
{
    TListReports reports(programDirectory, tablePassword);
    // Counted before the question, which quotes the number. Refusing costs one read of the tables
    // and creates no dialog.
    const long pages = reports.pageCount(kind);
    if (ui::MessageDlg(printQuestion(pages), ui::TMsgDlgType::mtWarning, ui::mbOKCancel) != ui::mrOk)
        return false;
    // The callback is optional, and calling an empty std::function would throw.
    if (answered)
        answered();
    QPointer<ui::TfrmPrintAbort> dialog = new ui::TfrmPrintAbort(parent);
    {
        // Runs at the end of the block, also on an exception. The dialog may already be gone by
        // then, hence the test.
        Finally done([&dialog] {
            if (dialog)
                dialog->close();
            ui::setScreenCursor(ui::TCursor::crDefault);
        });
        ui::SetPrintCaller(QString::fromLatin1(ui::printCallerMain));
        dialog->reportKind = kind;
        // Runs from inside ShowModal when the dialog starts the report. It refers to two locals of
        // this function, which stay alive because ShowModal doesn't return before the dialog ends.
        dialog->OnPrintReport = [&reports, &dialog](int k) {
            if (dialog)
                reports.print(k, *dialog);
        };
        dialog->ShowModal();
    }
    // Stands after the block, so the Printing dialog is closed and the cursor normal before this
    // message appears.
    if (reports.printed())
        ui::tellPrintTarget(reports.target());
    return reports.printed();
}

} // namespace kemto::conversion
