#pragma once
// The application object's services that every window shares: its title
// (the caption of the default error box and of plain message boxes), the
// one hint slot, and letting pending messages through.
//
// The hint slot: while the mouse is over a control, the application's hint
// is that control's hint (its statusTip, else its toolTip; a control with
// neither takes its parent's). Each change of the hint runs the one
// handler that a window has pointed the slot at (its status panel shows
// it). A window points the slot at itself when it is shown and clears it
// when it closes; a handler whose window is destroyed is dropped.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace kemto::ui {

class TApplication : public QObject {
    Q_OBJECT
public:
    // The one instance; it installs its event filter on the QApplication.
    static TApplication& instance();

    QString Title() const;
    void setTitle(const QString& title);

    // The hint slot (Delphi's Application.OnHint / Application.Hint).
    QString Hint() const { return hint_; }
    // Sets the hint and runs the handler when it changed.
    void setHint(const QString& hint);
    // Points the slot at handler; context (normally the window) owns it.
    void setOnHint(QObject* context, std::function<void()> handler);
    // Empties the slot, but only when context is the one it points at, so a
    // dialog that closes after another took the slot leaves it alone.
    void clearOnHint(const QObject* context);
    // Empties the slot whoever holds it.
    void clearOnHint();
    bool hasOnHint() const;

    // The hint a control shows: its own, else its nearest ancestor's.
    static QString hintOf(const QWidget* w);
    // Sets a control's hint (statusTip and toolTip).
    static void setHintOf(QWidget* w, const QString& hint);

    // Lets pending events through (long loops, printing).
    static void ProcessMessages();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TApplication();
    QString title_;
    QString hint_;
    QPointer<QObject> hintContext_;
    std::function<void()> onHint_;
};

inline TApplication& Application() { return TApplication::instance(); }

// Gives a control the name its window's design gives it (so tests find it
// by name) and, when one is given, its hint.
template <class W>
W* named(W* w, const char* name, const QString& hint = QString())
{
    w->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        TApplication::setHintOf(w, hint);
    return w;
}

} // namespace kemto::ui
