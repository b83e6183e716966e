#pragma once
// TfrmMain: the program's main window and the hub from which every other
// window opens. It lists the Convert-From units (filtered by category and
// subject group), the factors of the current unit to every target unit, and
// under the grids one sentence stating the current conversion. It owns the
// settings mirror that the conversion dialog changes, the regional
// characters' mode, and the chain history of the conversion dialog.

#include "platform/core/exceptions.h"
#include "platform/core/regional.h"
#include "platform/ui/edit.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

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

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // Runs the window's creation (FormCreate): opens the catalogue, reads the
    // settings and applies the unit-list filter. A missing table or a wrong
    // table password raises the table layer's error; nothing is retried.
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- Tables ----------------------------------------------------------
    // Opens one catalogue table in dir with this window's table password,
    // selects the tag (empty: none) and the scope ("Standard", "aa"; any
    // other kind none), goes to the first record and refreshes its controls.
    void openAplTab(dataset::TTable& table, xbase::TApollo& apollo, const QString& dir,
                    const QString& tag, const QString& scopeKind);
    // Opens the four tables in the program directory: tblFrom, tblQuickMatch,
    // tblTarg, tblGetSI. The wrappers apply their kept filters again.
    void openTables();
    // Closes the four tables (the wrappers keep their filters).
    void closeTables();
    // Refreshes the sentence under the grids from the current factor row;
    // does nothing unless mainReady.
    void updateChangedValues();
    // Applies categoryFilter and typesFilter to aplFrom and aplQuickMatch
    // (clearing the old filter first) and refreshes both unit views.
    void applyUnitFilter();
    // The same with the two parts given (the filter dialog's choice).
    void applyUnitFilter(const QString& categoryExpr, const QString& typesExpr);

    // --- Settings mirror, called by the conversion dialog -------------------
    // "Round": roundingSetting (None also clears the analysis); "Display":
    // accuracySetting unless rounding is None; "Format": formatSetting.
    void RadioRound(const QString& name, int value);
    // "Format": formatSetting.
    void RadioFormat(const QString& name, int value);
    // lastAnswer := answer, cut to 40 characters.
    void getLastAnswer(const QString& answer);
    // chainActive := flag.
    void Smart(bool flag);

    // Chain: moves the unit list to the unit named "T" + targetName (the seek
    // of the conversion dialog's Chain, with the grids' controls held still)
    // and returns that unit's LONG ("" at the end of the list).
    QString chainSeek(const QString& targetName);
    // The LONG of the current unit of the unit list.
    QString currentFromLong() const;

    // --- Program state ----------------------------------------------------
    bool mainReady = false;
    bool chainActive = false;
    bool multipleChosen = false;

    // The settings mirror; -1 until start-up has read it.
    int roundingSetting = -1;
    int accuracySetting = -1;
    int formatSetting = -1;
    bool spelledOut = false;
    int internationalMode = 0;

    // The two parts of the unit-list filter as last set.
    QString categoryFilter;
    QString typesFilter;

    // The current conversion, as the sentence under the grids states it.
    QString fromLong;      // at most 40 characters
    QString fromSingular;  // at most 40
    QString targName;      // at most 40
    int targPower = 0;
    QString factorText;
    QString kindCode;
    QString lastAnswer;    // at most 40
    // The result lines of the current chain; the conversion dialog fills it.
    QStringList chainHistory;

    // The target unit's SI base as last read, for the SI multiple chooser.
    int targBaseNum = 0;
    QString targBaseName;
    QString targBaseChar;

    // Held for the whole run.
    QString programDirectory;
    std::string tablePassword;

    // --- Data components --------------------------------------------------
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

    // --- Controls the other windows reach -----------------------------------
    ui::TEdit* edFindFrom = nullptr;
    QLineEdit* edFromName = nullptr;
    QLineEdit* edFactor = nullptr;
    QLineEdit* edTargname = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    ui::TButton* btnChangeMultiple = nullptr;   // "&more"
    ui::TButton* btnMultiply = nullptr;         // "&Convert"
    ui::TSpeedButton* SpeedButton1 = nullptr;   // "E&xit"
    ui::TGauge* Gauge1 = nullptr;               // the filter gauge
    ui::TDBGrid* DBGrid1 = nullptr;             // the unit list
    ui::TDBGrid* DBGrid2 = nullptr;             // the factors of the current unit

    // The conversion dialog that Convert shows; by default the program's
    // frmConvert.
    void setConvertDialog(TfrmConvert* dialog) { convertDialog_ = dialog; }

    // --- Handlers -----------------------------------------------------------
    void btnMultiplyClick();
    void SpeedButton1Click();
    void edFindFromKeyUp();
    void Filter2Click();
    void International1Click();
    void exit1Click();
    void help2Click();
    void AboutConversionKemto1Click();
    void Expression1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Parts;
    std::unique_ptr<Parts> p_;
    TfrmConvert* convertDialog_ = nullptr;

    enum class Trigger { call, dataChange, activation };
    void FormCreate();
    void FormActivate();
    void buildControls();
    void buildMenu();
    void buildTables();
    void srcTargDataChange();
    void tblTargCalcFields(dataset::TTable& table);
    void updateChangedValues(Trigger trigger);
    TfrmConvert* convertDialog() const;
};

// The one main window, created first at start-up.
extern TfrmMain* frmMain;

} // namespace kemto::conversion
