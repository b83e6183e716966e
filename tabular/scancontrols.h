#pragma once
// The controls of the Tabular Conversion window, page by page, with the
// names, captions, hints and places its design gives them. TfrmScan holds
// them and connects their handlers; this class only builds them.

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QTabWidget;
class QWidget;

namespace kemto::ui {
class TBitBtn;
class TButton;
class TCheckBox;
class TDBGrid;
class TDBNavigator;
class TForm;
class TPanel;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::tabular {

class TLightBulb;

struct TScanControls {
    // The window's client area.
    static constexpr int clientWidth = 594;
    static constexpr int clientHeight = 453;

    // Builds every control on the form.
    void buildControls(ui::TForm* form);

    // --- Frame --------------------------------------------------------------
    QTabWidget* TabbedNotebook1 = nullptr;
    ui::TPanel* Panel3 = nullptr;             // bottom panel
    ui::TPanel* labelBox1 = nullptr;          // status panel: hints and markers
    ui::TSpeedButton* SpeedButton5 = nullptr; // "&Help"
    ui::TBitBtn* BitBtn1 = nullptr;           // "&OK"

    // --- "M&ain" --------------------------------------------------------------
    ui::TSpeedButton* SpeedButton1 = nullptr; // "&Import"
    ui::TButton* Button2 = nullptr;           // the import separators
    QLabel* Label5 = nullptr;                 // "Values"
    QComboBox* cboValCol = nullptr;
    QLabel* Label6 = nullptr; // "Tokens"
    QComboBox* cboUnitCol = nullptr;
    QGroupBox* GroupBox1 = nullptr;       // "Check Out"
    ui::TButton* btnCheckVal = nullptr;   // "&Values"
    ui::TButton* btnseeProb = nullptr;    // "&Fix Values"
    ui::TButton* btnCheckToken = nullptr; // "&Tokens"
    TLightBulb* lbVal = nullptr;
    TLightBulb* lbTok = nullptr;
    QGroupBox* gbCarryOver = nullptr;      // "Carryover Columns"
    ui::TButton* btnSelectCarry = nullptr; // "Select"
    ui::TPanel* lbCarryCount = nullptr;
    ui::TPanel* lbMode = nullptr; // the status message
    QLabel* Label22 = nullptr;    // "Decimal:"
    ui::TPanel* pnlBoxDec = nullptr;
    QLabel* Label23 = nullptr; // "Thousands:"
    ui::TPanel* pnlBoxThou = nullptr;
    ui::TDBNavigator* dbNavIncoming = nullptr;
    QLabel* Label21 = nullptr; // "Your data will appear here."
    ui::TDBGrid* dbgIncoming = nullptr;
    ui::TPanel* Panel1 = nullptr; // file name and import progress

    // --- "&Library" -----------------------------------------------------------
    QLabel* Label1 = nullptr; // "Main Page Tokens not in Library"
    QListWidget* lbUndefinedTokens = nullptr;
    ui::TSpeedButton* sbCustom = nullptr;       // "&Custom Conversion"
    ui::TSpeedButton* sbConventional = nullptr; // "&Use QK Database"
    ui::TSpeedButton* btnRegEditToken = nullptr;
    ui::TSpeedButton* btnRevEditToken = nullptr;
    QLabel* Label13 = nullptr; // "Token Library"
    ui::TDBNavigator* DBNavigator1 = nullptr;
    ui::TDBGrid* DBGrid2 = nullptr;

    // --- "Run - &Single Factor" -----------------------------------------------
    QGroupBox* GroupBox3 = nullptr; // "Single conversion"
    ui::TButton* Button4 = nullptr; // "Q&Kemto"
    ui::TButton* Button5 = nullptr; // "Cust&om"
    QGroupBox* GroupBox4 = nullptr; // "Convert"
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label16 = nullptr;
    ui::TPanel* labelBox2 = nullptr;  // source unit
    ui::TPanel* labelBox3 = nullptr;  // target unit
    ui::TPanel* labelBox11 = nullptr; // source abbreviation
    ui::TPanel* labelBox12 = nullptr; // target abbreviation
    ui::TPanel* labelBox6 = nullptr;  // factor
    ui::TPanel* labelBox7 = nullptr;  // power of ten
    ui::TPanel* labelBox8 = nullptr;  // significance
    QGroupBox* GroupBox5 = nullptr;   // "Input Precision"
    ui::TCheckBox* cbExact = nullptr;
    ui::TCheckBox* cbAutomatic = nullptr;
    ui::TPanel* labelBox5 = nullptr; // count of decimals
    QLabel* Label14 = nullptr;
    ui::TPanel* labelBox4 = nullptr;           // rounding
    ui::TButton* btnRunSingle = nullptr;       // "&Run", Tag 1
    ui::TSpeedButton* sbSinglePrint = nullptr; // Tag 1
    ui::TButton* btnSingleReport = nullptr;    // Tag 1
    QLabel* Label9 = nullptr;
    ui::TPanel* labelBox9 = nullptr; // the result file's separators
    QLabel* Label17 = nullptr;       // "Report: " and the result file
    QLabel* Label19 = nullptr;       // under the grid while a run goes
    ui::TDBGrid* dbgSingle = nullptr;
    ui::TDBNavigator* DBNSingle = nullptr;

    // --- "Run - &MultiFactor" ------------------------------------------------
    QLabel* Label15 = nullptr; // "Main Page Tokens"
    QLabel* Label18 = nullptr; // "Factors from Library"
    ui::TDBGrid* DBGrid3 = nullptr;
    ui::TDBNavigator* DBNavigator2 = nullptr;
    ui::TSpeedButton* btnRegEditRunToken = nullptr;
    ui::TSpeedButton* btnRevEditRunToken = nullptr;
    ui::TButton* btnRunMulti = nullptr;       // "Ru&n", Tag 2
    ui::TSpeedButton* sbPrintMulti = nullptr; // Tag 2
    ui::TButton* btnMultiReport = nullptr;    // Tag 10
    ui::TPanel* labelBox10 = nullptr;         // the result file's separators
    QLabel* Label10 = nullptr;                // "Report: " and the result file
    QLabel* Label20 = nullptr;                // under the grid while a run goes
    ui::TDBGrid* dbgRepMulti = nullptr;
    ui::TDBNavigator* dbnMulti = nullptr;

private:
    void buildMainPage(QWidget* page, int height);
    void buildLibraryPage(QWidget* page, int height);
    void buildSinglePage(QWidget* page, int height);
    void buildMultiPage(QWidget* page, int height);
};

} // namespace kemto::tabular
