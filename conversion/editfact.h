#pragma once
// TfrmEditFactors: "Edit Factors, Power, Significant Digits". Every factor
// of the catalogue in a grid, in the order of source and target names, with
// an incremental search by source name; a factor's text, power of ten and
// significant digits are edited in place and checked before they are
// stored (factorrules.h), so nothing unusable is ever posted. The
// navigator's insert opens the entry of new units and factors instead of a
// row in the grid; a delete asks first and, when a unit loses its last
// factor, takes that unit off the main window's list of source units.
//
// The main window closes its tables before it opens the editor; OK gives
// them back through the main tables' interface with the unit-list filter
// applied again. Opened modally; frees itself when it closes.

#include "platform/ui/form.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>

namespace kemto::dataset {
class TTable;
class TDataSource;
} // namespace kemto::dataset

namespace kemto::ui {
class TDBGrid;
class TDBNavigator;
class TEdit;
class TPanel;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::conversion {

class TMainTables;
class TSettingsMirror;

class TfrmEditFactors : public ui::TForm {
    Q_OBJECT

public:
    // tables: the main window's tables, given back on OK; settings: handed
    // to the entry window.
    TfrmEditFactors(TMainTables& tables, const TSettingsMirror& settings, QWidget* parent = nullptr);
    ~TfrmEditFactors() override;

    ui::TPanel* Panel1 = nullptr;
    ui::TDBNavigator* DBNavigator1 = nullptr;
    ui::TEdit* Edit1 = nullptr;               // incremental search
    ui::TSpeedButton* SpeedButton2 = nullptr; // "&Help"
    ui::TSpeedButton* SpeedButton1 = nullptr; // "&OK"
    ui::TDBGrid* grdFactorView = nullptr;

    std::unique_ptr<dataset::TTable> tblFactorView, tblUnitE, tblFactorFind;
    std::unique_ptr<dataset::TDataSource> srcfactorView, srcUnitE, srcFactorFind;

    // The three tables, as the window opens them and opens them again after
    // the entry window.
    void openTables();

    void Edit1KeyUp();
    void SpeedButton1Click(); // OK
    void SpeedButton2Click(); // help topic 1009
    // The entry window in place of a new row in the grid.
    void openEntryWindow();

private:
    TMainTables& tables_;
    const TSettingsMirror& settings_;
    QString programDirectory_;
    std::string tablePassword_;
    std::optional<QString> refusedSearch_;
    bool entryQueued_ = false;
    // Between the two delete events: the deleted factor's source unit,
    // record and source code.
    std::string deletedSource_;
    long deletedRecord_ = 0;
    long deletedCode_ = 0;

    void FormCreate();
    void tblFactorViewBeforeInsert();
    void tblFactorViewBeforePost(dataset::TTable& t);
    void tblFactorViewBeforeDelete(dataset::TTable& t);
    void tblFactorViewAfterDelete(dataset::TTable& t);
    void closeTables();
};

} // namespace kemto::conversion
