/*
 * Wires the main window's Set Countdown command to a window made on first use and reused while it
 * stays loaded. An adapter object, parented to the main window, passes the window's reads and
 * writes of the countdown time to the main window's countdown, giving 0 or doing nothing when
 * there is none.
 */
#include "EntryWindows.h"

#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "dialogs/stdFSetCtDn.h"
#include "stdFAlarm.h"

namespace {
// The main window's countdown, as the Set Countdown window sets its time.
class MainCountdownTime final : public QObject, public ICountdownTime {
public:
    explicit MainCountdownTime(stdFAlarm &main) : QObject(&main), mMain(main) { }
    std::int32_t timeToCount() const override
    {
        return mMain.mCountdown ? mMain.mCountdown->timeToCount() : 0;
    }
    void setTimeToCount(std::int32_t ms) override
    {
        if (mMain.mCountdown)
            mMain.mCountdown->setTimeToCount(ms);
    }
    void keepTimeToCount() override
    {
        if (mMain.mCountdown)
            mMain.mCountdown->keepTimeToCount();
    }

private:
    stdFAlarm &mMain;
};
} // namespace

void InstallEntryWindows(stdFAlarm &main)
{
    auto *countdown = new MainCountdownTime(main);
    main.commandWindows().setCountdown = [&main, countdown]() -> QWidget * {
        // A window that was unloaded or deleted is replaced by a new one carrying the session's
        // current caller, active and main form references.
        if (main.mSetCountdown && fIsLoaded(main.mSetCountdown))
            return main.mSetCountdown;
        main.mSetCountdown
            = new stdFSetCtDn(*countdown,
                              FormRefs{main.session().goCallerForm, main.session().goActiveForm,
                                       main.session().goMainForm},
                              &main);
        return main.mSetCountdown;
    };
}
