#pragma once
// TfrmNewFac: "Entry of New Units or Factors". Two pages: "New Factor" adds
// a conversion factor between two units chosen in lookup boxes with
// incremental search, and "Add New Unit Definition" adds a unit with its
// singular name, abbreviation, science area and SI flag. Opened modally by
// the factor editor with the editor's tables closed; frees itself when it
// closes through one of its two OK buttons.
//
// Input checks raise EDataVal, whose message the default error box shows;
// the saves' checks ask in warning boxes with Cancel (the page is cleared)
// and Retry (the entries stay for correction). What the saves write is
// catalogueentry.h's; a new unit's code is taken from LASTCOUN.DBF under a
// lock that holds against other running copies of the program.

#include "platform/core/exceptions.h"
#include "platform/ui/form.h"

#include <QString>
#include <memory>
#include <string>

class QComboBox;
class QGroupBox;
class QTabWidget;

namespace kemto::dataset {
class TTable;
class TDataSource;
} // namespace kemto::dataset

namespace kemto::ui {
class TCheckBox;
class TDBLookupCombo;
class TEdit;
class TPanel;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::conversion {

class TCruncher;
class TSettingsMirror;

// The entry dialog's own failure: an input check, shown by the default
// error box.
using kemto::EDataVal;

// False while a unit has been chosen on the factor page since the factor
// page was last saved or cleared; kept from one opening of the dialog to
// the next.
bool noPendingFactor();

class TfrmNewFac : public ui::TForm {
    Q_OBJECT

public:
    // settings: the program's decimal character, which the factor box takes.
    explicit TfrmNewFac(const TSettingsMirror& settings, QWidget* parent = nullptr);
    ~TfrmNewFac() override;

    QTabWidget* PageControl1 = nullptr;
    // Page "New Factor"
    ui::TDBLookupCombo* DBLookupCombo1 = nullptr; // Unit to be converted From
    ui::TDBLookupCombo* DBLookupCombo2 = nullptr; // Unit to be converted To
    ui::TEdit* Edit4 = nullptr;                   // Conversion Factor
    ui::TEdit* edit5 = nullptr;                   // Power of Ten
    ui::TCheckBox* exactCheck = nullptr;
    ui::TSpeedButton* SpeedButton7 = nullptr; // "&Save Factor"
    ui::TSpeedButton* SpeedButton6 = nullptr; // "Cancel Factor"
    ui::TSpeedButton* SpeedButton8 = nullptr; // "&OK"
    ui::TSpeedButton* SpeedButton1 = nullptr; // "Help"
    // Page "Add New Unit Definition"
    ui::TEdit* Edit1 = nullptr; // Name (plural)
    ui::TEdit* Edit2 = nullptr; // Singular
    ui::TEdit* Edit3 = nullptr; // Abbreviation
    QComboBox* cmbsciarea = nullptr;
    ui::TCheckBox* SIBox1 = nullptr;
    ui::TSpeedButton* SpeedButton3 = nullptr; // "&Save Unit"
    ui::TSpeedButton* SpeedButton4 = nullptr; // "&Cancel Unit"
    ui::TSpeedButton* SpeedButton5 = nullptr; // "&OK"
    ui::TSpeedButton* SpeedButton2 = nullptr; // "Help"
    ui::TPanel* Panel1 = nullptr;             // the status panel

    std::unique_ptr<dataset::TTable> tblSourceUnitLook, tblTargetUnitLook, tblUnit, tblSciGen, tblLastCoun, tblFacTab;
    std::unique_ptr<dataset::TDataSource> srcSourceUnitLook, srcTargetUnitLook;

    // Handlers. The saves return whether they stored the entry.
    void Edit4KeyPress(QChar& key);
    void Edit4Edited();
    void Edit4Exit();
    void Edit5Exit();
    void Edit1Exit();
    bool SpeedButton3Click(); // Save Unit
    void SpeedButton4Click(); // Cancel Unit
    void SpeedButton5Click(); // OK on the unit page
    bool SpeedButton7Click(); // Save Factor
    void SpeedButton6Click(); // Cancel Factor
    void SpeedButton8Click(); // OK on the factor page
    void DisplayHint();

private:
    const TSettingsMirror& settings_;
    QString programDirectory_;
    std::string tablePassword_;
    QString lastFactorText_; // the factor box's last text that passed the key rules
    void FormCreate();
    void FormCloseQuery();
    void clearUnitPage();
    void clearFactorPage();
    // A warning with Cancel and Retry; Cancel clears the page. Returns false.
    bool refuseUnit(const QString& message);
    bool refuseFactor(const QString& message);
    void buildFactorPage(QWidget* page);
    void buildUnitPage(QWidget* page);
};

} // namespace kemto::conversion
