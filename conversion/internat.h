#pragma once
// TfrmSetInternational: the "Set Regional Values" dialog. It shows the
// system's decimal and thousands characters beside the program's and lets
// the user choose one of the three International modes, which takes effect
// at once in the settings mirror (the main window stores it when the user
// leaves by Exit). It frees itself when closed.

#include "platform/ui/form.h"

class QLabel;

namespace kemto::ui {
class TRadioGroup;
class TButton;
class TPanel;
} // namespace kemto::ui

namespace kemto::conversion {

class TSettingsMirror;

class TfrmSetInternational : public ui::TForm {
    Q_OBJECT

public:
    explicit TfrmSetInternational(TSettingsMirror& settings, QWidget* parent = nullptr);
    ~TfrmSetInternational() override;

    ui::TPanel* lbBoxWinDec = nullptr;
    ui::TPanel* lbBoxWINThou = nullptr;
    ui::TPanel* lbBoxQKDec = nullptr;
    ui::TPanel* lbBoxQKThou = nullptr;
    ui::TRadioGroup* RadioGroup1 = nullptr; // "Conversion Kemto Choices"
    ui::TButton* btnOK = nullptr;
    ui::TButton* btnHelp = nullptr;

    void FormShow();
    void RadioGroup1Click();
    // Applies the mode chosen in RadioGroup1: the mirror's International
    // mode and the program's characters, shown in the two boxes.
    void UpdateGroupingBoxes();
    void btnHelpClick();

private:
    TSettingsMirror& settings_;
    void showProgramCharacters();
};

} // namespace kemto::conversion
