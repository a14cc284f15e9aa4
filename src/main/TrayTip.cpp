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
        // While the countdown runs, display 2 shows the time left.
        const bool counting = window.CtDnARH && window.CtDnARH->enabled();
        const QString tip
            = fTrayTipText(fNextEvent(calendarDocument().gtEvents(), now), now,
                           counting ? fMsToHMSC(window.countdownShownMs()).left(8) : QString());
        if (tip == mText)
            return;
        mText = tip;
        ModifySystrayIcon(fSysTrayWindow(), 0, 7, window.windowIcon(), mText, 512);
    });
}
