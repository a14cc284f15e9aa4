#include "TrayTip.h"

#include "Guard.h"
#include "events/NextEvent.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Timers.h"
#include "stdFAlarm.h"
#include "stdFSysTray.h"

void TrayTip::refresh(stdFAlarm &window)
{
    Step("stdFAlarm.tmrTollbrook_Timer", [&] {
        auto *clock = platform::services().clock;
        const QDateTime now = clock ? clock->nowLocal() : QDateTime::currentDateTime();
        // While the countdown runs, display 2 shows the time left.
        const bool counting = window.CtDnARH && window.CtDnARH->enabled();
        const QString tip = fTrayTipText(fNextEvent(gtEvents, now), now,
                                         counting ? window.displayCaption(2) : QString());
        if (tip == mText)
            return;
        mText = tip;
        ModifySystrayIcon(fSysTrayWindow(), 0, 7, window.windowIcon(), mText, 512);
    });
}
