#pragma once
// Where print jobs go, and plain text printing.
//
// A job goes to the system's default printer. It goes into a PDF file
// instead when the setting "Printer"/"PDFFile" names one, or when the
// system has no printer; with no printer and no setting, that file is
// "Conversion Kemto.pdf" in the user's documents folder.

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

// Reads the setting and the system's printers each time.
TPrintTarget printTarget();

// Points a printer at the target (the PDF file's folder is created), sets
// the job title and takes the whole paper as the painter's area.
void preparePrinter(QPrinter& printer, const QString& jobTitle);

// Prints lines on the target without a print dialog, one text line per
// line (a tab moves to the next stop, eight average characters apart),
// half-inch margins, new pages as they fill. Throws EInOutError when the
// printer cannot be opened or written.
void printTextLines(const QStringList& lines, const QFont& font,
                    const QString& jobTitle = QStringLiteral("Conversion Kemto"));

} // namespace kemto::ui
