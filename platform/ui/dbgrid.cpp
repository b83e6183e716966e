/*
 * Shows a table's rows in a Qt view and keeps two positions in step: the view's current cell and
 * the table's cursor. The model fetches a row's texts when the view asks and caches them; events
 * from the data source end in reload or followTable, which between them refresh the cache and move
 * the view. In the other direction currentChanged moves the table, and edits go from the delegate
 * through setData to the field. Two flags break the loop: following_ marks moves made for the
 * table, inViewChange_ those begun in the view, during which a reload is queued.
 */
#include "platform/ui/dbgrid.h"

#include "platform/dataset/dataset.h"
#include "platform/ui/guard.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kemto::ui {

using dataset::TDataEvent;
using dataset::TDataSource;
using dataset::TField;
using dataset::TTable;

namespace {

// Rows whose texts the model keeps at most: a screenful or a few.
constexpr std::size_t maxCachedRows = 512;

QString toQt(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// ---------------------------------------------------------------- model

TDBGridModel::TDBGridModel(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

TDBGridModel::~TDBGridModel() = default;

// Looked up afresh at each call, since the source can be disabled, closed or replaced between two
// calls. Callers must expect nullptr.
TTable* TDBGridModel::table() const
{
    TDataSource* s = grid_->source_;
    if (!s || !s->Enabled() || !s->DataSet() || !s->DataSet()->Active())
        return nullptr;
    return s->DataSet();
}

TField* TDBGridModel::field(int column) const
{
    TTable* t = table();
    if (!t || column < 0 || column >= int(grid_->columns_.size()))
        return nullptr;
    return t->FindField(grid_->columns_[size_t(column)].FieldName);
}

int TDBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TDBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(grid_->columns_.size());
}

// Reads all columns in one ReadRow, so painting a row of eight cells visits the table once. The
// reference lasts only until texts_ is next cleared; data() copies its string out at once.
const std::vector<QString>& TDBGridModel::rowTexts(int row) const
{
    auto found = texts_.find(row);
    if (found != texts_.end())
        return found->second;
    // The cache is emptied whole rather than trimmed: with 512 rows held, the next new row clears
    // them and starts again at one.
    if (texts_.size() >= maxCachedRows)
        texts_.clear();
    // Sized before reading, so a missing field or a failed read leaves an empty string and any
    // valid column can index the result. The empty row is cached too, until the next clear.
    std::vector<QString> texts(grid_->columns_.size());
    if (TTable* t = table()) {
        try {
            t->ReadRow(row, [&] {
                for (size_t c = 0; c < texts.size(); ++c)
                    if (TField* f = field(int(c)))
                        texts[c] = toQt(grid_->cellText(c, *f));
            });
        } catch (const std::exception&) {
            // A row that cannot be read shows empty; the table's own
            // operations report the fault.
        }
    }
    return texts_.emplace(row, std::move(texts)).first->second;
}

// Checked against rows_, the count last announced to the view, which may lag behind the table
// until the next reload.
QVariant TDBGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || index.column() >= int(grid_->columns_.size()))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return rowTexts(index.row())[size_t(index.column())];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(grid_->columns_[size_t(index.column())].Alignment | Qt::AlignVCenter);
    default: return QVariant();
    }
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(grid_->columns_.size()))
        return QVariant();
    const TColumn& c = grid_->columns_[size_t(section)];
    if (role == Qt::DisplayRole) {
        if (!c.Title.isEmpty())
            return c.Title;
        // Without an open table there is no label to ask for, so the field's name stands in.
        const TField* f = field(section);
        return f ? toQt(f->DisplayLabel()) : toQt(c.FieldName);
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The grid, the column, the field and the table must each allow editing. setData asks here
    // again, so a value set without an editor obeys the same rules.
    TField* fld = field(index.column());
    TTable* t = table();
    if (grid_->editing_ && fld && t && !grid_->columns_[size_t(index.column())].ReadOnly && !fld->ReadOnly
        && !fld->Calculated() && !t->ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDBGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TTable* t = table();
    TField* f = field(index.column());
    if (!t || !f)
        return false;
    const std::string text = value.toString().toStdString();
    const TColumn& column = grid_->columns_[size_t(index.column())];
    // The fields hold the values of the table's current row, so equal text means "unchanged" only
    // when that row is the edited one. Returning here avoids an Edit and a Post for a cell merely
    // opened and left.
    if (text == grid_->cellText(size_t(index.column()), *f) && t->CurrentRow() == index.row())
        return true;
    bool done = false;
    guarded([&] {
        // Taken before anything moves, to tell whether this call began the edit. With PostEachCell
        // off, a refused first cell cancels back to browsing, while a refused second cell finds
        // this false and leaves the first cell's value in place.
        const bool wasBrowsing = t->State() == dataset::TDataSetState::dsBrowse;
        try {
            // The move comes before Edit because the table edits its current row.
            if (t->CurrentRow() != index.row())
                t->MoveToRow(index.row());
            // A row already being edited or inserted takes further values as it is.
            if (t->State() == dataset::TDataSetState::dsBrowse)
                t->Edit();
            if (column.SetText)
                column.SetText(*f, text);
            else
                f->SetAsString(text);
            if (grid_->postEachCell_)
                t->Post();
            // Reached only when nothing above threw, so a refused value makes setData return
            // false.
            done = true;
        } catch (...) {
            // Nothing half-done stays behind: a posted row keeps its stored
            // values; a row still being edited keeps its other cells.
            if (grid_->postEachCell_ || wasBrowsing)
                if (t->State() == dataset::TDataSetState::dsEdit || t->State() == dataset::TDataSetState::dsInsert)
                    t->Cancel();
            throw;
        }
    });
    // Needed after success and refusal alike: other cells may depend on the new value, and after a
    // refusal the cell must show the stored one again.
    reload();
    return done;
}

// Brings row count, texts, widths and position up to date, in that order. followTable comes last
// because it needs the new rows_ to build a valid index.
void TDBGridModel::reload()
{
    if (grid_->inViewChange_) {
        // Not while the view is changing its current row: once it is done.
        if (!reloadQueued_) {
            // One queued call serves all requests made in the meantime. The model is its context,
            // so Qt drops the call if the model is destroyed first.
            reloadQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Lowered first, so that the nested reload can queue another should the view
                    // be changing again.
                    reloadQueued_ = false;
                    reload();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    TTable* t = table();
    int rows = 0;
    if (t) {
        try {
            rows = int(t->RowCount());
        } catch (const std::exception&) {
            // A table that cannot be counted shows as an empty grid.
            rows = 0;
        }
    }
    // A new count needs a full reset, which costs the view its current cell and selection;
    // followTable restores them. An unchanged count, as after editing one of 20 rows, only
    // announces new data, so the current cell survives.
    if (rows != rows_) {
        beginResetModel();
        texts_.clear();
        rows_ = rows;
        endResetModel();
        grid_->applyColumnWidths();
    } else {
        // Cleared before the signals, since a view may ask for the new texts while handling them.
        texts_.clear();
        if (rows_ > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    grid_->followTable();
}

void TDBGridModel::dataEvent(TDataEvent event, TField*)
{
    // The listener went with its source, so both are forgotten without RemoveListener. The reload
    // below then finds no table and empties the grid.
    if (event == TDataEvent::SourceDestroyed) {
        grid_->source_ = nullptr;
        grid_->listener_ = 0;
    }
    if (event == TDataEvent::Scroll) {
        // Only the position moved, unless a new row was dropped on the way.
        TTable* t = table();
        // If a new row was abandoned, rows_ may say 11 where the table is back to 10; the mismatch
        // falls through to a full reload.
        if (t && int(t->RowCount()) == rows_) {
            grid_->followTable();
            return;
        }
    }
    reload();
}

// ------------------------------------------------------------- delegate

class TDBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The standard drawing comes first, so the hook paints over a finished cell and may leave
        // it as it is.
        QStyledItemDelegate::paint(painter, option, index);
        if (!grid_->OnDrawDataCell)
            return;
        TDBGridModel* m = grid_->model_;
        TTable* t = m->table();
        TField* f = m->field(index.column());
        if (!t || !f)
            return;
        TGridDrawState state;
        state.selected = option.state & QStyle::State_Selected;
        state.focused = index == grid_->currentIndex();
        const QPalette& pal = option.palette;
        painter->save();
        painter->setFont(option.font);
        painter->setBrush(state.selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        painter->setPen(state.selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        auto hook = grid_->OnDrawDataCell;
        const QRect rect = option.rect;
        // The field was fetched earlier, but its value is that of the table's current row; ReadRow
        // makes it this cell's row while the hook runs. The guard lies inside save and restore, so
        // the painter's state is put back after a failing hook as well.
        guarded([&] { t->ReadRow(index.row(), [&] { hook(*painter, rect, *f, state); }); });
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TColumn* column = index.column() < int(grid_->columns_.size()) ? &grid_->columns_[size_t(index.column())]
                                                                             : nullptr;
        if (column && column->PickList) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(false);
            combo->setMaxVisibleItems(8);
            std::vector<std::string> items;
            // If the list cannot be made, the box stays empty and setModelData then changes
            // nothing.
            guarded([&] { items = column->PickList(); });
            for (const std::string& item : items)
                combo->addItem(toQt(item));
            // A choice from the list is the cell's new value at once.
            auto* self = const_cast<Delegate*>(this);
            // activated comes from a user's choice, not from setCurrentIndex, so filling the box
            // commits nothing. The value is committed before closing, while the editor still
            // exists.
            QObject::connect(combo, &QComboBox::activated, self, [self, combo] {
                emit self->commitData(combo);
                emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            });
            return combo;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // Only 'C' fields with a known size limit the typing; with size 10 the editor takes ten
        // characters.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            if (TField* f = grid_->model_->field(index.column()); f && f->DataType() == 'C' && f->Size() > 0)
                edit->setMaxLength(f->Size());
        return w;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A text not in the list gives index -1, so the box opens with no choice and leaving
            // it that way keeps the old value.
            combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Choice from the list only: nothing chosen changes nothing.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TDBGrid* grid_;
};

// ----------------------------------------------------------------- grid

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), model_(new TDBGridModel(this))
{
    setModel(model_);
    setItemDelegate(new Delegate(this));
    verticalHeader()->hide();
    // The row height follows the font: a height of 15 pixels gives rows of 19.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
}

// The listener captures this grid, so it must be removed before the grid goes.
TDBGrid::~TDBGrid() { detach(); }

void TDBGrid::detach()
{
    if (source_ && listener_)
        source_->RemoveListener(listener_);
    source_ = nullptr;
    listener_ = 0;
}

void TDBGrid::setDataSource(TDataSource* source)
{
    // The old source is left first, so two sources never feed the grid at once. A null source
    // simply leaves it empty.
    detach();
    source_ = source;
    if (source_)
        listener_ = source_->AddListener([this](TDataEvent e, TField* f) { model_->dataEvent(e, f); });
    model_->reload();
}

void TDBGrid::setColumns(std::vector<TColumn> columns)
{
    model_->beginResetModel();
    columns_ = std::move(columns);
    sized_.clear();
    // Cached rows have one text per old column; kept, they could be indexed past their end by the
    // new ones.
    model_->texts_.clear();
    model_->endResetModel();
    applyColumnWidths();
    model_->reload();
}

void TDBGrid::setEditing(bool on)
{
    editing_ = on;
    setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void TDBGrid::setRowSelect(bool on)
{
    rowSelect_ = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    followTable();
}

// Ten characters averaging 7 pixels give 78, with 8 spare for margins.
int TDBGrid::columnPixels(int chars) const { return chars * fontMetrics().averageCharWidth() + 8; }

void TDBGrid::applyColumnWidths()
{
    sized_.resize(columns_.size(), false);
    for (int c = 0; c < int(columns_.size()); ++c) {
        if (sized_[size_t(c)])
            continue;
        int chars = columns_[size_t(c)].Width;
        // A width from the definition is final. A column with Width 0 and no field yet gets 10
        // characters for now and stays unmarked, so a later call can take the size from its field,
        // say 30.
        sized_[size_t(c)] = chars > 0;
        if (chars <= 0)
            if (TField* f = model_->field(c)) {
                chars = f->Size();
                sized_[size_t(c)] = true;
            }
        if (chars <= 0)
            chars = 10;
        setColumnWidth(c, columnPixels(chars));
    }
}

// The field must already be reading the wanted row, through ReadRow or as the table's current one.
std::string TDBGrid::cellText(std::size_t column, const TField& field) const
{
    const TColumn& c = columns_[column];
    return c.GetText ? c.GetText(field) : field.AsString();
}

void TDBGrid::CommitEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Committing sends the text through the delegate to setData; it must come before closing,
        // which gives up the editor. A refused value closes it too.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TField* TDBGrid::SelectedField() const
{
    // With no current cell the first column counts; the result is nullptr if that has no field.
    const int c = currentIndex().isValid() ? currentIndex().column() : 0;
    return model_->field(c);
}

void TDBGrid::DefaultDrawDataCell(QPainter& painter, const QRect& rect, TField& field)
{
    painter.fillRect(rect, painter.brush());
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     toQt(field.AsString()));
}

void TDBGrid::followTable()
{
    // A row the user chose in the view is already where the view put it,
    // and the view highlights it itself once its current row is set. Moving
    // or scrolling it now (the table telling of the move it was asked for)
    // would leave the highlight on whatever row then lies under the mouse.
    if (inViewChange_)
        return;
    TTable* t = model_->table();
    const int row = t ? int(t->CurrentRow()) : -1;
    // Makes currentChanged ignore the index set below, which would otherwise send the table to the
    // row it is already on.
    following_ = true;
    // A row beyond rows_, such as one added but not yet reloaded, has no index in the model, so
    // nothing is highlighted.
    if (row >= 0 && row < model_->rows_) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex target = model_->index(row, col);
        // The index alone is not enough: clearSelection below leaves the current cell in place but
        // without its highlight.
        if (currentIndex() != target || !selectionModel()->isSelected(target)) {
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect
                                                          | (rowSelect_ ? QItemSelectionModel::Rows
                                                                        : QItemSelectionModel::NoUpdate));
        }
        scrollTo(target);
    } else {
        selectionModel()->clearSelection();
    }
    following_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A move within the row changes only the column, which the table knows nothing of.
    if (following_ || !current.isValid() || (previous.isValid() && current.row() == previous.row()))
        return;
    TTable* t = model_->table();
    if (!t || t->CurrentRow() == current.row())
        return;
    // Set around the move because the table's events arrive during it: reload is then queued and
    // followTable returns at once.
    inViewChange_ = true;
    guarded([&] { t->MoveToRow(current.row()); });
    inViewChange_ = false;
    // The table may have refused (a row that could not be posted) or moved
    // elsewhere; the view shows where it really stands.
    if (t == model_->table() && t->CurrentRow() != current.row()) {
        // Raised again only to make reload queue itself, since the view is still inside its own
        // change of current row.
        inViewChange_ = true;
        model_->reload(); // queued
        inViewChange_ = false;
    }
}

void TDBGrid::keyPressEvent(QKeyEvent* e)
{
    if (guardedKeyDown(OnKeyDown, e))
        return;
    TTable* t = model_->table();
    if (editing_ && t && !t->ReadOnly && e->modifiers() == Qt::NoModifier && state() != EditingState) {
        const bool insert = e->key() == Qt::Key_Insert;
        // Down appends only while browsing, so a last row still being edited does not get another
        // one below it.
        const bool append = e->key() == Qt::Key_Down && model_->rows_ > 0 && currentIndex().row() == model_->rows_ - 1
                            && t->State() == dataset::TDataSetState::dsBrowse;
        if (insert || append) {
            guarded([&] { insert ? t->Insert() : t->Append(); });
            // Reloads whether the table added the row or refused it.
            model_->reload();
            e->accept();
            return;
        }
    }
    if (editing_ && t && !t->ReadOnly && e->key() == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier
        && state() != EditingState && !t->IsEmpty()) {
        guarded([&] {
            // With ConfirmDelete off the first test settles it and no question is asked.
            if (!ConfirmDelete
                || MessageDlg(QStringLiteral("Delete record?"), TMsgDlgType::mtConfirmation, mbOKCancel) == mrOk)
                t->Delete();
        });
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TDBGrid::mousePressEvent(QMouseEvent* e)
{
    // The view would scroll a row the grid's edge cuts into view a moment
    // after it is clicked, moving another row under the mouse.
    const bool autoScrolls = hasAutoScroll();
    setAutoScroll(false);
    QTableView::mousePressEvent(e);
    setAutoScroll(autoScrolls);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    if (OnDblClick) {
        auto h = OnDblClick;
        guarded(h);
    }
}

} // namespace kemto::ui
