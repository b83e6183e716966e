#pragma once
// The lookup combo box: an edit box with a drop-down list of the rows of a
// lookup table (its data source), in which typing searches incrementally.
//
// - Each typed character extends the text typed so far; the box seeks it
//   softly under the lookup index (or, without one, walks the rows in their
//   order) and, when a row's display text begins with it, chooses that row:
//   the box shows the row's whole text with the part not typed selected.
//   Backspace takes back one typed character, Delete clears the choice,
//   and a pasted text is searched as a whole.
// - Up and Down choose the previous or next row; Alt+Down or F4 opens the
//   list, where a click or Enter chooses a row and Escape closes it.
// - A chosen row is the lookup table's current row before OnChange runs,
//   so a handler reads the choice from the table itself. Without a choice
//   (nothing typed, or a text no row begins with) HasChoice is false; the
//   box's text is empty only when nothing was typed.

#include "platform/ui/events.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QToolButton;

namespace kemto::dataset {
class TDataSource;
class TTable;
} // namespace kemto::dataset

namespace kemto::ui {

class TEdit;
class TDBGrid;

class TDBLookupCombo : public QWidget {
    Q_OBJECT
public:
    explicit TDBLookupCombo(QWidget* parent = nullptr);
    ~TDBLookupCombo() override;

    dataset::TDataSource* LookupSource() const { return source_; }
    // Clears the choice. nullptr: no list.
    void setLookupSource(dataset::TDataSource* source);
    // The field whose value the box stands for, the field it shows (empty:
    // LookupField) and the index tag typing seeks under (empty: the rows are
    // searched in the table's order).
    std::string LookupField;
    std::string LookupDisplay;
    std::string LookupIndex;

    QString Text() const;
    bool HasChoice() const;
    // LookupField of the chosen row; "" without a choice.
    std::string Value() const;
    // No choice and an empty box.
    void Clear();
    // Chooses the row the lookup table stands on (as a click in the list).
    void ChooseCurrent();
    // After the lookup table was read again: the chosen row is made current
    // again and its text shown, or the choice is dropped when it is gone.
    void RefreshChoice();

    TEdit* Edit() const { return edit_; }
    TDBGrid* List() const { return list_; }
    bool DroppedDown() const;
    void DropDown();
    void CloseUp();

    // Runs for each typed character before the search sees it; setting it
    // to QChar() swallows it (the windows turn keys into lower case here).
    std::function<void(QChar& key)> OnKeyPress;
    // The choice changed (a row was chosen, or there is none any more).
    TNotifyEvent OnChange;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    dataset::TDataSource* source_ = nullptr;
    int listener_ = 0;
    TEdit* edit_;
    QToolButton* button_;
    QWidget* popup_;
    TDBGrid* list_;
    long chosen_ = -1; // record number of the chosen row, -1: none
    bool settingText_ = false;
    long beforeDrop_ = -1; // the table's record when the list opened

    dataset::TTable* table() const;
    std::string displayField() const;
    QString displayOfCurrent() const;
    void detach();
    void search(const QString& typed);
    void choose(long recNo, const QString& typed);
    void noChoice(const QString& text);
    void setShown(const QString& text, int typedLength);
    void step(int delta);
    void keyDown(int& key, Qt::KeyboardModifiers shift);
    void keyPress(QChar& key);
    void textEdited();
};

} // namespace kemto::ui
