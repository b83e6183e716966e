#pragma once
// The data-aware navigator: a row of small buttons that move a data
// source's table (first, prior, next, last), start a new row, delete, edit,
// post, cancel and refresh. Each button is enabled when its action can be
// done in the table's present state; a delete asks first ("Delete record?")
// unless ConfirmDelete is off, since it cannot be undone. Actions run
// through the guard, so a refused insert (BeforeInsert) adds nothing and
// shows nothing. A window may show a subset of the buttons and give them
// hints of its own.

#include "platform/ui/events.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <initializer_list>

namespace kemto::dataset {
class TDataSource;
enum class TDataEvent;
} // namespace kemto::dataset

namespace kemto::ui {

class TSpeedButton;

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
inline constexpr int navigateButtonCount = 10;

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    dataset::TDataSource* DataSource() const { return source_; }
    void setDataSource(dataset::TDataSource* source);

    // The buttons shown, left to right in the order of TNavigateBtn; they
    // share the navigator's width.
    void setVisibleButtons(std::initializer_list<TNavigateBtn> buttons);
    bool isButtonVisible(TNavigateBtn which) const { return visible_[static_cast<size_t>(which)]; }
    // The buttons' hints in the order of the full set (first ... refresh);
    // a list shorter than the set leaves the rest as they are.
    void setHints(const QStringList& hints);
    bool ConfirmDelete = true;

    TSpeedButton* button(TNavigateBtn which) const { return buttons_[static_cast<size_t>(which)]; }
    // Does what the button does (as a click, but exceptions reach the caller).
    void BtnClick(TNavigateBtn which);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    dataset::TDataSource* source_ = nullptr;
    int listener_ = 0;
    std::array<TSpeedButton*, navigateButtonCount> buttons_{};
    std::array<bool, navigateButtonCount> visible_{};
    void detach();
    void arrange();
    void updateButtons();
};

} // namespace kemto::ui
