#pragma once
// TfrmPop: the "Selection of Convert To unit" chooser of SI multiples. For
// the main window's current target unit it offers the base unit with each
// of the 20 decimal prefixes from yocto to yotta, and the base unit itself,
// on 21 panels in three rows; a click shows the conversion that results,
// and OK hands the chosen multiple back to its opener (the main window puts
// it into its sentence and its conversion). The names and powers are the
// engine's (conversion/engine/siprefix.h).

#include "conversion/engine/siprefix.h"
#include "platform/ui/form.h"

#include <QString>
#include <array>
#include <optional>

namespace kemto::ui {
class TPanel;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::conversion {

// What OK hands back: the main window's power of ten and target name (the
// name cut to 40 characters), and the texts of its factor and target boxes.
struct TMultipleChoice {
    int targPower = 0;
    QString targName;
    QString edFactor;
    QString edTargname;
};

class TfrmPop : public ui::TForm {
    Q_OBJECT

public:
    explicit TfrmPop(QWidget* parent = nullptr);
    ~TfrmPop() override;

    // Set by the opener before showing.
    bool exactFactor = false; // the factor row's SIGNIFICAN is "E"
    int factorPower = 0;      // the factor row's POWER
    QString singularName;     // the source unit's singular name
    QString factorText;       // the factor's digits as the main window shows them
    bool panelChosen = false;
    int chosenPower = 0;
    // The target unit's prefix power (BASENUM), base name and base symbol
    // (at most 2 characters).
    void SetBaseUnit(int basePower, const QString& baseName, const QString& baseChar);

    // The multiple chosen when the chooser was left through OK with another
    // multiple than the target unit itself; nullopt otherwise.
    const std::optional<TMultipleChoice>& choice() const { return choice_; }

    std::array<ui::TPanel*, prefixCount> panels{}; // RzPanel1 .. RzPanel21, by tag
    ui::TPanel* Panel2 = nullptr;                  // the instruction line and the buttons
    ui::TPanel* Panel3 = nullptr;                  // the present conversion
    ui::TPanel* Panel4 = nullptr;                  // the altered conversion
    ui::TSpeedButton* SpeedButton1 = nullptr;      // "&OK"
    ui::TSpeedButton* SpeedButton2 = nullptr;      // "&Cancel"
    ui::TSpeedButton* SpeedButton3 = nullptr;      // "Help"

    void FormShow();
    void RzPanel1Click(int tag);
    void SpeedButton1Click(); // OK
    void SpeedButton2Click(); // Cancel
    void SpeedButton3Click(); // help topic 1030

private:
    int basePower_ = 0;
    QString baseName_;
    QString baseChar_;
    TMultiple last_;
    std::optional<TMultipleChoice> choice_;
    void drawPanel(ui::TPanel* panel, bool chosen, bool sunken);
};

} // namespace kemto::conversion
