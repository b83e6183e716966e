#pragma once
// TfrmScan: the Tabular Conversion window, home of the whole tabular
// conversion. The user imports a delimited text file into incoming.dbf,
// chooses the value column and perhaps a token column, lets the values and
// tokens be checked, keeps the token library, and runs a conversion by one
// factor or by the tokens; the status panel, the lamps and the status
// message tell where the road stands.
//
// The main window closes its catalogue tables before it opens this window;
// the window gives them back through the main window's openTables when it
// closes. Its logic lives in tabular/engine (the run state, the import, the
// checks, the token rules); the window shows it.

#include "conversion/engine/settingsmirror.h"
#include "conversion/maintables.h"
#include "platform/ui/form.h"
#include "platform/ui/opendialog.h"
#include "tabular/engine/marker.h"
#include "tabular/engine/numprocessor.h"
#include "tabular/engine/shrtintlist.h"
#include "tabular/engine/sysstate.h"
#include "tabular/engine/tabularrun.h"
#include "tabular/prob.h"
#include "tabular/scancontrols.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;
class QTimer;

namespace kemto::dataset {
class TDataSource;
class TField;
class TTable;
} // namespace kemto::dataset

namespace kemto::xbase {
class TApollo;
}

namespace kemto::ui {
struct TGridDrawState;
class TButton;
} // namespace kemto::ui

namespace kemto::tabular {

class TIncomingRows;
class TLightBulb;
class TScanReport;
struct TReportOptions;
class TfrmCustom;
struct TTokenProperties;

class TfrmScan : public ui::TForm, public TScanControls, public TProblemTarget {
    Q_OBJECT

public:
    // Runs the window's creation: its fields, the passwords, the five
    // tables (the token tables opened exclusively). A table that cannot be
    // opened, or token tables held by another running copy of the program,
    // raise an error with the reason; nothing is left open then.
    // The main window's tables come back through mainTables when the window
    // closes; settings gives the program's decimal and thousands characters.
    TfrmScan(conversion::TMainTables& mainTables, const conversion::TSettingsMirror& settings,
             QWidget* parent = nullptr);
    ~TfrmScan() override;

    // --- Fields of the window's road ---------------------------------------
    TShrtIntList carryColumns; // incoming fields carried into a report, at most 3
    int valueField = 0;        // field number of the value column (0: none)
    int tokenField = 0;        // field number of the token column (0: none)
    TSysState sysState;
    std::string reportEncloser = "\"";
    std::string importSeparator = ",";
    std::string reportSeparator = "\",\"";
    std::string reportFileName;
    std::string reportDir;
    bool tokenCheckRunning = false; // only then do the token tables take new rows
    bool importLeadingEncloser = false;
    bool importTrailingEncloser = false;
    bool reportGroupBasic = true;
    bool reportGroupAbbreviations = false;
    bool reportGroupScientific = false;
    bool reportGroupBusiness = false;
    bool reportGroupAudit = false;
    bool titlesFromFirstLine = false;
    bool firstLineIsData = true;
    bool printAborted = false;
    std::string programDir;
    bool incomingLoaded = false;
    TStatusMarker marker;
    // The lines of the last value check, in row order.
    std::vector<std::string> problemList;
    // The Token Properties dialog, hidden between its showings.
    std::unique_ptr<TfrmCustom> frmCustom;
    // The problem window while it is open.
    QPointer<TfrmProb> frmProb;

    // The table password and the two with which the window's new tables
    // are encrypted: A for incoming.dbf with titles from line 1 (and the
    // single-factor report), B otherwise (and the multifactor report).
    std::string tablePassword;
    std::string newTablePasswordA;
    std::string newTablePasswordB;

    ui::TOpenDialog OpenDialog1;
    QTimer* Timer1 = nullptr;
    // The clock of the status markers: the system clock unless a test
    // moves its own.
    std::function<TStatusMarker::Clock::time_point()> clock;
    // The records the checks walk: the incoming table's unless a test
    // wraps them.
    std::function<std::unique_ptr<TIncomingRows>(xbase::TApollo&)> incomingRows;

    // --- Data components ------------------------------------------------------
    std::unique_ptr<dataset::TTable> tblFrom, tblFactor, tblUnitLookupAbbr, tblToken, tblRunToken, tblIncoming,
        tblReportSingle, tblReportMulti;
    std::unique_ptr<dataset::TDataSource> srcFrom, srcFactor, srcUnitLookUpAbbr, srcToken, srcRunToken, srcIncoming,
        srcReportSingle, srcReportMulti;
    xbase::TApollo *aplFrom = nullptr, *aplFactor = nullptr, *aplUnitLookUpAbbr = nullptr, *aplToken = nullptr,
                   *aplRunToken = nullptr, *aplIncoming = nullptr, *aplReportSingle = nullptr,
                   *aplReportMulti = nullptr;

    // --- Operations other parts use --------------------------------------------
    // Lamps, check buttons and the status message from sysState; a check
    // that is due runs now.
    void pollStatus();
    // Forgets the previous file's choices before an import's data is shown.
    void initializevals();
    void OpenTables();
    void Closealltables();
    // The window's copy of the table-opening routine (its table password).
    void openAplTab(dataset::TTable& table, xbase::TApollo& apollo, const std::string& dir, const std::string& tag,
                    const std::string& scopeKind);
    // The run pages' labels of the result file's separator and encloser,
    // from reportSeparator and reportEncloser.
    void showReportSeparators();
    // A maroon message in the status panel for about eight seconds.
    void showMarker(const QString& text);
    // An import is reading or loading a file.
    bool importing() const { return importing_; }

