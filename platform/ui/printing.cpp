/*
 * Chooses between a real printer and a PDF file, sets up a QPrinter for that target and prints
 * plain text lines on it. printTarget makes the choice, preparePrinter claims a file name and
 * applies the choice, and the TPrintTarget it returns travels on to the failure and message
 * functions, because it holds the name really taken. cannotPrint may get only a target whose file
 * belongs to the job, since it deletes that file.
 */
#include "platform/ui/printing.h"

#include "platform/core/exceptions.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTextLayout>

namespace kemto::ui {

TPrintTarget printTarget()
{
    TPrintTarget t;
    // A value of blanks counts as not set.
    const QString named = settings::TRegIniFile()
                              .ReadString(QString::fromLatin1(printerSection), QString::fromLatin1(pdfFileValue),
                                          QString())
                              .trimmed();
    if (!named.isEmpty()) {
        t.toPdf = true;
        // A relative name is resolved against the current folder now, so a later change of folder
        // does not move the output.
        t.pdfFile = QFileInfo(named).absoluteFilePath();
        return t;
    }
    // A system can have printers without a default one; the first in the list then serves.
    QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            printer = all.front();
    }
    if (!printer.isNull()) {
        t.printerName = printer.printerName();
        return t;
    }
    t.toPdf = true;
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    t.pdfFile = QDir(docs).filePath(QString::fromLatin1(defaultPdfName));
    return t;
}

namespace {

// "dir/name (n).pdf" for "dir/name.pdf".
QString numberedName(const QString& name, int n)
{
    // The number goes before the last suffix: "a.b.pdf" with 2 gives "a.b (2).pdf", and "report"
    // gives "report (2)".
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
}

// Takes the first free name by creating it, so that a job printing at the
// same moment (in this program or another) cannot take it too.
QString holdFreePdfName(const QString& name)
{
    for (int n = 1; n < 100000; ++n) {
        const QString candidate = n == 1 ? name : numberedName(name, n);
        // NewOnly makes the test for an existing file and its creation one step. The file is
        // closed on return but stays on disk, empty, and that holds the name.
        QFile f(candidate);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        // The open failed although no such file exists, for example in a folder without write
        // access, so further numbers would fail as well.
        if (!QFileInfo::exists(candidate))
            return candidate; // cannot be created: the printer says why
    }
    return name;
}

void pointAt(QPrinter& printer, const TPrintTarget& t)
{
    // The origin becomes the paper's corner instead of the printable area's, so callers add their
    // own margins.
    printer.setFullPage(true);
    if (t.toPdf) {
        // Set outright, because a configured file name need not end in ".pdf".
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(t.pdfFile);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(t.printerName);
    }
}

} // namespace

QString freePdfName(const QString& name)
{
    // This only looks and holds nothing: another job can take the name before the caller creates
    // the file. preparePrinter uses holdFreePdfName for that reason.
    if (!QFileInfo::exists(name))
        return name;
    for (int n = 2;; ++n) {
        const QString candidate = numberedName(name, n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

TPrintTarget preparePrinter(QPrinter& printer, const QString& jobTitle)
{
    TPrintTarget t = printTarget();
    printer.setDocName(jobTitle);
    if (t.toPdf) {
        // The folder has to exist first, or holdFreePdfName could not create its file there.
        QDir().mkpath(QFileInfo(t.pdfFile).absolutePath());
        // The target is updated before pointAt, so the printer, the caller and a later removal all
        // use the same numbered name.
        t.pdfFile = holdFreePdfName(t.pdfFile);
    }
    pointAt(printer, t);
    return t;
}

void preparePlanningPrinter(QPrinter& printer)
{
    TPrintTarget t = printTarget();
    if (t.toPdf)
        t.pdfFile = QString(); // nothing is written
    pointAt(printer, t);
}

namespace {

QString targetName(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
}

} // namespace

void cannotPrint(const QPrinter& printer, const TPrintTarget& t)
{
    // The file was this job's own (its name was free): a job that failed
    // leaves none behind.
    if (t.toPdf)
        QFile::remove(t.pdfFile);
    throw EInOutError("Cannot print to \"" + targetName(printer).toStdString() + "\".");
}

TPrintTarget printTextLines(const QStringList& lines, const QFont& font, const QString& jobTitle)
{
    QPrinter printer(QPrinter::HighResolution);
    const TPrintTarget target = preparePrinter(printer, jobTitle);
    QPainter painter;
    if (!painter.begin(&printer))
        cannotPrint(printer, target);

    const double dpiX = printer.resolution();
    const double dpiY = printer.resolution();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // Half an inch in device pixels. At 1200 dpi on 8.5 by 11 inch paper, left and top are 600,
    // the width is 9000 and the bottom limit 12600.
    const double left = 0.5 * dpiX, top = 0.5 * dpiY;
    const double width = paper.width() - 2 * left;
    const double bottom = paper.height() - 0.5 * dpiY;

    // Binding the font to the printer turns its point size into printer pixels; screen metrics
    // would give far too small a text.
    QFont f(font, &printer);
    painter.setFont(f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // QTextLayout scales a tab distance by the font's dpi over 96, but the
    // metrics are already in printer pixels: undo that scaling.
    option.setTabStopDistance(QFontMetricsF(f, &printer).averageCharWidth() * 8 * 96.0 / printer.logicalDpiY());

    double y = top;
    for (const QString& text : lines) {
        // A line longer than the page is wrapped, not cut off.
        QTextLayout layout(text, f, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        double at = 0;
        // Breaks the text into lines stacked from 0; createLine returns an invalid line when the
        // text is used up. An empty string still yields one line, so blank lines keep their
        // height.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, at));
            at += line.height();
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // Without y > top, a line taller than the page would first put out an empty page.
            if (y + line.height() > bottom && y > top) {
                if (!printer.newPage())
                    cannotPrint(printer, target);
                y = top;
            }
            // draw adds the line's own position to the given point, so it is taken off here. A
            // second line with line.y() of 200, due at y 800, is drawn from 600 and lands on 800.
            line.draw(&painter, QPointF(left, y - line.y()));
            y += line.height();
        }
    }
    // Output may still be written while the painter ends, so a failure can show up as late as
    // this.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        cannotPrint(printer, target);
    return target;
}

QString printedToPdfText(const QString& pdfFile)
{
    return QStringLiteral("The printout was saved as the PDF file \"%1\".").arg(QDir::toNativeSeparators(pdfFile));
}

void tellPrintTarget(const TPrintTarget& target)
{
    if (target.toPdf)
        MessageDlg(printedToPdfText(target.pdfFile), TMsgDlgType::mtInformation, mbOK);
}

} // namespace kemto::ui
