#pragma once
// Message boxes. The modal boxes are QMessageBox dialogs (a test can find
// the active modal widget from a zero-delay timer and press a button), and
// a test may instead install a hook that records every box and answers it.
//
// Captions: "Warning", "Error", "Information", "Confirm"; a custom box and
// the plain box carry the application's title. A Help button opens the
// box's help topic and leaves the box open.

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

namespace kemto::ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a box; combine with |.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbHelp = 1u << 7,
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbCancelRetry = mbCancel | mbRetry;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The answer of a box: the button pressed. Escape or closing the box gives
// mrCancel when the box has Cancel, else the answer of its only button.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// A box at the centre of the screen. helpCtx 0: no topic.
int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
// A box whose top left corner is at (x, y) on the screen; -1 for either
// centres it on that axis.
int MessageDlgPos(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x, int y);
// The plain box: the message, an OK button, the application's title.
void ShowMessage(const QString& msg);

// What a hook sees of a box.
struct TMessageRecord {
    bool plain = false; // ShowMessage
    TMsgDlgType type = TMsgDlgType::mtCustom;
    QString caption;
    QString text;
    TMsgDlgButtons buttons = mbOK;
    int helpCtx = 0;
    QPoint pos{-1, -1}; // MessageDlgPos's position, else (-1, -1)
};

// Shows the box a record describes (the hook sees it first); the guard's
// default error box comes this way.
int ShowMessageRecord(const TMessageRecord& box);

// A hook answers boxes instead of showing them; it returns the answer.
using TMessageHook = std::function<int(const TMessageRecord&)>;
void setMessageHook(TMessageHook hook); // empty: real boxes again

// The answer a box gets when nobody chooses: OK, else Yes, else Retry,
// else the first of its buttons.
int defaultAnswer(TMsgDlgButtons buttons);

// For tests: while it lives, every box is recorded and answered, from the
// queued answers first and then with defaultAnswer.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void answerNext(int result) { answers_.push_back(result); }
    const std::vector<TMessageRecord>& boxes() const { return boxes_; }
    bool empty() const { return boxes_.empty(); }
    const TMessageRecord& last() const { return boxes_.back(); }
    void clear() { boxes_.clear(); }

private:
    std::vector<TMessageRecord> boxes_;
    std::vector<int> answers_;
};

} // namespace kemto::ui
