#pragma once
// Where print jobs go, and plain text printing.
//
// A job goes to the system's default printer. It goes into a PDF file
// instead when the setting "Printer"/"PDFFile" names one, or when the
// system has no printer; with no printer and no setting, that file is
// "Conversion Kemto.pdf" in the user's documents folder. A PDF file never
// replaces an earlier one: when the file is there already, the job takes
// the first free name beside it ("Conversion Kemto (2).pdf", ...), and the
// window that printed tells the user where the file went.

#include <QString>
#include <QStringList>

class QFont;
class QPrinter;

namespace kemto::ui {

inline constexpr const char* printerSection = "Printer";
inline constexpr const char* pdfFileValue = "PDFFile";
inline constexpr const char* defaultPdfName = "Conversion Kemto.pdf";

struct TPrintTarget {
    bool toPdf = false;
    QString printerName; // when !toPdf
    QString pdfFile;     // when toPdf
};

// Reads the setting and the system's printers each time; pdfFile is the
// file asked for, which may exist already.
TPrintTarget printTarget();

// The first of name, "name (2).pdf", "name (3).pdf", ... that no file has.
QString freePdfName(const QString& name);

// Points a printer at the target (the PDF file's folder is created and a
// free name taken and held for the job by an empty file), sets the job
// title and takes the whole paper as the painter's area. Returns where the
// job goes.
TPrintTarget preparePrinter(QPrinter& printer, const QString& jobTitle);

// The same page a job would get, without holding a file: for working out
// a report's pages before it is printed.
void preparePlanningPrinter(QPrinter& printer);

// A job that cannot be started or written: its PDF file is removed and
// EInOutError names where it was to go.
[[noreturn]] void cannotPrint(const QPrinter& printer, const TPrintTarget& target);

// Prints lines on the target without a print dialog, one text line per
// line (a tab moves to the next stop, eight average characters apart),
// half-inch margins, new pages as they fill, and returns where they went.
// Throws EInOutError when the printer cannot be opened or written (a PDF
// file begun is removed).
TPrintTarget printTextLines(const QStringList& lines, const QFont& font,
                            const QString& jobTitle = QStringLiteral("Conversion Kemto"));

// What the user is told after a job went into a PDF file, and the box that
// tells it (an information box); nothing for a job sent to a printer.
QString printedToPdfText(const QString& pdfFile);
void tellPrintTarget(const TPrintTarget& target);

} // namespace kemto::ui
