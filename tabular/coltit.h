#pragma once
// TfrmColHeaders: the "Column Titles" dialog of an import. It shows the
// titles line 1 of the file offers (cleaned) beside the default names and
// lets the user take either, and say whether line 1 is data. A click in a
// list chooses its side.

#include "platform/ui/form.h"

#include <string>
#include <vector>

class QPlainTextEdit;

namespace kemto::ui {
class TBitBtn;
class TCheckBox;
class TPanel;
class TRadioGroup;
} // namespace kemto::ui

namespace kemto::tabular {

class TfrmColHeaders : public ui::TForm {
    Q_OBJECT

public:
    explicit TfrmColHeaders(QWidget* parent = nullptr);
    ~TfrmColHeaders() override;

    // The two lists, one name a line.
    void fill(const std::vector<std::string>& firstLine, const std::vector<std::string>& defaults);

    // The choice after OK.
    bool titlesFromFirstLine = false;
    bool firstLineIsData = true;

    ui::TPanel* Panel2 = nullptr;    // "Choose Column Titles"
    ui::TPanel* Panel5 = nullptr;    // "Imported First Line (altered)"
    ui::TPanel* Panel6 = nullptr;    // "Default"
    QPlainTextEdit* Memo1 = nullptr; // the cleaned titles of line 1
    QPlainTextEdit* Memo2 = nullptr; // the default names
    ui::TPanel* Panel1 = nullptr;
    ui::TRadioGroup* RadioGroup1 = nullptr; // "Choose here"
    ui::TCheckBox* CheckBox1 = nullptr;     // "Raw First Line is the First Line of Data"
    ui::TPanel* Panel4 = nullptr;
    ui::TPanel* Panel3 = nullptr;
    ui::TBitBtn* BitBtn3 = nullptr; // Help
    ui::TBitBtn* BitBtn2 = nullptr; // Cancel
    ui::TBitBtn* BitBtn1 = nullptr; // OK

    void RadioGroup1Click();
    void Memo1MouseDown();
    void Memo2MouseDown();
    void BitBtn1Click();
    void BitBtn3Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kemto::tabular
