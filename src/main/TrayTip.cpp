#include "TrayTip.h"

#include "common/Guard.h"
#include "datetime/stdBDateOps.h"
#include "events/CalendarDocument.h"
#include "events/NextEvent.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Timers.h"
#include "stdFAlarm.h"
#include "stdFSysTray.h"

void TrayTip::refresh(stdFAlarm &window, const QDateTime &now)
{
    Step("stdFAlarm.tmrTollbrook_Timer", [&] {
        // While the countdown runs, display 2 shows the time left; minimised,
        // display 2 is not drawn, and the tip takes the time left from the
        // countdown itself.
        const bool counting = window.CtDnARH && window.CtDnARH->enabled();
        const std::int32_t left = !counting ? 0
            : window.isMinimized()          ? window.CtDnARH->timeRemaining()
                                            : window.countdownShownMs();
        const QString tip = fTrayTipText(fNextEvent(window.session().calendar.gtEvents(), now), now,
                                         counting ? fMsToHMSC(left).left(8) : QString());
        if (tip == mText)
            return;
        mText = tip;
        ModifySystrayIcon(window.mSysTray, 0, 7, window.windowIcon(), mText, 512);
    });
}
