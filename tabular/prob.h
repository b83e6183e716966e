#pragma once
// TfrmProb: "Problem Values - Last Check Out", the list of the values the
// last value check found the run cannot convert. It is shown without
// blocking the Tabular Conversion window and frees itself when it closes.
// Go To takes the user to the row a chosen line names, where the value can
// be corrected in the incoming grid; a visited line is drawn red.

#include "platform/ui/form.h"
#include "tabular/engine/shrtintlist.h"

#include <string>
#include <vector>

class QListWidget;

namespace kemto::ui {
class TBitBtn;
class TButton;
class TPanel;
} // namespace kemto::ui

namespace kemto::tabular {

// What the problem window asks of the window that opened it.
class TProblemTarget {
public:
    virtual ~TProblemTarget() = default;
    // Makes the value cell of the row current: the row's position among the
    // incoming records (from 1). False when there is no such row.
    virtual bool goToProblemRow(long row) = 0;
    // The problem window closes (by OK or its close box).
    virtual void problemWindowClosed() = 0;
};

class TfrmProb : public ui::TForm {
    Q_OBJECT

public:
    explicit TfrmProb(TProblemTarget& target, QWidget* parent = nullptr);
    ~TfrmProb() override;

    // The lines of a check, none of them visited.
    void fill(const std::vector<std::string>& lines);

    QListWidget* ListBox1 = nullptr;
    ui::TButton* Button1 = nullptr; // "Go To"
    ui::TPanel* Panel1 = nullptr;
    ui::TPanel* Panel2 = nullptr;   // the hint line
    ui::TBitBtn* BitBtn1 = nullptr; // "OK"
    // One entry per line: 1 once Go To has visited it.
    TShrtIntList visitedRows;

    void FormActivate();
    void FormClose();
    void Button1Click();
    void BitBtn1Click();

protected:
    bool event(QEvent* e) override;

private:
    TProblemTarget& target_;
    bool closed_ = false;
};

} // namespace kemto::tabular
