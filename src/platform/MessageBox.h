#pragma once
// Standard message boxes. Styles and results use the classic message-box codes:
// buttons 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
// 5 Retry/Cancel; icons 16 stop, 32 question, 48 exclamation, 64 information;
// default button 256 second, 512 third. Results 1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes, 7 No.

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// A box's buttons, icon and default button; combine one of each with |.
enum class MsgBoxStyle : int {
    // buttons
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    // icons
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    // default button
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};
constexpr MsgBoxStyle operator|(MsgBoxStyle a, MsgBoxStyle b)
{
    return MsgBoxStyle(int(a) | int(b));
}

enum MsgResult {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

class IMessageBoxPresenter {
public:
    virtual ~IMessageBoxPresenter() = default;
    // Shows a modal box and returns the result code of the button pressed.
    virtual int show(const QString &prompt, int style, const QString &title) = 0;
    // The same box with captions of its own on the style's buttons, in the
    // style's order (Yes, No, Cancel for YesNoCancel); the result codes stay the
    // style's. For a choice the standard words cannot name ("Keep mine").
    // Presenters that cannot relabel buttons show the standard ones.
    virtual int showChoice(const QString &prompt, int style, const QString &title,
                           const QStringList &captions)
    {
        Q_UNUSED(captions);
        return show(prompt, style, title);
    }
};

// The result codes of the style's buttons, in the order the box shows them
// (vbYes, vbNo, vbCancel for YesNoCancel).
std::vector<int> fAnswersOf(int style);
// What a box of the style answers when it is closed without a button (Escape,
// the close box): the cancel-like button of the set.
int fDismissedAnswer(int style);

} // namespace platform
