#pragma once
// The control resizing kit: three sizers that move and stretch the direct
// children of a container when its client area changes size.
//
// Each child says in its Tag (platform/ui/tag.h) how it follows the change;
// only the low four bits count:
//   bits 0-1: 0 tied left, 1 tied right (moves by the change of width),
//             2 stretched in width, 3 no horizontal change;
//   bits 2-3: 0 tied top, 4 tied bottom (moves by the change of height),
//             8 stretched in height, 12 no vertical change.
// A stretched child never becomes narrower than MinCtrlWidth or lower than
// MinCtrlHeight: the container's size is clamped to where the narrowest
// (lowest) stretched child would just reach the minimum, and that clamped
// size is the one recorded, so enlarging the container again puts every
// child back exactly. The first resize only records the size.

#include "platform/ui/form.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <cstdint>
#include <vector>

namespace kemto::conversion {

enum TSizingFlags : unsigned {
    soDesignSizing = 1u << 0,  // sizing while the component is designed
    soRuntimeSizing = 1u << 1, // sizing while the program runs
};
// A set of TSizingFlags.
using TSizingOptions = unsigned;
inline constexpr TSizingOptions allSizingOptions = soDesignSizing | soRuntimeSizing;

// The tie flags of a child's Tag.
enum TTieFlags : int {
    tieLeft = 0,
    tieRight = 1,
    tieStretchWidth = 2,
    tieNoHorizontal = 3,
    tieTop = 0,
    tieBottom = 4,
    tieStretchHeight = 8,
    tieNoVertical = 12,
};

// The state of one sizer.
struct TSizingState {
    int LastWidth = 0; // client size at the last resize, clamped
    int LastHeight = 0;
    bool SizeKnown = false; // until true, a resize only records
    bool SizingOn = true;   // sizing is on for the present mode
    TSizingOptions Options = allSizingOptions;
    std::uint16_t MinCtrlWidth = 40;
    std::uint16_t MinCtrlHeight = 14;
};

// The published properties every sizer shares, over its sizing state.
class TSizingProperties {
public:
    virtual ~TSizingProperties() = default;

    TSizingOptions SizingOptions() const { return state_.Options; }
    virtual void setSizingOptions(TSizingOptions options) = 0;
    int MinCtrlWidth() const { return state_.MinCtrlWidth; }
    int MinCtrlHeight() const { return state_.MinCtrlHeight; }
    void setMinCtrlWidth(int w) { state_.MinCtrlWidth = static_cast<std::uint16_t>(w); }
    void setMinCtrlHeight(int h) { state_.MinCtrlHeight = static_cast<std::uint16_t>(h); }
    const TSizingState& state() const { return state_; }

protected:
    TSizingState state_;
};

// Resizes the direct children of each container in `containers` (one
// container, or a notebook's pages) to the new client size (w, h) as the
// kit's rule says, updating state. Throws EIntOverflow where the integer
// arithmetic would wrap.
void resizeChildren(TSizingState& state, const std::vector<QWidget*>& containers, int w, int h);

// The sizer of a form: a plain object owned by the form. It records the
// form's client size on creation and again when the form has been built
// (its first polish before showing), and installs its handler as the
// form's resize handler unless the form has one of its own, in which case
// it never runs. The client area of a QMainWindow is its central widget.
class TFormSizer : public QObject, public TSizingProperties {
    Q_OBJECT
public:
    explicit TFormSizer(QWidget* form);
    ~TFormSizer() override;

    void setSizingOptions(TSizingOptions options) override;

    // Records the form's client size again (the form calls it, or the
    // sizer does itself before the form is first shown).
    void Loaded();
    // The form's resize handler: resizes its direct children.
    void FormResize();

    QWidget* form() const { return form_; }
    // The widget whose size is the form's client size and whose children
    // the sizer moves.
    QWidget* clientWidget() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> form_;
    QPointer<kemto::ui::TResizeHandler> handler_; // set while the handler is ours
    bool loaded_ = false;
    QSize clientSize() const;
    void recordSize();
};

// A panel that sizes its own children on every resize.
class TSizingPanel : public QFrame, public TSizingProperties {
    Q_OBJECT
public:
    explicit TSizingPanel(QWidget* parent = nullptr);

    void setSizingOptions(TSizingOptions options) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// A page notebook (pages without tabs, one shown at a time) that sizes the
// children of all its pages on every resize.
class TSizingNotebook : public QStackedWidget, public TSizingProperties {
    Q_OBJECT
public:
    explicit TSizingNotebook(QWidget* parent = nullptr);

    void setSizingOptions(TSizingOptions options) override;

    // Adds a page with this name (objectName) and returns it.
    QWidget* addPage(const QString& name);
    QWidget* page(int index) const { return widget(index); }
    int PageIndex() const { return currentIndex(); }
    void setPageIndex(int index) { setCurrentIndex(index); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::vector<QWidget*> pages() const;
};

// The options setter the three share: nothing when unchanged; when the
// run-time flag changes, the recorded size is forgotten and sizing follows
// the flag, and when sizing is thereby switched on the container's present
// client size (w, h) is recorded.
void applySizingOptions(TSizingState& state, TSizingOptions options, bool haveContainer, int w, int h);

} // namespace kemto::conversion
