#pragma once
// The data-aware grid: a QTableView whose model reads the rows of a data
// source's table through the table's cursor (TTable::ReadRow), keeping no
// copy of the table beyond the texts of the rows on screen.
//
// - The grid's current row follows the table, and the table follows the
//   row the user selects (TTable::MoveToRow); the highlighted row is
//   always the table's current row. A row clicked stays where it is, even
//   when the grid's edge cuts it, so the next click (of a double click
//   too) lands on the same row; keys and seeks scroll it into view.
// - With Editing on, a cell of a column that is not read-only is edited in
//   place (typing or F2); the value is set through the field and posted at
//   once. A value the field refuses shows the field's error and changes
//   nothing. The editor takes no more characters than the field holds.
// - With PostEachCell off, an edited cell only sets its field: the row is
//   posted when the cursor leaves it (or the window posts it), so checks of
//   the whole row run once it is complete.
// - With Editing on, the Insert key inserts a row and Down on the last row
//   appends one, both through the table (its BeforeInsert may refuse, and
//   a refusal adds nothing and shows nothing), and Ctrl+Delete deletes the
//   current row, after asking "Delete record?" unless ConfirmDelete is off.
// - OnDrawDataCell runs after each data cell has been drawn, while the
//   table's fields read that cell's row; the painter's brush and pen hold
//   the background and text colours the grid used.

#include "platform/ui/events.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kemto::dataset {
class TDataSource;
class TField;
class TTable;
enum class TDataEvent;
} // namespace kemto::dataset

namespace kemto::ui {

struct TColumn {
    std::string FieldName;
    QString Title; // empty: the field's display label
    int Width = 0; // in characters; 0: the field's size
    bool ReadOnly = false;
    Qt::Alignment Alignment = Qt::AlignLeft;
    // The text a cell shows and edits (default: the field's AsString), and
    // how an edited text is set (default: SetAsString); a setter refuses a
    // text by throwing, and the field keeps its value.
    std::function<std::string(const dataset::TField&)> GetText = {};
    std::function<void(dataset::TField&, const std::string&)> SetText = {};
    // A drop-down list as the cell's editor: the texts offered when it
    // opens (choice from the list only; an empty list changes nothing).
    std::function<std::vector<std::string>()> PickList = {};
};

struct TGridDrawState {
    bool selected = false; // the cell (or, with RowSelect, its row) is selected
    bool focused = false;  // the grid's current cell
};

class TDBGrid;

// The grid's model; a grid makes its own.
class TDBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDBGridModel(TDBGrid* grid);
    ~TDBGridModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The field a column shows, or nullptr (no table, no such field).
    dataset::TField* field(int column) const;
    dataset::TTable* table() const;

    // Reads everything again (after a change the model was not told of).
    void reload();

private:
    friend class TDBGrid;
    TDBGrid* grid_;
    int rows_ = 0;
    bool reloadQueued_ = false;
    mutable std::unordered_map<int, std::vector<QString>> texts_;
    void dataEvent(dataset::TDataEvent event, dataset::TField* field);
    const std::vector<QString>& rowTexts(int row) const;
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    dataset::TDataSource* DataSource() const { return source_; }
    void setDataSource(dataset::TDataSource* source);

    const std::vector<TColumn>& Columns() const { return columns_; }
    void setColumns(std::vector<TColumn> columns);

    bool Editing() const { return editing_; }
    void setEditing(bool on);
    bool RowSelect() const { return rowSelect_; }
    void setRowSelect(bool on);
    bool ConfirmDelete = true;
    bool PostEachCell() const { return postEachCell_; }
    void setPostEachCell(bool on) { postEachCell_ = on; }

    // Ends an open cell editor, setting its text as if Enter had been
    // pressed (a button that takes no focus leaves the editor open).
    void CommitEditor();

    // The field of the current column.
    dataset::TField* SelectedField() const;
    TDBGridModel* gridModel() const { return model_; }

    // Draws a cell as the grid does by default: fills rect with the
    // painter's brush and writes the field's text at its top left corner
    // with the painter's pen.
    static void DefaultDrawDataCell(QPainter& painter, const QRect& rect, dataset::TField& field);

    std::function<void(QPainter& painter, const QRect& rect, dataset::TField& field, const TGridDrawState& state)>
        OnDrawDataCell;
    TNotifyEvent OnDblClick;
    // A handler that sets key to 0 swallows the key.
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;

    // The width in pixels of a column of `chars` characters.
    int columnPixels(int chars) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TDBGridModel;
    class Delegate;
    dataset::TDataSource* source_ = nullptr;
    int listener_ = 0;
    std::vector<TColumn> columns_;
    // The columns that have their width (from their definition or their
    // field); they keep it, or the width the user dragged, when rows come
    // and go, until the columns are set again.
    std::vector<bool> sized_;
    bool editing_ = false;
    bool rowSelect_ = false;
    bool postEachCell_ = true;
    bool following_ = false;    // moving the view to the table's row
    bool inViewChange_ = false; // the view is changing its current row
    TDBGridModel* model_;
    void detach();
    void applyColumnWidths();
    void followTable();
    std::string cellText(std::size_t column, const dataset::TField& field) const;
};

} // namespace kemto::ui
