#pragma once
// TfrmCovEntry: "Enter Covariance". Each row of COVDAT.DBF is a pair of the
// formula's variables, each chosen from a drop-down list, with a non-zero
// covariance. The lists offer only pairs still possible. Done hands every
// stored pair to the window that opened the dialog, through its
// TCovarianceSink, and closes the dialog.

#include "expression/engine/covpairs.h"
#include "platform/ui/form.h"

#include <memory>
#include <string>
#include <vector>

namespace kemto::dataset {
class TTable;
class TDataSource;
} // namespace kemto::dataset

namespace kemto::ui {
class TButton;
class TDBGrid;
} // namespace kemto::ui

namespace kemto::expression {

// What the dialog hands back: the window's engine and covariance memo.
class TCovarianceSink {
public:
    virtual ~TCovarianceSink() = default;
    // The number of the formula's variables.
    virtual int VariableCount() const = 0;
    // Every covariance of the engine to 0, and the covariance memo cleared.
    virtual void ClearCovariances() = 0;
    // One pair into the engine and its line into the memo.
    virtual void AddCovariance(const std::string& var1, const std::string& var2, long double covariance) = 0;
};

// Hands the stored rows of COVDAT.DBF in dir to a sink, as Done does.
void passCovariances(dataset::TTable& covdat, TCovarianceSink& sink);

class TfrmCovEntry : public ui::TForm {
    Q_OBJECT

public:
    // Opens COVDAT.DBF in dir through both views (its rows as they are) and
    // offers names, the formula's variables in slot order (LoadCovVariables).
    TfrmCovEntry(const std::string& dir, std::vector<std::string> names, TCovarianceSink& sink, char decimalChar,
                 QWidget* parent = nullptr);
    ~TfrmCovEntry() override;

    // --- Controls --------------------------------------------------------------
    ui::TDBGrid* wwDBGrid1 = nullptr; // VAR1, VAR2, COV
    ui::TButton* Button1 = nullptr;   // "New"
    ui::TButton* Button4 = nullptr;   // "Delete"
    ui::TButton* Button2 = nullptr;   // "Clear"
    ui::TButton* Button5 = nullptr;   // "Help"
    ui::TButton* Button3 = nullptr;   // "Done"

    // --- Data components: the edited view and the scanned one -----------------
    std::unique_ptr<dataset::TTable> wwTable1;
    std::unique_ptr<dataset::TDataSource> wwDataSource1;
    std::unique_ptr<dataset::TTable> wwTable2;

    // The item lists of the drop-down lists of VAR1 and VAR2.
    const std::vector<std::string>& Var1Items() const { return choices_.first; }
    const std::vector<std::string>& Var2Items() const { return choices_.second; }
    // The names offered in this showing (CovVarNames).
    const std::vector<std::string>& CovVarNames() const { return names_; }

    // Set by FormShow and New; while it is off a new row is cancelled at once.
    bool CovEditing = false;

    // --- Handlers --------------------------------------------------------------
    void FormShow();
    void Button1Click();            // New
    void Button4Click();            // Delete
    void Button2Click();            // Clear
    void Button3Click();            // Done
    void Button5Click();            // help topic 1066
    void wwDataSource1DataChange(); // rebuilds the two lists
    void wwTable1BeforePost();      // the checks

private:
    std::string dir_;
    std::vector<std::string> names_;
    TCovarianceSink& sink_;
    expr::PairChoices choices_;
    bool reopening_ = false;

    void buildControls(char decimalChar);
    void openTables();
    // Closes both views, runs work on COVDAT.DBF opened exclusively, and opens
    // both views again (Delete's pack, Clear's emptying).
    void withExclusiveTable(const std::function<void(dataset::TTable&)>& work);
    void appendRow();
};

} // namespace kemto::expression
