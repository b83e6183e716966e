#pragma once
// TFuncForm: the calculator's window, "Expression Kemto". The user types a
// formula, Define Variables lists its variables in a grid over varlist.DBF,
// the user gives each a value and a standard uncertainty (and covariances
// through Enter Covariance), and Calculate writes the report: the inputs,
// the stepwise audit of the function value and of its combined standard
// uncertainty, and, for the chosen confidence level, the coverage factor k
// from PCENT.DBF with the range plus or minus k times the uncertainty. The
// report prints; a demonstration walks through the steps.
//
// The window meets its covariance dialog through TCovarianceSink (covent.h)
// and takes its folder and decimal character from whoever opens it.

#include "expression/covent.h"
#include "platform/ui/form.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QAction;
class QPlainTextEdit;

namespace kemto::expr {
class TEquation;
class TUncEval;
struct CoverageTableRow;
} // namespace kemto::expr

namespace kemto::dataset {
class TTable;
class TDataSource;
} // namespace kemto::dataset

namespace kemto::ui {
class TBevel;
class TBitBtn;
class TButton;
class TCheckBox;
class TDBGrid;
class TEdit;
class TPanel;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::expression {

// Where the calculator works: the folder of its tables (the program
// directory) and the decimal character of every number it reads and writes.
struct TCalculatorSettings {
    std::string dataDir;
    char decimalChar = '.';
};

class TFuncForm : public ui::TForm, private TCovarianceSink {
    Q_OBJECT

public:
    // FormCreate: creates varlist.DBF and COVDAT.DBF when missing and opens
    // PCENT.DBF; without coverage factors the window cannot be made
    // (ECalculatorTable, whose message says why).
    explicit TFuncForm(const TCalculatorSettings& settings, QWidget* parent = nullptr);
    ~TFuncForm() override;

    // --- Controls ------------------------------------------------------------
    QLabel* Label5 = nullptr;                 // "Expression Entry"
    ui::TSpeedButton* SpeedButton1 = nullptr; // help topic 1065
    ui::TEdit* EditEquation = nullptr;        // the formula
    ui::TButton* BtnEnterEquation = nullptr;  // "Define Variables"
    QLabel* Label6 = nullptr;                 // "Variables"
    ui::TDBGrid* DBGridVarlist = nullptr;     // values and uncertainties
    ui::TButton* Button5 = nullptr;           // "Enter Covariance"
    ui::TButton* BtnCalculate = nullptr;      // "Calculate"
    QLabel* Label3 = nullptr;                 // "Covariances"
    QPlainTextEdit* MemoCoVar = nullptr;      // one line per covariance
    ui::TBevel* Bevel1 = nullptr;             // the divider
    QLabel* Label4 = nullptr;                 // "Result"
    QLabel* Label1 = nullptr;                 // "Function Value:"
    QLineEdit* EditFunctionValue = nullptr;
    QLabel* Label2 = nullptr; // "Standard Uncertainty:"
    QLineEdit* EditStdUnc = nullptr;
    QLabel* Label9 = nullptr;                 // "Confidence"
    QComboBox* percentDesiredCombo = nullptr; // the six levels
    QLabel* Label8 = nullptr;                 // "Coverage Factor:"
    QLabel* Label10 = nullptr;                // "k="
    QLineEdit* editFactor = nullptr;          // k
    QLabel* Label11 = nullptr;                // "k x Std. Uncertainty"
    QLabel* Label13 = nullptr;                // "+ -"
    QLineEdit* editcovfac = nullptr;          // k times u
    QLabel* Label12 = nullptr;                // "Report"
    ui::TCheckBox* pcentcheck = nullptr;      // coverage lines in the report
    QPlainTextEdit* MemoDerOut = nullptr;     // the report
    ui::TPanel* Panel1 = nullptr;             // the bottom panel
    ui::TPanel* PnlBoxHint = nullptr;         // the hint of the control under the mouse
    ui::TButton* btnDemo = nullptr;           // "&Demo"
    ui::TBitBtn* BitBtn2 = nullptr;           // Help
    ui::TBitBtn* BitBtn1 = nullptr;           // OK
    ui::TButton* Button4 = nullptr;           // "Print", beyond the right edge
    QMenuBar* MainMenu1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* Demo1 = nullptr;
    QAction* About2 = nullptr;

    // --- Data components -------------------------------------------------------
    std::unique_ptr<dataset::TTable> TableVarlist;
    std::unique_ptr<dataset::TDataSource> DataSourceVarlist;
    std::unique_ptr<dataset::TTable> pcenttab;
    std::unique_ptr<expr::TEquation> Equation1;
    // The uncertainty engine, from FormCreate to FormClose.
    std::unique_ptr<expr::TUncEval> engine;

    // True only while Define Variables writes the rows of varlist.DBF.
    bool DefiningVariables = false;

    // --- Handlers ----------------------------------------------------------------
    void FormShow();
    void FormCloseQuery();
    void FormClose();
    void DisplayHint();
    void EditEquationChange();
    void BtnEnterEquationClick(); // Define Variables
    void BtnCalculateClick();     // Calculate
    void percentDesiredComboChange();
    void Button5Click();      // Enter Covariance
    void BitBtn1Click();      // OK: empties COVDAT.DBF, then closes
    void Exit1Click();        // closes; COVDAT.DBF keeps its rows
    void Print1Click();       // and Button4Click
    void btnDemoClick();      // and the menu's Demo
    void Help1Click();        // and BitBtn2: topic 1062
    void SpeedButton1Click(); // topic 1065
    void About2Click();

    // The covariance dialog Enter Covariance shows, while it is shown.
    TfrmCovEntry* covarianceDialog() const { return covEntry_; }

private:
    TCalculatorSettings settings_;
    // The standard uncertainty of the current formula's last Calculate, which
    // a change of the confidence level works from.
    std::optional<long double> lastStdUnc_;
    TfrmCovEntry* covEntry_ = nullptr;

    void buildControls();
    void buildMenu();
    void clearResults();
    std::vector<std::string> variableNames() const;
    std::vector<expr::CoverageTableRow> coverageRows();
    std::size_t levelIndex() const;
    void applyStoredCovariances();
    void openVarlist();
    void demoBox(const char* text, QWidget* anchor);

    // TCovarianceSink
    int VariableCount() const override;
    void ClearCovariances() override;
    void AddCovariance(const std::string& var1, const std::string& var2, long double covariance) override;
};

// Creates the window, shows it modally over parent and frees it after it
// closes. A window that cannot be made (no coverage factors) raises its
// error, which the caller's guard shows; nothing opens.
void showCalculator(QWidget* parent, const TCalculatorSettings& settings);

} // namespace kemto::expression
