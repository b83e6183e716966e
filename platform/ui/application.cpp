/*
 * Turns application-wide mouse and key events into hint changes and help calls. The event filter
 * finds the hint for the widget under the mouse and hands it to setHint, which runs the registered
 * handler; F1 opens the help topic for the focused widget.
 */
#include "platform/ui/application.h"

#include "platform/ui/guard.h"
#include "platform/ui/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kemto::ui {

TApplication& TApplication::instance()
{
    static TApplication* app = nullptr;
    if (!app)
        app = new TApplication();
    return *app;
}

TApplication::TApplication()
{
    // The QApplication must exist before the first call to instance(): the filter is installed
    // only here, and later calls do not try again.
    if (QCoreApplication* core = QCoreApplication::instance()) {
        setParent(core);
        core->installEventFilter(this);
    }
}

QString TApplication::Title() const { return title_.isEmpty() ? QCoreApplication::applicationName() : title_; }

void TApplication::setTitle(const QString& title) { title_ = title; }

void TApplication::setHint(const QString& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    if (onHint_ && hintContext_) {
        // Runs a copy, since the handler may call setOnHint or clearOnHint and so destroy the
        // function being executed.
        auto handler = onHint_;
        guarded(handler);
    }
}

void TApplication::setOnHint(QObject* context, std::function<void()> handler)
{
    hintContext_ = context;
    onHint_ = std::move(handler);
}

void TApplication::clearOnHint(const QObject* context)
{
    if (hintContext_ == context)
        clearOnHint();
}

void TApplication::clearOnHint()
{
    hintContext_ = nullptr;
    onHint_ = nullptr;
}

// The QPointer turns null when its window is destroyed, so a handler left in onHint_ no longer
// counts.
bool TApplication::hasOnHint() const { return onHint_ && hintContext_; }

QString TApplication::hintOf(const QWidget* w)
{
    // The climb ends at the window, so a dialog does not take hints from its parent window.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
        if (!w->toolTip().isEmpty())
            return w->toolTip();
    }
    return QString();
}

void TApplication::setHintOf(QWidget* w, const QString& hint)
{
    w->setStatusTip(hint);
    w->setToolTip(hint);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Enter: setHint(hintOf(w)); break;
    case QEvent::Leave:
        // Qt sends no Enter to the parent when the mouse goes back to it.
        setHint(w->isWindow() ? QString() : hintOf(w->parentWidget()));
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier) {
            QWidget* focus = QApplication::focusWidget();
            const int topic = effectiveHelpContext(focus ? focus : w);
            // Only a positive topic consumes the key; otherwise F1 travels on to the widget.
            if (topic > 0) {
                guarded([topic] { showHelpTopic(topic); });
                return true;
            }
        }
        break;
    }
    default: break;
    }
    return false;
}

} // namespace kemto::ui
