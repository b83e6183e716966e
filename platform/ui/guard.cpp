#include "platform/ui/guard.h"

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/msgbox.h"

#include <QKeyEvent>

namespace kemto::ui {

namespace {

// The run-time library's rule for the default error box: a message that
// does not end in a full stop (or a character sorting below it) gets one.
QString withFullStop(QString msg)
{
    if (!msg.isEmpty() && msg.back() > QChar('.'))
        msg += QChar('.');
    return msg;
}

void showErrorBox(const QString& msg)
{
    TMessageRecord box;
    box.type = TMsgDlgType::mtError;
    box.caption = Application().Title();
    box.text = withFullStop(msg);
    box.buttons = mbOK;
    ShowMessageRecord(box);
}

} // namespace

void showException(const std::exception& e) { showErrorBox(QString::fromUtf8(e.what())); }

void showUnknownException() { showErrorBox(QStringLiteral("An unexpected error occurred")); }

void handleCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const kemto::EAbort&) {
            // the silent abort
        } catch (const kemto::EPasswordInvalid&) {
            // a refused insert always ends as a silent abort
        } catch (const std::exception& e) {
            showException(e);
        } catch (...) {
            showUnknownException();
        }
    } catch (...) {
        // Showing the box failed (no memory): nothing more can be done here,
        // and nothing may leave the handler.
    }
}

bool guardedKeyDown(const std::function<void(int& key, Qt::KeyboardModifiers shift)>& handler, QKeyEvent* e)
{
    if (!handler)
        return false;
    int key = e->key();
    auto h = handler; // the handler may replace itself
    guarded([&] { h(key, e->modifiers()); });
    if (key != 0)
        return false;
    e->accept();
    return true;
}

} // namespace kemto::ui
