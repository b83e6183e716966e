#pragma once
// A group of radio buttons with one chosen item. Setting ItemIndex in code
// runs OnClick when the index changes (the filter and regional dialogs
// rely on it to apply the stored choice when they are shown); a choice by
// the user (mouse or keys) runs OnClick through the guard. Items fill the
// columns top to bottom, as many rows per column as the count needs.

#include "platform/ui/events.h"

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;

namespace kemto::ui {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(const QString& caption = QString(), QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    void setItems(const QStringList& items); // keeps no choice (index -1)
    int Columns() const { return columns_; }
    void setColumns(int columns);

    // -1: no item chosen. Out-of-range values are brought into range.
    int ItemIndex() const { return itemIndex_; }
    void setItemIndex(int index);

    QRadioButton* button(int index) const;

    TNotifyEvent OnClick;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QStringList items_;
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
    int itemIndex_ = -1;
    bool setting_ = false;
    void arrange();
    void buttonToggled(int index, bool on);
    void checkOnly(int index);
};

} // namespace kemto::ui
