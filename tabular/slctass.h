#pragma once
// TfrmAssetBuild: the "Drag and Drop CarryOver Columns" dialog. It picks
// the columns of the incoming table that a report carries as they are:
// items move between the column list and the carried list by the buttons
// or by dragging, several at a time; the first item of the column list, the
// record number, stays where it is. Only the first three carried columns
// are kept; the panel says so. The rules of the two lists are TCarryOver's
// (tabular/engine/carryover.h); after OK the opener takes `Result()`.

#include "platform/ui/form.h"
#include "tabular/engine/carryover.h"

#include <QListWidget>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace kemto::ui {
class TBitBtn;
class TButton;
class TPanel;
} // namespace kemto::ui

namespace kemto::tabular {

// A list whose selected items are dragged to a list of its kind: every
// such list takes a drop from any of them. OnDragDrop takes a drop (with
// the name of the list it came from), and OnEndDrag runs on the list a drag
// started from once it ends, with the list it ended on (nullptr: none).
class TCarryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TCarryListBox(QWidget* parent = nullptr);

    static constexpr const char* mimeType = "application/x-kemto-carry-columns";

    std::function<void(const QString& sourceName)> OnDragDrop;
    std::function<void(TCarryListBox* target)> OnEndDrag;

    // The rows selected, in list order.
    std::vector<int> selectedRows() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    static bool accepts(const QMimeData* mime);
    static QPointer<TCarryListBox>& lastDropTarget();
};

class TfrmAssetBuild : public ui::TForm {
    Q_OBJECT

public:
    // fieldLabels: the display label of every incoming field in field
    // order; carried: the field numbers carried now.
    TfrmAssetBuild(std::vector<std::string> fieldLabels, const std::vector<int>& carried, QWidget* parent = nullptr);

    // The field numbers OK keeps (the first three carried columns).
    std::vector<int> Result() const { return lists_.Result(); }
    const TCarryOver& lists() const { return lists_; }

    QLabel* Label2 = nullptr; // "Columns In Table"
    TCarryListBox* lbSource = nullptr;
    ui::TButton* btnAdd = nullptr;
    ui::TButton* btnAddAll = nullptr;
    ui::TButton* btnRemove = nullptr;
    ui::TButton* btnRemoveAll = nullptr;
    QLabel* Label1 = nullptr; // "CarryOver Columns"
    TCarryListBox* ListBox2 = nullptr;
    ui::TPanel* Panel4 = nullptr;   // messages
    ui::TBitBtn* BitBtn2 = nullptr; // Cancel
    ui::TBitBtn* BitBtn1 = nullptr; // OK

    void btnAddClick();
    void btnAddAllClick();
    void btnRemoveClick();
    void btnRemoveAllClick();
    void lbSourceDragDrop(const QString& sourceName);
    void lbSourceEndDrag(TCarryListBox* target);
    void ListBox2DragDrop(const QString& sourceName);

private:
    TCarryOver lists_;
    void showLists();
    void showCount();
    TCarryListBox* listNamed(const QString& name) const;
    TCarrySide sideOf(const TCarryListBox* list) const;
};

} // namespace kemto::tabular
