#pragma once
// Driving a modal dialog from a test: the body runs on the dialog that the
// next action opens, from a zero-delay timer, as soon as the dialog is up.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace kemto::test {

// Returns the timer, which stops and goes once the body has run; a caller
// that may see no dialog at all deletes it itself.
inline QTimer* onNextModal(std::function<void(QWidget*)> body)
{
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, body = std::move(body)] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        body(w);
    });
    timer->start();
    return timer;
}

// Runs `open` and then `body` on the dialog of class D it shows; a dialog
// still open after the body is closed by `close` (its Cancel). Another
// dialog, or none, fails the test.
template <class D>
void withModal(const std::function<void()>& open, const std::function<void(D&)>& body,
               const std::function<void(D&)>& close)
{
    bool shown = false;
    QTimer* watch = onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<D*>(w);
        if (!d) {
            ADD_FAILURE() << "another dialog: " << w->objectName().toStdString();
            w->close();
            return;
        }
        shown = true;
        body(*d);
        if (d->isVisible())
            close(*d);
    });
    open();
    QApplication::processEvents();
    if (!shown)
        delete watch;
    EXPECT_TRUE(shown);
}

} // namespace kemto::test
