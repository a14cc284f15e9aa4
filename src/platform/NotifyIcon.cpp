/*
 * Records whether a notification area exists and signals when the desktop's announcements show
 * that this changed.
 */
#include "NotifyIcon.h"

namespace platform {

void INotifyIcon::followAvailability()
{
    if (mLastAvailable)
        return;
    mLastAvailable = available();
    startFollowing();
}

void INotifyIcon::lookAgain()
{
    // The value stays unset until followAvailability, so any announcement before it is ignored.
    if (!mLastAvailable)
        return;
    const bool now = available();
    if (*mLastAvailable == now)
        return;
    mLastAvailable = now;
    emit availabilityChanged(now);
}

} // namespace platform
