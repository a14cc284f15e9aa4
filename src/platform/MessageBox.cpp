/*
 * Turns a message-box style into its buttons' result codes and into the answer a box gives when it
 * is closed without a button.
 */
#include "MessageBox.h"

namespace platform {

std::vector<int> fAnswersOf(int style)
{
    // Only the button bits count: 4 | 32 | 256 masks to 4, which gives Yes/No.
    switch (style & 0x7) {
    case 1:
        return {vbOK, vbCancel};
    case 2:
        return {vbAbort, vbRetry, vbIgnore};
    case 3:
        return {vbYes, vbNo, vbCancel};
    case 4:
        return {vbYes, vbNo};
    case 5:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int fDismissedAnswer(int style)
{
    switch (style & 0x7) {
    case 0:
        return vbOK;
    case 2:
        return vbAbort;
    case 4:
        return vbNo;
    default:
        return vbCancel;
    }
}

} // namespace platform
