/*
 * Moves and stretches the children of a form, a panel or a notebook's pages when the container is
 * resized. The form sizer is called through the form's resize handler, the other two through their
 * own resizeEvent, and all end in resizeChildren. That function works from the difference between
 * the new size and the one recorded in the sizer's TSizingState, so the recorded size must match
 * the children's present arrangement. applySizingOptions switches sizing on or off and renews that
 * record.
 */
#include "conversion/szctrls.h"

#include "platform/core/exceptions.h"
#include "platform/ui/guard.h"
#include "platform/ui/tag.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QResizeEvent>
#include <climits>

namespace kemto::conversion {

namespace {

// Signed overflow is undefined in C++, so it is caught here and raised as an exception: INT_MAX +
// 1 throws.
int add(int a, int b)
{
    int r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

int sub(int a, int b)
{
    int r;
    if (__builtin_sub_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

// Holds off repainting of the containers while their children move, and
// lets them repaint again however the move ends.
class UpdatesHeld {
public:
    // Only containers that were still enabled are remembered, so one that a caller had already
    // frozen stays frozen afterwards.
    explicit UpdatesHeld(const std::vector<QWidget*>& containers)
    {
        for (QWidget* c : containers)
            if (c && c->updatesEnabled()) {
                c->setUpdatesEnabled(false);
                held_.push_back(c);
            }
    }
    // Also runs when the overflow-checked arithmetic throws halfway, so no container is left
    // without repainting.
    ~UpdatesHeld()
    {
        for (QWidget* c : held_)
            c->setUpdatesEnabled(true);
    }
    UpdatesHeld(const UpdatesHeld&) = delete;
    UpdatesHeld& operator=(const UpdatesHeld&) = delete;

private:
    std::vector<QWidget*> held_;
};

// Takes direct children only. Dialogs parented to the container are left out, as a window's
// position is not relative to its parent.
std::vector<QWidget*> childControls(QWidget* container)
{
    std::vector<QWidget*> out;
    for (QObject* o : container->children())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow())
            out.push_back(static_cast<QWidget*>(o));
    return out;
}

} // namespace

void resizeChildren(TSizingState& state, const std::vector<QWidget*>& containers, int w, int h)
{
    if (!state.SizeKnown) {
        state.LastWidth = w;
        state.LastHeight = h;
        state.SizeKnown = true;
        return;
    }
    UpdatesHeld held(containers);

    // Children of all containers go into one list, so a notebook's hidden pages move with the
    // shown one and the narrowest stretched child on any page sets the limit for all.
    std::vector<QWidget*> children;
    for (QWidget* c : containers)
        if (c)
            for (QWidget* child : childControls(c))
                children.push_back(child);

    // INT_MAX stands for "no stretched child". With a last width of 200 and a minimum of 40 the
    // limit becomes 200 - 2147483647 + 40, far below zero, so the width is not clamped.
    int smallestWidth = INT_MAX;
    int smallestHeight = INT_MAX;
    for (QWidget* child : children) {
        const int t = ui::tag(child);
        if ((t & 3) == tieStretchWidth && child->width() < smallestWidth)
            smallestWidth = child->width();
        if ((t & 12) == tieStretchHeight && child->height() < smallestHeight)
            smallestHeight = child->height();
    }

    // The size at which the narrowest (lowest) stretched child would be
    // exactly at its minimum.
    const int leastWidth = add(sub(state.LastWidth, smallestWidth), state.MinCtrlWidth);
    const int leastHeight = add(sub(state.LastHeight, smallestHeight), state.MinCtrlHeight);
    // With a last width of 300, a narrowest child of 100 and a minimum of 40, the limit is 240. A
    // request for 200 becomes 240, the change is -60 and the child ends at 40; going back to 300
    // adds 60 and restores 100. A child of 20 gives a limit of 320, so it is brought up to 40 even
    // if the container did not grow.
    if (w < leastWidth)
        w = leastWidth;
    if (h < leastHeight)
        h = leastHeight;

    if (w != state.LastWidth || h != state.LastHeight) {
        const int dw = sub(w, state.LastWidth);
        const int dh = sub(h, state.LastHeight);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            QWidget* child = *it;
            const int t = ui::tag(child);
            int left = child->x(), top = child->y(), width = child->width(), height = child->height();
            // The two axes are independent. Tag 9 is 1 + 8: with dw = 10 and dh = -5 the child
            // moves 10 to the right and loses 5 in height. Tag 25 acts the same, since the mask
            // drops the 16.
            switch (t & 3) {
            case tieRight: left = add(left, dw); break;
            case tieStretchWidth: width = add(width, dw); break;
            default: break;
            }
            switch (t & 12) {
            case tieBottom: top = add(top, dh); break;
            case tieStretchHeight: height = add(height, dh); break;
            default: break;
            }
            child->setGeometry(left, top, width, height);
        }
    }
    state.LastWidth = w;
    state.LastHeight = h;
    state.SizeKnown = true;
}

void applySizingOptions(TSizingState& state, TSizingOptions options, bool haveContainer, int w, int h)
{
    if (options == state.Options)
        return;
    // At run time only the run-time flag counts.
    const bool wasOn = state.Options & soRuntimeSizing;
    const bool on = options & soRuntimeSizing;
    if (wasOn != on) {
        // Children may be rearranged while sizing is off, so the old size is no longer a valid
        // base. Without a container the size stays unknown and the next resize only records.
        state.SizeKnown = false;
        state.SizingOn = on;
        if (on && haveContainer) {
            state.LastWidth = w;
            state.LastHeight = h;
            state.SizeKnown = true;
        }
    }
    state.Options = options;
}

// ----------------------------------------------------------- TFormSizer

TFormSizer::TFormSizer(QWidget* form) : QObject(form), form_(form)
{
    // Qt forms have neither automatic scroll bars nor scaling to switch off.
    recordSize();
    ui::TResizeHandler& rh = ui::TResizeHandler::of(form);
    // installedBy marks the handler as this sizer's, which the destructor checks before removing
    // it.
    if (!rh.assigned()) {
        rh.handler = [this] { FormResize(); };
        rh.installedBy = this;
        handler_ = &rh;
    }
    form->installEventFilter(this);
}

TFormSizer::~TFormSizer()
{
    // The handler captures this and would dangle if it outlived the sizer. A handler marked as
    // someone else's is left alone, and the QPointer is null if the handler object went first.
    if (handler_ && handler_->installedBy == this) {
        handler_->handler = nullptr;
        handler_->installedBy = nullptr;
    }
}

QWidget* TFormSizer::clientWidget() const
{
    if (auto* mw = qobject_cast<QMainWindow*>(form_.data()))
        if (QWidget* central = mw->centralWidget())
            return central;
    return form_;
}

QSize TFormSizer::clientSize() const
{
    if (!form_)
        return QSize();
    // A main window's layout places its central widget (under the menu
    // bar) only when it is first activated; before that the client area's
    // size is not yet the one it will have.
    if (QLayout* l = form_->layout())
        l->activate();
    return clientWidget()->size();
}

void TFormSizer::recordSize()
{
    const QSize s = clientSize();
    state_.LastWidth = s.width();
    state_.LastHeight = s.height();
    state_.SizeKnown = true;
}

// Replaces the size taken at construction with that of the finished form. Setting loaded_ keeps
// the event filter from recording again at a later polish.
void TFormSizer::Loaded()
{
    loaded_ = true;
    recordSize();
}

void TFormSizer::setSizingOptions(TSizingOptions options)
{
    // Once the form is gone this size is invalid (-1, -1); the false haveContainer then keeps it
    // from being recorded.
    const QSize s = clientSize();
    applySizingOptions(state_, options, form_ != nullptr, s.width(), s.height());
}

void TFormSizer::FormResize()
{
    if (!form_ || !state_.SizingOn)
        return;
    const QSize s = clientSize();
    resizeChildren(state_, {clientWidget()}, s.width(), s.height());
}

bool TFormSizer::eventFilter(QObject* watched, QEvent* event)
{
    // The form has been built once it is polished for its first showing.
    if (watched == form_ && event->type() == QEvent::Polish && !loaded_)
        Loaded();
    // The filter only observes; returning true would keep the event from the form.
    return false;
}

// --------------------------------------------------------- TSizingPanel

TSizingPanel::TSizingPanel(QWidget* parent) : QFrame(parent) {}

void TSizingPanel::setSizingOptions(TSizingOptions options)
{
    // The panel's own client size (its owner form's would shift every
    // child by the difference between the two at the next resize).
    applySizingOptions(state_, options, true, width(), height());
}

void TSizingPanel::resizeEvent(QResizeEvent* e)
{
    // resizeChildren can throw EIntOverflow, and exceptions must not pass through Qt's event
    // delivery, hence the guard.
    if (state_.SizingOn)
        ui::guarded([&] { resizeChildren(state_, {this}, e->size().width(), e->size().height()); });
    QFrame::resizeEvent(e);
}

// ------------------------------------------------------ TSizingNotebook

TSizingNotebook::TSizingNotebook(QWidget* parent) : QStackedWidget(parent) {}

QWidget* TSizingNotebook::addPage(const QString& name)
{
    auto* page = new QWidget(this);
    page->setObjectName(name);
    addWidget(page);
    return page;
}

std::vector<QWidget*> TSizingNotebook::pages() const
{
    std::vector<QWidget*> out;
    for (int i = 0; i < count(); ++i)
        out.push_back(widget(i));
    return out;
}

void TSizingNotebook::setSizingOptions(TSizingOptions options)
{
    applySizingOptions(state_, options, true, width(), height());
}

void TSizingNotebook::resizeEvent(QResizeEvent* e)
{
    // Passes the pages rather than the notebook itself: the stacked layout places the pages, and
    // only their children follow the tags.
    if (state_.SizingOn)
        ui::guarded([&] { resizeChildren(state_, pages(), e->size().width(), e->size().height()); });
    QStackedWidget::resizeEvent(e);
}

} // namespace kemto::conversion
