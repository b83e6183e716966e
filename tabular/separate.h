#pragma once
// TfrmSeparate: the "Enter Field Separator" dialog. It chooses the field
// separator (comma, tabs, semicolon) and the character enclosing fields
// (none, double or single quotes), for the import ("import") or for the
// result file of a run ("report"), where fields without an encloser must be
// separated by tabs. It opens at the opener's present choice; after OK the
// opener takes `choice`.

#include "platform/ui/form.h"
#include "tabular/engine/separators.h"

#include <QString>

class QComboBox;
class QLabel;

namespace kemto::ui {
class TBitBtn;
class TSpeedButton;
} // namespace kemto::ui

namespace kemto::tabular {

class TfrmSeparate : public ui::TForm {
    Q_OBJECT

public:
    explicit TfrmSeparate(QWidget* parent = nullptr);

    // "import" or "report", set by the opener before showing.
    QString separatorMode;
    // The choice the dialog opens at; after OK, the choice made.
    TSeparatorChoice choice;

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // "Comma", "Tabs", "Semicolon"
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox2 = nullptr;           // "None", "DQuotes", "SQuotes"
    ui::TSpeedButton* SpeedButton2 = nullptr; // "Cancel"
    ui::TBitBtn* BitBtn1 = nullptr;           // "OK"

    void FormActivate();
    void ComboBox1Change();
    void ComboBox2Change();
    void BitBtn1Click();
    void SpeedButton2Click();

private:
    bool reportMode() const { return separatorMode == QLatin1String("report"); }
    TSeparatorChoice shown() const;
};

} // namespace kemto::tabular
