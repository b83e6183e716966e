#pragma once
// TfrmCustom: the Token Properties dialog, where the user says what a token
// means: from which unit to which unit its values convert, by which factor,
// with which input precision and rounding. The conventional face takes the
// units and the factor from the catalogue through two lookup boxes; the
// custom face has them typed. The Tabular Conversion window makes it once,
// hidden, and shows it for each of its eight callers after SetTokenContext;
// OK hands the properties to the window's OnAccept, which writes them into
// a token row or the single-factor run's panels (an error there keeps the
// dialog open with the user's entries).
//
// The rules without the window: tabular/engine/tokenprops.h.

#include "platform/ui/form.h"
#include "tabular/engine/tokenprops.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;

namespace kemto::dataset {
class TDataSource;
class TTable;
} // namespace kemto::dataset

namespace kemto::ui {
class TCheckBox;
class TDBLookupCombo;
class TEdit;
class TPanel;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::tabular {

// The catalogue as the conventional face looks it up: the units that have
// factors (under LONGDESC), their factors (a detail of the units), and the
// units by code (under CODE) for the target's abbreviation.
struct TCatalogueLookups {
    dataset::TDataSource* units = nullptr;
    dataset::TDataSource* factors = nullptr;
    dataset::TTable* unitsByCode = nullptr;
};

class TfrmCustom : public ui::TForm {
    Q_OBJECT

public:
    TfrmCustom(const TCatalogueLookups& lookups, TNumberChars chars, QWidget* parent = nullptr);
    ~TfrmCustom() override;

    // Writes what OK confirms for the kind shown (tokenContext.kind).
    std::function<void(const TTokenProperties&)> OnAccept;

    bool customMode = false;

    // --- Both faces --------------------------------------------------------
    QGroupBox* GroupBox5 = nullptr; // "Input Precision"
    ui::TCheckBox* cbExact = nullptr;
    ui::TCheckBox* cbAutomatic = nullptr;
    QLabel* Label9 = nullptr; // "Decimals"
    ui::TEdit* edit1 = nullptr;
    QComboBox* cborounding = nullptr;
    ui::TPanel* labelBox4 = nullptr;          // "Token: "
    ui::TSpeedButton* SpeedButton1 = nullptr; // OK
    ui::TSpeedButton* SpeedButton2 = nullptr; // Help
    ui::TSpeedButton* SpeedButton3 = nullptr; // Cancel
    ui::TPanel* labelBox5 = nullptr;          // the hints

    // --- Custom face -------------------------------------------------------
    ui::TEdit* edFromCustom = nullptr;
    ui::TEdit* edToCustom = nullptr;
    ui::TEdit* edFromAbbr = nullptr;
    ui::TEdit* EdToAbbr = nullptr;
    QGroupBox* grpFactorCustom = nullptr;
    ui::TEdit* edFactor = nullptr;
    ui::TCheckBox* cbExactFactor = nullptr;
    ui::TEdit* edPower = nullptr;
    QLabel* lblPowerQuestion = nullptr;
    ui::TEdit* edSignif = nullptr;

    // --- Conventional face -------------------------------------------------
    ui::TDBLookupCombo* dbpFromQK = nullptr;
    ui::TDBLookupCombo* dbpToQK = nullptr;
    ui::TPanel* lbFromAbbr = nullptr;
    ui::TPanel* lbToAbbr = nullptr;
    QGroupBox* grpFactorQK = nullptr;
    ui::TPanel* labelBox1 = nullptr; // factor
    ui::TPanel* labelBox2 = nullptr; // power of ten
    ui::TPanel* labelBox3 = nullptr; // significance
    ui::TCheckBox* CheckBox1 = nullptr;

    void FormShow();
    void FormHide();
    void dbpFromQKChange();
    void dbpToQKChange();
    void edFactorExit();
    void cbExactFactorClick();
    void edPowerExit();
    void edSignifEnter();
    void edSignifExit();
    void cbAutomaticClick();
    void cbExactClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void DisplayHint();

protected:
    void hideEvent(QHideEvent* e) override;

private:
    TCatalogueLookups lookups_;
    TNumberChars chars_;
    QString signifOnEnter_;
    QList<QWidget*> customControls_, conventionalControls_;

    void buildControls();
    void showCustomFace();
    void showConventionalFace();
    void chooseContextUnits();
    void clearFactorPanels();
    TTokenProperties conventionalProperties() const;
};

// The token context of the next showing, and the routine that sets it.
extern TTokenContext tokenContext;
// A caller name that is not one of callerNames is told with the plain
// message "better abort dont know caller" and leaves the kind as it was.
void SetTokenContext(TfrmCustom* dialog, const std::string& token, const std::string& fromUnit,
                     const std::string& fromAbbr, const std::string& toUnit, const std::string& toAbbr,
                     const std::string& factor, const std::string& power, const std::string& significance,
                     const std::string& precision, const std::string& rounding, const std::string& callerName);

} // namespace kemto::tabular
