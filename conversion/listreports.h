#pragma once
// The printed lists of the catalogue: "Units of Measurement" (every unit
// with its abbreviation, science area and subject group) and "Factors of
// Conversion" (every factor with its power and significance), landscape at
// 8 lines per inch, boxed columns cut to their widths, the title line on
// the first page only, a new page whenever one line is left, and on every
// page the footer "Page n", "Conversion Kemto" and the report's one date
// and time.
//
// printCatalogueList is the main window's "main" caller of the Printing
// dialog: it states the report's page count as it will print and asks
// first, shows the dialog modally, prints when the user presses Print and
// stops at the next row when the user presses Abort, and tells where a PDF
// went.

#include "platform/ui/printing.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace kemto::ui {
class TfrmPrintAbort;
} // namespace kemto::ui

namespace kemto::conversion {

// Report kinds as the Printing dialog's reportKind holds them.
enum TListKind : int { lkFactors = 1, lkUnits = 2 };

class TListReports {
public:
    TListReports(const QString& programDirectory, const std::string& tablePassword);
    ~TListReports();
    TListReports(const TListReports&) = delete;
    TListReports& operator=(const TListReports&) = delete;

    // The rows a report lists, and its pages on the present print target.
    long rowCount(int kind);
    long pageCount(int kind);

    // Prints a report beside the dialog: its label shows the page being
    // printed, its Abort ends the report at the next row. The tables are
    // closed again afterwards, whatever happened.
    void print(int kind, ui::TfrmPrintAbort& dialog);
    bool printed() const { return printed_; }
    bool aborted() const { return aborted_; }
    const ui::TPrintTarget& target() const { return target_; }
    QDateTime printDateTime() const { return printDateTime_; }

private:
    struct Tables;
    std::unique_ptr<Tables> t_;
    QString dir_;
    std::string password_;
    QDateTime printDateTime_;
    ui::TPrintTarget target_;
    bool printed_ = false;
    bool aborted_ = false;
    void openTables(int kind);
    void closeTables();
};

// "This report is N pages. Are you\nsure you want to print it?"
QString printQuestion(long pages);

// The whole "main" caller: question, dialog, report, where a PDF went.
// answered runs once the question was answered with OK, before the dialog
// shows. Returns whether a report was printed to its end.
bool printCatalogueList(QWidget* parent, int kind, const QString& programDirectory, const std::string& tablePassword,
                        const std::function<void()>& answered = {});

} // namespace kemto::conversion
