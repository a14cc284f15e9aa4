#include "Countdown.h"

#include "ChimeReadiness.h"
#include "Scheduler.h"
#include "stdBAlarm.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "datetime/TimeTexts.h"
#include "datetime/stdBDateOps.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Timers.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {
QString hms(std::int64_t ms)
{
    return fMsToHMSC(ms).left(8);
}

// The displays show whole seconds; a count started from a display starts there.
std::int32_t wholeSeconds(std::int32_t ms)
{
    return ms / 1000 * 1000;
}
} // namespace

Countdown::Countdown(ITimekeepingWindow &window, platform::CountdownTimer &ctDnARH, TimekeepingState &tk,
                     const CalendarDocument &calendar, ChimeReadiness &readiness)
    : mWindow(window), mTimer(ctDnARH), mTk(tk), mCalendar(calendar), mReadiness(readiness)
{
}

void Countdown::setState(CountdownState s)
{
    mState = s;
    mWindow.showCountdownState(s);
    // A count that ends within the next minutes needs the sound device ready
    // now: a short count may end before the next clock tick.
    mReadiness.setCountdownLeft(s == CountdownState::Running ? std::optional(mTimer.timeRemaining())
                                                             : std::nullopt);
    mReadiness.Review();
}

void Countdown::showRemaining(std::int32_t ms)
{
    mlCtDnShown = ms;
    mWindow.setDisplayCaption(2, hms(ms));
}

void Countdown::setTimeToCount(std::int32_t ms)
{
    Step("stdFAlarm.SetCountdownTime", [&] {
        mlCtDnTime = std::max<std::int32_t>(0, ms);
        mWindow.setDisplayCaption(1, hms(mlCtDnTime));
        showRemaining(mlCtDnTime);
    });
}

void Countdown::keepTimeToCount()
{
    Step("stdFSetCtDn.cmdOK_Click", [&] {
        const std::int32_t seconds = mlCtDnTime / 1000;
        const QString c(QLatin1Char(':'));
        platform::services().settings->saveSetting(
            gsAppTitle, QStringLiteral("CtDnTime"), QStringLiteral("1"),
            QString::number(seconds / 3600) + c + QString::number(seconds / 60 % 60) + c
                + QString::number(seconds % 60));
    });
}

void Countdown::cmdStartCtDn_Click()
{
    Step("stdFAlarm.cmdStartCtDn_Click", [&] {
        // Display 2 showing what was left at the last Pause: continue exactly
        // from there, or, after the end (nothing left), count the whole time
        // again. Otherwise count from what display 2 shows.
        if (hms(mlCtDnShown) == hms(mlCtDnPaused)) {
            if (mlCtDnPaused != 0) {
                mTimer.setDuration(mlCtDnPaused);
            } else {
                mTimer.setDuration(wholeSeconds(mlCtDnTime));
                mTk.gsAlarmMessage.clear();
                mWindow.setMessageCaption(QString());
            }
        } else {
            mTimer.setDuration(wholeSeconds(mlCtDnShown));
        }
    });
    mTimer.setEnabled(true);
    // For the benchmarks: the moment counting starts and the time to count.
    platform::trace("countdown-start", mTimer.timeRemaining());
    setState(CountdownState::Running);
    mWindow.focusControl(ITimekeepingWindow::CmdPauseCtDn);
}

void Countdown::cmdPauseCtDn_Click()
{
    setState(CountdownState::Paused);
    mTimer.setEnabled(false);
    mlCtDnPaused = mTimer.timeRemaining();
}

void Countdown::cmdQuitCtDn_Click()
{
    Step("stdFAlarm.cmdQuitCtDn_Click", [&] { showRemaining(mlCtDnTime); });
    StopCurrentChime(mTk);
    mTimer.setEnabled(false);
    setState(CountdownState::Cleared);
}

void Countdown::CtDnARH_Tick(std::int32_t timeRemaining)
{
    if (timeRemaining == 0) {
        platform::trace("countdown-end");
        finish();
        return;
    }
    Step("stdFAlarm.CtDnARH_Tick", [&] {
        if (hms(timeRemaining) == hms(mlCtDnShown))
            return;
        // Minimised, display 2 is left as it is; the caption's minute is kept
        // current instead.
        if (mWindow.isMinimized()) {
            mWindow.keepCaptionMinute();
            return;
        }
        showRemaining(timeRemaining);
    });
}

void Countdown::finish()
{
    constexpr const char *where = "stdFAlarm.CtDnARH_Tick";
    TimekeepingState &tk = mTk;
    Step(where, [&] {
        // The minute of the second that display 0 shows: a countdown ending at
        // 10:05:59.6 finished at 10:05, not 10:06.
        tk.gsAlarmMessage = QStringLiteral("Countdown finished at ")
            + fDateToStdTimeStr(fTimeOfDay(fNowWholeSeconds()), false);
    });
    mWindow.setMessageCaption(tk.gsAlarmMessage);
    // The chime of the first alarm, whether it is on or not.
    QString c;
    Step(where, [&] {
        const std::vector<EventRecord> &rows = mCalendar.gtEvents();
        const int n = mCalendar.upperBound();
        for (int k = 1; k <= n && k < int(rows.size()); ++k)
            if (rows[size_t(k)].Kind == QLatin1String("Alarm")) {
                c = rows[size_t(k)].Chime;
                break;
            }
    });
    if (c.isEmpty())
        fMsgBoxSafe(kNoFirstAlarmChimeMessage, platform::MsgBoxStyle::Information,
                    QStringLiteral("NoTitle"));
    SoundAlarm(mWindow, tk, c, tk.gsAlarmMessage);
    Step(where, [&] { showRemaining(mTimer.timeRemaining()); });
    mlCtDnPaused = 0;
    setState(CountdownState::Finished);
}
