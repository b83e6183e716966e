/*
 * MessageDlg, MessageDlgPos and ShowMessage only fill in a record, and ShowMessageRecord either
 * hands it to the hook or builds a modal QMessageBox from it. The button pressed is translated
 * back to an mr result through buttonMap. The hook is a single slot shared by the whole program,
 * which MessageRecorder occupies while it lives.
 */
#include "platform/ui/msgbox.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace kemto::ui {

namespace {

// A local static is built on first use, so the hook can be set at any point of start-up. Empty
// means real boxes.
TMessageHook& hook()
{
    static TMessageHook h;
    return h;
}

QString captionOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
    }
    return Application().Title();
}

QMessageBox::Icon iconOf(const TMessageRecord& box)
{
    if (box.plain)
        return QMessageBox::NoIcon;
    switch (box.type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// Ties a button flag to its Qt button and its answer. mbHelp has no row, because pressing Help
// does not answer the box.
struct ButtonMap {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    int result;
};

// In the order the boxes show them.
constexpr ButtonMap buttonMap[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// Escape: Cancel, else No, else OK.
int escapeAnswer(TMsgDlgButtons buttons)
{
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbOK)
        return mrOk;
    // Reached by sets such as Abort, Retry and Ignore; the box then gets no escape button from
    // here.
    return mrNone;
}

int showRealBox(const TMessageRecord& box)
{
    // An open modal window comes first, so that the box appears above the window that is blocking
    // input.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox mb(parent);
    refuseMinimising(&mb);
    mb.setWindowTitle(box.caption);
    mb.setTextFormat(Qt::PlainText); // a message never turns into markup
    mb.setText(box.text);
    mb.setIcon(iconOf(box));
    // Help alone could not answer the box, so a set with no other button gets OK.
    TMsgDlgButtons buttons = box.buttons & ~mbHelp;
    if (buttons == 0)
        buttons = mbOK;
    const int defaultResult = defaultAnswer(buttons);
    const int escResult = escapeAnswer(buttons);
    // For Yes, No and Cancel, Yes becomes the default button and Cancel the escape button; a lone
    // OK becomes both.
    for (const ButtonMap& m : buttonMap) {
        if (!(buttons & m.button))
            continue;
        QPushButton* b = mb.addButton(m.standard);
        if (m.result == defaultResult)
            mb.setDefaultButton(b);
        if (m.result == escResult)
            mb.setEscapeButton(b);
    }
    if (box.buttons & mbHelp) {
        // The Help button opens the topic and leaves the box open, so it
        // must not reach the box's own handling of button clicks.
        QPushButton* help = mb.addButton(QMessageBox::Help);
        QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
        const int topic = box.helpCtx;
        QObject::connect(help, &QAbstractButton::clicked, &mb, [topic] { guarded([topic] { showHelpTopic(topic); }); });
    }
    if (box.helpCtx > 0)
        setHelpContext(&mb, box.helpCtx);

    // The size has to be known before the box is shown, since centring depends on it.
    mb.adjustSize();
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = mb.sizeHint().expandedTo(mb.size());
        // Each axis is decided separately. On an area 1920 wide starting at 0, a box 400 wide gets
        // x 760; adding area.x() keeps it on the parent's screen when that one starts elsewhere.
        const int x = box.pos.x() >= 0 ? box.pos.x() : area.x() + (area.width() - size.width()) / 2;
        const int y = box.pos.y() >= 0 ? box.pos.y() : area.y() + (area.height() - size.height()) / 2;
        mb.move(x, y);
    }
    mb.exec();
    QAbstractButton* clicked = mb.clickedButton();
    // button() gives null for a button the box lacks, so a null clicked would match the first
    // absent one; the test of clicked prevents that.
    for (const ButtonMap& m : buttonMap)
        if (clicked && clicked == mb.button(m.standard))
            return m.result;
    // No known button was pressed. Abort, Retry and Ignore have no escape answer, so they give
    // their default, mrRetry.
    return escResult != mrNone ? escResult : defaultResult;
}

} // namespace

int defaultAnswer(TMsgDlgButtons buttons)
{
    if (buttons & mbOK)
        return mrOk;
    if (buttons & mbYes)
        return mrYes;
    if (buttons & mbRetry)
        return mrRetry;
    // Only sets without OK, Yes and Retry come this far, and table order decides: No with Cancel
    // gives mrNo.
    for (const ButtonMap& m : buttonMap)
        if (buttons & m.button)
            return m.result;
    // An empty set or Help alone answers OK, in line with the OK button showRealBox adds for them.
    return mrOk;
}

int ShowMessageRecord(const TMessageRecord& box)
{
    if (hook())
        return hook()(box);
    return showRealBox(box);
}

int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx)
{
    return MessageDlgPos(msg, type, buttons, helpCtx, -1, -1);
}

int MessageDlgPos(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x, int y)
{
    TMessageRecord box;
    box.type = type;
    box.caption = captionOf(type);
    box.text = msg;
    box.buttons = buttons;
    box.helpCtx = helpCtx;
    box.pos = QPoint(x, y);
    return ShowMessageRecord(box);
}

void ShowMessage(const QString& msg)
{
    TMessageRecord box;
    // Suppresses the icon whatever the type says.
    box.plain = true;
    box.caption = Application().Title();
    box.text = msg;
    box.buttons = mbOK;
    ShowMessageRecord(box);
}

void setMessageHook(TMessageHook h) { hook() = std::move(h); }

MessageRecorder::MessageRecorder()
{
    // The hook captures this, so it must be removed before the recorder dies; a copied recorder
    // would not be the one the hook writes to.
    setMessageHook([this](const TMessageRecord& box) {
        boxes_.push_back(box);
        if (!answers_.empty()) {
            // Copied out before erase, which invalidates the front element. The queued answer is
            // returned even if the box has no such button.
            const int answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        }
        return defaultAnswer(box.buttons);
    });
}

// Leaves the hook empty rather than putting back one that was set before the recorder.
MessageRecorder::~MessageRecorder() { setMessageHook(nullptr); }

} // namespace kemto::ui
