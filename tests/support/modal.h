#pragma once
// Driving a modal dialog from a test: the body runs on the dialog that the
// next action opens, from a zero-delay timer, as soon as the dialog is up.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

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

} // namespace kemto::test
