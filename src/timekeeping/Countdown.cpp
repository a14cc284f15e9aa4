#include "Countdown.h"

#include "Scheduler.h"
#include "stdBAlarm.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "datetime/TimeTexts.h"
#include "datetime/stdBDateOps.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Timers.h"

namespace {
QString hms(std::int64_t ms)
{
    return fMsToHMSC(ms).left(8);
}
} // namespace

Countdown::Countdown(ITimekeepingWindow &window, platform::CountdownTimer &ctDnARH)
    : mWindow(window), mTimer(ctDnARH)
{
}

void Countdown::setControls(State s)
{
    using W = ITimekeepingWindow;
    // on / off; "=" (unchanged) is left out.
    struct Row { W::Control c; int v[4]; };
    // Columns: Running, Paused, Cleared, Finished; 1 on, 0 off, -1 unchanged.
    static const Row rows[] = {
        {W::CmdStartCtDn, {0, 1, 1, 1}},    {W::CmdPauseCtDn, {1, 0, 0, 0}},
        {W::CmdQuitCtDn, {1, 1, 0, -1}},    {W::MnuStartCtDn, {0, -1, 1, 1}},
        {W::MnuPauseCtDn, {1, 0, 0, 0}},    {W::MnuContinueCtDn, {0, 1, 0, 0}},
        {W::MnuQuitCtDn, {1, 1, 0, -1}},
    };
    Step("stdFAlarm.SetCtDnControls", [&] {
        for (const Row &r : rows)
            if (r.v[s] >= 0)
                mWindow.setControlEnabled(r.c, r.v[s] == 1);
    });
}

void Countdown::cmdStartCtDn_Click()
{
    constexpr const char *where = "stdFAlarm.cmdStartCtDn_Click";
    Step(where, [&] {
        const QString h = hms(mlCtDnPaused);
        if (mWindow.displayCaption(2) == h) {
            if (mlCtDnPaused != 0) {
                mTimer.setDuration(mlCtDnPaused);
            } else {
                mTimer.setDuration(fHMSToMs(mWindow.displayCaption(1)));
                gsAlarmMessage.clear();
                mWindow.setMessageCaption(QString());
            }
        } else {
            mTimer.setDuration(fHMSToMs(mWindow.displayCaption(2)));
        }
    });
    Step(where, [&] { mTimer.setEnabled(true); });
    setControls(Running);
    Step(where, [&] { mWindow.focusControl(ITimekeepingWindow::CmdPauseCtDn); });
}

void Countdown::cmdPauseCtDn_Click()
{
    setControls(Paused);
    Step("stdFAlarm.cmdPauseCtDn_Click", [&] { mTimer.setEnabled(false); });
    Step("stdFAlarm.cmdPauseCtDn_Click", [&] { mlCtDnPaused = mTimer.timeRemaining(); });
}

void Countdown::cmdQuitCtDn_Click()
{
    Step("stdFAlarm.cmdQuitCtDn_Click", [&] { mWindow.setDisplayCaption(2, mWindow.displayCaption(1)); });
    StopCurrentChime();
    Step("stdFAlarm.cmdQuitCtDn_Click", [&] { mTimer.setEnabled(false); });
    setControls(Cleared);
}

void Countdown::CtDnARH_Tick(std::int32_t timeRemaining)
{
    if (timeRemaining == 0) {
        finish();
        return;
    }
    Step("stdFAlarm.CtDnARH_Tick", [&] {
        const QString r = hms(timeRemaining);
        if (r == mWindow.displayCaption(2))
            return;
        if (mWindow.isMinimized()) {
            const QString caption = mWindow.windowCaption();
            double shown = 0;
            if (!fTryParseDate(caption, shown) || DateMinute(shown) != DateMinute(fNowDate()))
                mWindow.setCaptionTime();
            return;
        }
        mWindow.setDisplayCaption(2, r);
    });
}

void Countdown::finish()
{
    constexpr const char *where = "stdFAlarm.CtDnARH_Tick";
    Step(where, [&] {
        gsAlarmMessage = QStringLiteral("Countdown finished at ") + fDateToStdTimeStr(fTimeOfDay(fNowDate()), false);
    });
    Step(where, [&] { mWindow.setMessageCaption(gsAlarmMessage); });
    QString c;
    Step(where, [&] {
        const int n = fEventUpperBound();
        for (int k = 1; k <= n && k < int(gtEvents.size()); ++k)
            if (gtEvents[size_t(k)].Kind == QLatin1String("Alarm")) {
                c = gtEvents[size_t(k)].Chime;
                break;
            }
    });
    if (c.isEmpty())
        fMsgBoxSafe(kNoFirstAlarmChimeMessage, 64, QStringLiteral("NoTitle"));
    SoundAlarm(mWindow, c);
    Step(where, [&] { mWindow.setDisplayCaption(2, hms(mTimer.timeRemaining())); });
    mlCtDnPaused = 0;
    setControls(Finished);
}
