#pragma once
// Helpers for the kit's tests: running code while a modal box is open.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace kemto::test {

// Runs `inside` with the box that the next modal dialog shows, from a
// zero-delay timer, then lets `open` (which shows the box) return.
inline void whenModalShows(const std::function<void(QWidget*)>& inside)
{
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, inside] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            inside(modal);
        }
    });
    poll->start();
}

} // namespace kemto::test
