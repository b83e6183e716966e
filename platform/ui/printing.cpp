#include "platform/ui/printing.h"

#include "platform/core/exceptions.h"
#include "platform/settings/reginifile.h"

#include <QDir>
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
    const QString named = settings::TRegIniFile()
                              .ReadString(QString::fromLatin1(printerSection), QString::fromLatin1(pdfFileValue),
                                          QString())
                              .trimmed();
    if (!named.isEmpty()) {
        t.toPdf = true;
        t.pdfFile = QFileInfo(named).absoluteFilePath();
        return t;
    }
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

void preparePrinter(QPrinter& printer, const QString& jobTitle)
{
    const TPrintTarget t = printTarget();
    printer.setDocName(jobTitle);
    printer.setFullPage(true);
    if (t.toPdf) {
        QDir().mkpath(QFileInfo(t.pdfFile).absolutePath());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(t.pdfFile);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(t.printerName);
    }
}

namespace {

QString targetName(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
}

[[noreturn]] void cannotPrint(const QPrinter& printer)
{
    throw EInOutError("Cannot print to \"" + targetName(printer).toStdString() + "\".");
}

} // namespace

void printTextLines(const QStringList& lines, const QFont& font, const QString& jobTitle)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, jobTitle);
    QPainter painter;
    if (!painter.begin(&printer))
        cannotPrint(printer);

    const double dpiX = printer.resolution();
    const double dpiY = printer.resolution();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double left = 0.5 * dpiX, top = 0.5 * dpiY;
    const double width = paper.width() - 2 * left;
    const double bottom = paper.height() - 0.5 * dpiY;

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
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, at));
            at += line.height();
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (y + line.height() > bottom && y > top) {
                if (!printer.newPage())
                    cannotPrint(printer);
                y = top;
            }
            line.draw(&painter, QPointF(left, y - line.y()));
            y += line.height();
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        cannotPrint(printer);
}

} // namespace kemto::ui
