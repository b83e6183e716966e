#pragma once
// TfrmMain: the program's main window and the hub from which every other
// window opens. It lists the Convert-From units (filtered by category and
// subject group), the factors of the current unit to every target unit, and
// under the grids one sentence stating the current conversion.
//
// It owns the narrow parts through which the other windows meet it: the
// settings mirror, the chain, and the interface of its tables (TMainTables,
// which it implements). A window it opens takes references to those parts;
// none includes this header.

#include "conversion/engine/chain.h"
#include "conversion/engine/settingsmirror.h"
#include "conversion/engine/unitfilter.h"
#include "conversion/maintables.h"
#include "conversion/subwindows.h"
#include "platform/core/exceptions.h"
#include "platform/ui/edit.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kemto::xbase {
class TApollo;
class TApolloEnv;
} // namespace kemto::xbase

namespace kemto::ui {
class TGauge;
class TPanel;
class TBevel;
class TButton;
class TSpeedButton;
class TDBGrid;
} // namespace kemto::ui

namespace kemto::dataset {
class TTable;
class TDataSource;
} // namespace kemto::dataset

namespace kemto::conversion {

class TfrmConvert;

// Refuses a new row in a read-only list; always turned into a silent abort.
using kemto::EPasswordInvalid;

// The conversion the sentence under the grids states, which Convert hands
// to the conversion dialog.
struct TCurrentConversion {
    QString fromLong;     // LONG of the current unit, at most 40 characters
    QString fromSingular; // its SINGULAR, at most 40
    QString targName;     // the target unit, at most 40
    int targPower = 0;    // the factor's power of ten
    QString factorText;   // the factor's digits with the decimal character
    QString kindCode;     // "rg", a temperature code, "D" or "G"
    QString signif;       // the factor row's SIGNIFICAN
};

// The target unit's SI base as last read, for the SI multiple chooser.
struct TTargetBase {
    int targBaseNum = 0;
    QString targBaseName;
    QString targBaseChar;
};

class TfrmMain : public QMainWindow, public TMainTables {
    Q_OBJECT

public:
    // Runs the window's creation (FormCreate): opens the catalogue, reads the
    // settings and applies the unit-list filter. A missing table or a wrong
    // table password raises the table layer's error; nothing is retried.
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- The narrow parts the other windows take ------------------------------
    TSettingsMirror& settingsMirror() { return settings_; }
    TChain& chain() { return chain_; }
    // The conversion dialog that Convert shows (the start-up gives it).
    void setConvertDialog(TfrmConvert* dialog) { convertDialog_ = dialog; }
    // The other subsystems' windows its menu opens (the start-up gives
    // them); the items of those not given stay disabled.
    void setSubsystemWindows(TSubsystemWindows windows);

    // --- Tables (TMainTables) ----------------------------------------------------
    // Opens one catalogue table in dir with this window's table password,
    // selects the tag (empty: none) and the scope ("Standard", "aa"; any
    // other kind none), goes to the first record and refreshes its controls.
    void openAplTab(dataset::TTable& table, xbase::TApollo& apollo, const QString& dir, const QString& tag,
                    const QString& scopeKind);
    // tblFrom, tblQuickMatch, tblTarg, tblGetSI.
    void openTables() override;
    void closeTables() override;
    const TUnitFilter& unitFilter() const override { return unitFilter_; }
    // aplFrom and aplQuickMatch (the old filter cleared first), both unit
    // views refreshed.
    void applyUnitFilter() override;
    void applyUnitFilter(const TUnitFilter& filter) override;
    void keepUnitFilter(const TUnitFilter& filter) override;
    std::string chainSeek(const std::string& targetName) override;

    // Refreshes the sentence under the grids from the current factor row;
    // does nothing unless mainReady.
    void updateChangedValues();

