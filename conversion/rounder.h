#pragma once
// TfrmRounder: the "Scientific Multiplier". It multiplies any value by any
// factor with a power of ten and reports the product with honest
// significant figures, with the rounding error of the value, the factor and
// the result, and on request the numbers in words. Leaving the factor box
// (or unticking its exact box) rewrites the factor into scientific form.
// The checks and the report are the engine's (conversion/engine/multiplier.h);
// the window holds its boxes, its normalising engine for the rewrite and its
// speller. Opened modally by the main window, which frees it afterwards.

#include "platform/ui/form.h"

#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kemto::ui {
class TCheckBox;
class TEdit;
class TPanel;
class TRadioGroup;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::conversion {

class TCruncher;
class TNumString32;
class TSettingsMirror;

class TfrmRounder : public ui::TForm {
    Q_OBJECT

public:
    // settings: the program's decimal and thousands characters.
    explicit TfrmRounder(const TSettingsMirror& settings, QWidget* parent = nullptr);
    ~TfrmRounder() override;

    ui::TEdit* Edit1 = nullptr;               // "Initial Value"
    ui::TCheckBox* exactCheck = nullptr;      // the value is exact
    ui::TEdit* Edit2 = nullptr;               // "Multiply by"
    ui::TCheckBox* checkBox2 = nullptr;       // the factor is exact
    ui::TEdit* EdPower = nullptr;             // "Power of Ten"
    ui::TEdit* EdSignif = nullptr;            // "Significance"
    ui::TSpeedButton* SpeedButton1 = nullptr; // "OK-&Run"
    ui::TRadioGroup* RadioGroup1 = nullptr;   // "&Rounding"
    ui::TRadioGroup* ansFormatRadioGroup = nullptr;
    ui::TCheckBox* cbSpelled = nullptr; // "Spell Out "
    ui::TPanel* pnlBoxDec = nullptr;
    ui::TPanel* pnlBoxThou = nullptr;
    QLineEdit* answeredit = nullptr;          // "Result"
    QPlainTextEdit* note2 = nullptr;          // "Accuracy Report"
    ui::TSpeedButton* SpeedButton2 = nullptr; // "&OK"
    ui::TSpeedButton* SpeedButton3 = nullptr; // "&Help"
    ui::TSpeedButton* SpeedButton4 = nullptr; // "Print"
    ui::TPanel* Panel1 = nullptr;             // the status panel

    std::unique_ptr<TNumString32> nsSpellOut;

    // The report as the last run made it (also what Print prints).
    const QStringList& report() const { return report_; }

    void FormShow();
    void Edit2Exit();
    void checkBox2Click();
    void ansFormatRadioGroupClick();
    void cbSpelledClick();
    void SpeedButton1Click(); // OK-Run
    void SpeedButton2Click(); // OK: close
    void SpeedButton3Click(); // help topic 1029
    void SpeedButton4Click(); // Print
    void DisplayHint();

private:
    const TSettingsMirror& settings_;
    // The normalising engine: lives as long as the window, rewrites the
    // factor only.
    std::unique_ptr<TCruncher> normaliser_;
    QStringList report_;
    void rewriteFactor();
};

} // namespace kemto::conversion