    // --- Handlers --------------------------------------------------------------
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    void BitBtn1Click();
    void SpeedButton5Click();
    void SpeedButton1Click();
    void Button2Click();
    void cboValColChange();
    void cboUnitColChange();
    void dbgIncomingDrawDataCell(QPainter& painter, const QRect& rect, dataset::TField& field,
                                 const ui::TGridDrawState& state);
    void srcIncomingUpdateData();
    void TabbedNotebook1Change(int newPage);
    void Timer1Timer();
    void DisplayHint();
    void tblTokenBeforeInsert(dataset::TTable& table);
    void tblRunTokenBeforeInsert(dataset::TTable& table);
    void tblTokenAfterDelete(dataset::TTable& table);
    void tblRunTokenAfterPost(dataset::TTable& table);
    // The checks and the problem list.
    void btnCheckValClick();
    void btnseeProbClick();
    void btnCheckTokenClick();
    // The openers of the Token Properties dialog.
    void sbConventionalClick();
    void sbCustomClick();
    void btnRegEditTokenClick();
    void btnRevEditTokenClick();
    void btnRegEditRunTokenClick();
    void btnRevEditRunTokenClick();
    void Button4Click();
    void Button5Click();
    // Report options, carry-over columns and the printed report
    // (scanprint.cpp). The print's Sender is the button's Tag: 1 prints the
    // single-factor report, any other the multifactor one.
    void btnMultiReportClick();
    void btnSelectCarryClick();
    void sbPrintMultiClick(int senderTag);
    // The report table being printed, with its wrapper and data source.
    dataset::TTable* printTable = nullptr;
    xbase::TApollo* printApollo = nullptr;
    dataset::TDataSource* printSource = nullptr;
    std::unique_ptr<TScanReport> ReportPrinter1;
    bool printing() const { return printing_; }
    // The run of either kind, by the button pressed: btnRunSingle (Tag 1)
    // the single-factor run, btnRunMulti the multifactor run
    // (scanrun.cpp).
    void btnRunSingleClick(ui::TButton* sender);
    // A run is converting; the window holds still until it ends.
    bool running() const { return running_; }
    // The run-time titles of the carried columns of the last run of a kind
    // (tag 1: single-factor, any other: multifactor).
    const std::vector<std::string>& reportCarriedTitles(int tag) const;
    // Gives every field of a kind's open report table its display label
    // (the titles of its codes, the carried columns' run-time titles).
    void labelReportTable(int tag);
    // The file the last import read: no run writes over it.
    std::string importedPath;

    // --- The problem window's target -------------------------------------------
    bool goToProblemRow(long row) override;
    void problemWindowClosed() override;

protected:
    bool event(QEvent* e) override;

private:
    class ImportRun;
    conversion::TMainTables& mainTables_;
    const conversion::TSettingsMirror& settings_;
    bool importing_ = false;
    bool closed_ = false;
    bool closeCursor_ = false;             // the OK button's hourglass is up
    std::vector<std::string> columnNames_; // the imported columns' names, in field order
    bool incomingTitled_ = false;          // incoming.dbf has its titles from line 1

    void FormCreate();
    void buildTables();
    void connectHandlers();
    TStatusMarker::Clock::time_point now() const;
    void pointHintHere();
    void openIncoming();
    void showIncoming();
    void relabelColumns();
    void setLamp(TLightBulb* lamp, const QColor& colour);

    // The checks and the token dialog (scanchecks.cpp).
    TNumberChars numberChars() const;
    std::unique_ptr<TIncomingRows> walkIncoming();
    void setTokenFieldsReadOnly();
    void updateDefineButtons();
    void updateEditButtons();
    void defineToken(const char* callerName);
    void editTokenRow(bool runTokens, bool reversed);
    bool chooseSingleFactor(const char* callerName);
    void acceptTokenProperties(const TTokenProperties& properties);
    void writeTokenRow(const TTokenProperties& properties);
    void writeSingleFactor(const TTokenProperties& properties);
    bool multiPageOpen_ = false; // the multifactor page's controls are enabled

    // Report options, carry-over, print (scanprint.cpp).
    bool printing_ = false;
    // The print proper: true when the report went out whole.
    bool printReport();
    TReportOptions reportOptions() const;
    void takeReportOptions(const TReportOptions& options);
    std::vector<std::string> incomingLabels() const;
    // The run (scanrun.cpp).
    class RunHold;
    bool running_ = false;
    std::vector<std::string> carriedTitles_[2]; // of the last run of each kind
    TRunSettings runSettings(bool single) const;
    void openReport(bool single);
};

// The one window while it is open.
extern TfrmScan* frmScan;

// Makes the window and shows it modally (the main window's way to open it,
// handed over at start-up). Raises, with nothing of it left open, when the
// window cannot be made.
void showScanWindow(conversion::TMainTables& mainTables, const conversion::TSettingsMirror& settings, QWidget* parent);

// Enables a button only when it does something: a button whose action is
// not part of the program yet stays disabled.
void enableWired(ui::TButton* button, bool on);

} // namespace kemto::tabular
