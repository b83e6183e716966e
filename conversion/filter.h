#pragma once
// TfrmFilter: the "Unit List" dialog. It chooses which Convert-From units
// the main window lists, by category (all, non-SI, SI) and by the seven
// subject groups, applies each choice to the main window's two unit views
// at once (through the main tables' interface), and stores both values when
// it closes. It frees itself then.

#include "conversion/engine/unitfilter.h"
#include "platform/ui/form.h"

#include <QString>

#include <array>

class QGroupBox;

namespace kemto::ui {
class TRadioGroup;
class TCheckBox;
class TButton;
} // namespace kemto::ui

namespace kemto::conversion {

class TMainTables;

class TfrmFilter : public ui::TForm {
    Q_OBJECT

public:
    explicit TfrmFilter(TMainTables& tables, QWidget* parent = nullptr);
    ~TfrmFilter() override;

    ui::TRadioGroup* RadioGroup1 = nullptr;                     // "Select &Category"
    QGroupBox* GroupBox1 = nullptr;                             // "Select &Types"
    std::array<ui::TCheckBox*, subjectGroupCount> CheckBoxes{}; // CheckBox1..CheckBox7
    ui::TButton* btnHelp = nullptr;                             // "&Help"
    ui::TButton* btnOK = nullptr;                               // "&OK"

    // The filter's parts and weights as the dialog last built them.
    TUnitFilter filter;

    void FormShow();
    void RadioGroup1Click();
    // A group box toggled by the user, with the mouse or the keyboard.
    void CheckBox7MouseUp();
    void FormCloseQuery();
    void btnHelpClick();

private:
    TMainTables& tables_;
    GroupTicks ticks() const;
};

} // namespace kemto::conversion