    // --- Program state, for reading ------------------------------------------------
    // The boxes under the grids follow the factor row only while true: from
    // the first showing on, except while a window that moves the tables is
    // open.
    bool mainReady() const { return mainReady_; }
    const TCurrentConversion& currentConversion() const { return current_; }
    const TTargetBase& targetBase() const { return targetBase_; }

    // --- Data components ---------------------------------------------------------
    // Each table's engine handle (owned by its table).
    xbase::TApollo* aplFrom = nullptr;
    xbase::TApollo* aplQuickMatch = nullptr;
    xbase::TApollo* aplTarg = nullptr;
    xbase::TApollo* aplGetSI = nullptr;
    // The process's one engine environment.
    xbase::TApolloEnv* aeMain = nullptr;
    std::unique_ptr<dataset::TTable> tblFrom;
    std::unique_ptr<dataset::TTable> tblQuickMatch;
    std::unique_ptr<dataset::TTable> tblTarg;
    std::unique_ptr<dataset::TTable> tblGetSI;
    std::unique_ptr<dataset::TDataSource> srcFrom;
    std::unique_ptr<dataset::TDataSource> srcQuickMatch;
    std::unique_ptr<dataset::TDataSource> srcTarg;
    std::unique_ptr<dataset::TDataSource> srcGetSI;

    // --- Controls ---------------------------------------------------------------------
    ui::TEdit* edFindFrom = nullptr;
    QLineEdit* edFromName = nullptr;
    QLineEdit* edFactor = nullptr;
    QLineEdit* edTargname = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    ui::TButton* btnChangeMultiple = nullptr; // "&more"
    ui::TButton* btnMultiply = nullptr;       // "&Convert"
    ui::TSpeedButton* SpeedButton1 = nullptr; // "E&xit"
    ui::TGauge* Gauge1 = nullptr;             // the filter gauge
    ui::TDBGrid* DBGrid1 = nullptr;           // the unit list
    ui::TDBGrid* DBGrid2 = nullptr;           // the factors of the current unit

    // --- Handlers -----------------------------------------------------------------------
    void btnMultiplyClick();
    void SpeedButton1Click();
    void edFindFromKeyUp();
    void Filter2Click();
    void International1Click();
    // Ta&bular Conversion: the tabular window works on its own tables, so
    // the main window closes its four and hides until the tabular window
    // gives them back, also when that window cannot be created.
    void ScanandConvert1Click();
    void exit1Click();
    void help2Click();
    void AboutConversionKemto1Click();
    void Expression1Click();

    // The SI multiple chooser, the Scientific Multiplier, the factor editor
    // and the printed lists.
    void btnChangeMultipleClick();
    void scientificmultiplier1Click();
    void Editaddfactors1Click();
    void Factors1Click();
    void UnitsClick();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Parts;
    std::unique_ptr<Parts> p_;
    TfrmConvert* convertDialog_ = nullptr;
    TSubsystemWindows windows_;

    TSettingsMirror settings_;
    TChain chain_;
    TUnitFilter unitFilter_;
    TCurrentConversion current_;
    TTargetBase targetBase_;
    bool mainReady_ = false;
    // An SI multiple was chosen for the current factor row, so the boxes
    // show that multiple; cleared whenever the factor row changes.
    bool multipleChosen_ = false;
    // The current factor row's target unit offers SI multiples.
    bool offersMultiples_ = false;
    // Held for the whole run.
    QString programDirectory_;
    std::string tablePassword_;

    enum class Trigger { call, dataChange, activation };
    void FormCreate();
    void FormActivate();
    void buildControls();
    void buildMenu();
    void buildTables();
    void srcTargDataChange();
    void tblTargCalcFields(dataset::TTable& table);
    void updateChangedValues(Trigger trigger);
    // Applies a filter expression to both unit views and refreshes them.
    void queryUnitViews(const std::string& filter);
    void printList(int kind);
};

// The one main window, created first by the start-up.
extern TfrmMain* frmMain;

} // namespace kemto::conversion
