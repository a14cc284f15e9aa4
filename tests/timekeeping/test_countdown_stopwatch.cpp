// The countdown (start, pause and exact continue, the end with its chime and
// messages, clear) and the stopwatch (start, stop, resume, restart, clear), each
// with the states it reports to the window, on the fake clock.
#include "timekeeping/Countdown.h"
#include "timekeeping/Stopwatch.h"
#include "TimekeepingFixture.h"

#include "datetime/stdBDateOps.h"
#include "platform/Timers.h"

#include <QtTest>

using Fx = TimekeepingFixture;

namespace {
// The countdown as the main window sets it up: interval 250 ms, Tick wired.
struct CountdownRig {
    // Declared first because members are built in declaration order: the timer and the countdown
    // below take the fixture's clock and window, so they must already exist when those two are
    // constructed.
    Fx fx;
    // Both arguments are the fixture's fake clock, so advancing that clock is what makes this
    // timer fire its Tick signal.
    platform::CountdownTimer timer{fx.env.clock, fx.env.clock};
    Countdown countdown{fx.window, timer, fx.tk, fx.calendar, fx.readiness};

    // With the default start of 9:00 AM, a five-minute countdown ends at 9:05 AM. The minute tests
    // pass the end time minus two seconds so that a two-second countdown ends exactly at that
    // time.
    explicit CountdownRig(const QString &toCount,
                          QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(9, 0)))
        : fx(std::move(start))
    {
        // Ticks come every 250 ms. The minimised test stops its clock one interval short of a
        // whole minute.
        timer.setInterval(250);
        QObject::connect(&timer, &platform::CountdownTimer::Tick,
                         [this](std::int32_t left) { countdown.CtDnARH_Tick(left); });
        // fHMSToMs turns "00:05:00" into 300000 ms. The first test then finds this time on both
        // display 1 and display 2.
        countdown.setTimeToCount(fHMSToMs(toCount));
    }
    // The state the window was told last (Cleared before any).
    CountdownState shown() const
    {
        // An empty history means the window has never been told anything, and that reads as
        // Cleared.
        return fx.window.countdownStates.empty() ? CountdownState::Cleared
                                                 : fx.window.countdownStates.back();
    }
};
} // namespace

// Each slot builds its own rig or fixture, so no clock, window or table state carries over from
// one test to the next.
class TestCountdownStopwatch : public QObject {
    Q_OBJECT
private slots:
    // 300000 ms traced: after 1000 ms display 2 shows 00:04:59; after 299000 ms it shows 00:00:01;
    // at 299999 ms nothing has sounded yet; at exactly 300000 ms the countdown ends.
    void countdownRunsToTheEnd()
    {
        CountdownRig r("00:05:00");
        const QString chime = r.fx.chime("AlmPicol.mid");
        r.fx.setTable(
            {Fx::alarm(6, 0, "first", chime, false), Fx::alarm(7, 0, "second", r.fx.chime("b.mid"))});
        QCOMPARE(r.fx.window.displays[1], QStringLiteral("00:05:00"));
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:05:00"));
        r.countdown.cmdStartCtDn_Click();
        QCOMPARE(r.shown(), CountdownState::Running);
        r.fx.env.clock.advance(1000);
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:04:59"));
        r.fx.env.clock.advance(298000);
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:00:01"));
        r.fx.env.clock.advance(999);
        QVERIFY(r.fx.plays().isEmpty());
        r.fx.env.clock.advance(1);
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:00:00"));
        // A one-digit hour is padded with spaces, so "  9:05" takes the width that "10:05" has.
        QCOMPARE(r.fx.window.message, QStringLiteral("Countdown finished at   9:05 AM"));
        QCOMPARE(r.fx.plays(), QStringList{chime}); // the first alarm's, though it is off
        // The window is left at the fixture's defaults here, and no box appears at the end.
        QVERIFY(r.fx.env.msgbox.shown.empty());
        QCOMPARE(r.shown(), CountdownState::Finished);
        QCOMPARE(r.countdown.state(), CountdownState::Finished);
        // Nothing remains paused once the countdown has finished.
        QCOMPARE(r.countdown.pausedMs(), 0);
        // Start after the end: the whole time again, and the message line cleared.
        r.countdown.cmdStartCtDn_Click();
        QVERIFY(r.fx.window.message.isEmpty());
        // A second full 300000 ms run gives a second chime, so the end can come round again.
        r.fx.env.clock.advance(300000);
        QCOMPARE(r.fx.plays().size(), 2);
    }

    // The message names the minute of the second the clock shows: the second
    // that has begun, never the one about to begin.
    void finishedAtNamesTheShownMinute_data()
    {
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("message");
        const QDate day(2026, 12, 12);
        // At 59.600 s the second being shown is 10:05:59, so the message names 10:05 even though
        // 10:06 is under half a second away.
        QTest::newRow("10:05:59.600")
            << QDateTime(day, QTime(10, 5, 59, 600)) << QStringLiteral("Countdown finished at 10:05 AM");
        QTest::newRow("10:05:59.999")
            << QDateTime(day, QTime(10, 5, 59, 999)) << QStringLiteral("Countdown finished at 10:05 AM");
        // Only at exactly 10:06:00.000 has the new minute begun.
        QTest::newRow("10:06:00.000 exactly")
            << QDateTime(day, QTime(10, 6)) << QStringLiteral("Countdown finished at 10:06 AM");
        QTest::newRow("23:59:59.700") << QDateTime(day, QTime(23, 59, 59, 700))
                                      << QStringLiteral("Countdown finished at 11:59 PM");
        // On the twelve-hour clock, midnight of the next day reads as 12:00 AM.
        QTest::newRow("midnight exactly") << QDateTime(day.addDays(1), QTime(0, 0))
                                          << QStringLiteral("Countdown finished at 12:00 AM");
        QTest::newRow("12:59:59.500") << QDateTime(day, QTime(12, 59, 59, 500))
                                      << QStringLiteral("Countdown finished at 12:59 PM");
        QTest::newRow("9:00:00.400")
            << QDateTime(day, QTime(9, 0, 0, 400)) << QStringLiteral("Countdown finished at   9:00 AM");
    }
    void finishedAtNamesTheShownMinute()
    {
        QFETCH(QDateTime, end);
        QFETCH(QString, message);
        // Starting two seconds before `end` makes the two-second countdown finish exactly at
        // `end`.
        CountdownRig r("00:00:02", end.addMSecs(-2000));
        r.countdown.cmdStartCtDn_Click();
        // At 1999 ms no message has been written yet, so the message appears only when the end
        // itself arrives.
        r.fx.env.clock.advance(1999);
        QVERIFY(r.fx.window.message.isEmpty());
        r.fx.env.clock.advance(1);
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:00:00"));
        QCOMPARE(r.fx.window.message, message);
        // The state's alarm message receives the same text as the window's message line.
        QCOMPARE(r.fx.tk.gsAlarmMessage, message);
    }

    void pauseAndContinueAreExact()
    {
        CountdownRig r("00:05:00");
        r.countdown.cmdStartCtDn_Click();
        // 300000 − 107600 = 192400 ms left, which display 2 truncates to 00:03:12.
        r.fx.env.clock.advance(107600); // 3 min 12.4 s left
        r.countdown.cmdPauseCtDn_Click();
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:03:12"));
        // The paused remainder keeps its milliseconds, not just the whole seconds shown.
        QCOMPARE(r.countdown.pausedMs(), 192400);
        QCOMPARE(r.shown(), CountdownState::Paused);
        // A minute spent paused changes nothing on display 2.
        r.fx.env.clock.advance(60000);
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:03:12"));
        r.countdown.cmdStartCtDn_Click(); // Continue
        // Continue restarts the timer with the exact 192400 ms remainder, not 192000.
        QCOMPARE(r.timer.duration(), 192400);
        // One millisecond before the remainder runs out the timer is still on; the last
        // millisecond ends it.
        r.fx.env.clock.advance(192399);
        QVERIFY(r.timer.enabled());
        r.fx.env.clock.advance(1);
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:00:00"));
    }

    void pauseBeforeAnyStart()
    {
        CountdownRig r("00:00:10");
        // Pause is accepted even before any start and reports Paused.
        r.countdown.cmdPauseCtDn_Click();
        QCOMPARE(r.shown(), CountdownState::Paused);
        // With no paused remainder, Continue takes display 2's 00:00:10 as 10000 ms.
        r.countdown.cmdStartCtDn_Click(); // counts what display 2 shows
        QCOMPARE(r.timer.duration(), 10000);
    }

    void clearWhileTheEndChimePlays()
    {
        CountdownRig r("00:00:02");
        const QString chime = r.fx.chime("AlmBassX.Mid");
        r.fx.setTable({Fx::alarm(6, 0, "first", chime)});
        r.countdown.cmdStartCtDn_Click();
        // At 2000 ms the countdown ends and the first alarm's chime is playing.
        r.fx.env.clock.advance(2000);
        QCOMPARE(r.fx.sound.playing, chime);
        // Clearing stops the chime with a "Stop" command and puts the whole time back on display
        // 2.
        r.countdown.cmdQuitCtDn_Click();
        QVERIFY(r.fx.sound.playing.isEmpty());
        QCOMPARE(r.fx.sound.commands.back(), "Stop " + chime);
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:00:02"));
        QCOMPARE(r.shown(), CountdownState::Cleared);
        // Every state the window was told, in order, shows that Finished came before Cleared.
        QCOMPARE(r.fx.window.countdownStates,
                 (std::vector<CountdownState>{CountdownState::Running, CountdownState::Finished,
                                              CountdownState::Cleared}));
    }

    void endWithoutAnAlarm()
    {
        CountdownRig r("00:00:01");
        // A hidden window with pop-ups switched on makes the end show boxes.
        r.fx.window.visible = false;
        r.fx.tk.gbPopUpMessages = true;
        // The table's only row is an appointment, so there is no first alarm to take a chime from.
        r.fx.setTable({Fx::appt(QDate(2026, 12, 12), 10, 0, "not an alarm", r.fx.chime("a.mid"))});
        r.countdown.cmdStartCtDn_Click();
        r.fx.env.clock.advance(1000);
        // Without an alarm chime there are five beeps and no sound played. The notice box (style
        // 64) comes before the finished box (style 0).
        QCOMPARE(r.fx.env.desktop.beeps, 5);
        QCOMPARE(r.fx.env.msgbox.shown.size(), size_t(2));
        QCOMPARE(r.fx.env.msgbox.shown[0].prompt, kNoFirstAlarmChimeMessage);
        QCOMPARE(r.fx.env.msgbox.shown[0].style, 64);
        QCOMPARE(r.fx.env.msgbox.shown[1].prompt, QStringLiteral("Countdown finished at   9:00 AM"));
        QCOMPARE(r.fx.env.msgbox.shown[1].style, 0);
        QVERIFY(r.fx.plays().isEmpty());
    }

    void minimisedCountdownKeepsDisplayTwo()
    {
        CountdownRig r("00:01:30");
        r.countdown.cmdStartCtDn_Click();
        // Once minimised, display 2 keeps its value of 00:01:30 after 5 s; the window is asked to
        // keep its caption's minute instead.
        r.fx.window.minimized = true;
        r.fx.env.clock.advance(5000);
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:01:30"));
        // Instead the window is asked to keep its caption's minute (the main
        // window's tests show the caption itself).
        QVERIFY(r.fx.window.keepCaptionCalls > 0);
        // 5000 + 54750 = 59750 ms elapsed, one tick interval short of a minute.
        r.fx.env.clock.advance(60000 - 5000 - 250);
        r.fx.window.minimized = false;
        const int calls = r.fx.window.keepCaptionCalls;
        r.fx.env.clock.advance(500);
        // 60250 ms elapsed leaves 29750 ms, shown as 00:00:29 once restored. No further caption
        // calls are made after that.
        QCOMPARE(r.fx.window.displays[2], QStringLiteral("00:00:29"));
        QCOMPARE(r.fx.window.keepCaptionCalls, calls);
    }

    // ---- Stopwatch ----

    void stopwatchStopAndResume()
    {
        Fx fx;
        // The stopwatch takes only the window. Its time comes from the clock in the installed
        // services, as the 32-bit test makes plain by installing its own clock.
        Stopwatch sw(fx.window);
        sw.cmdStartSWatch_Click();
        QVERIFY(sw.timerEnabled());
        QCOMPARE(sw.state(), StopwatchState::Running);
        fx.env.clock.advance(2500);
        sw.cmdStopSWatch_Click();
        QVERIFY(!sw.timerEnabled());
        fx.env.clock.advance(10000);
        sw.cmdStartSWatch_Click();
        fx.env.clock.advance(1000);
        sw.cmdStopSWatch_Click();
        // 2500 + 1000 ms counted; the 10000 ms while stopped is not. That gives 3.50 s, with
        // hundredths in the last field.
        QCOMPARE(fx.window.displays[3], QStringLiteral("00:00:03:50"));
        QCOMPARE(fx.window.stopwatchStates,
                 (std::vector<StopwatchState>{StopwatchState::Running, StopwatchState::Stopped,
                                              StopwatchState::Running, StopwatchState::Stopped}));
    }

    void stopwatchStartWhileRunningRestarts()
    {
        Fx fx;
        Stopwatch sw(fx.window);
        sw.cmdStartSWatch_Click();
        fx.env.clock.advance(5000);
        // Start while running restarts from zero, so one later second shows 00:00:01:00 rather
        // than 6 s.
        sw.cmdStartSWatch_Click();
        fx.env.clock.advance(1000);
        QCOMPARE(fx.window.displays[3], QStringLiteral("00:00:01:00"));
        QVERIFY(sw.timerEnabled());
    }

    void stopwatchStopTwiceCountsTheGap()
    {
        Fx fx;
        Stopwatch sw(fx.window);
        // Stop before any start changes nothing and reports no state.
        sw.cmdStopSWatch_Click(); // before any start: nothing
        QCOMPARE(sw.stopMs(), 0);
        QVERIFY(fx.window.stopwatchStates.empty());
        sw.cmdStartSWatch_Click();
        fx.env.clock.advance(2000);
        sw.cmdStopSWatch_Click();
        fx.env.clock.advance(3000);
        // A second Stop moves the stop point to now, so the 3000 ms gap counts: 2000 + 3000 + 1000
        // = 6000 ms.
        sw.cmdStopSWatch_Click(); // from the menu: the stop moves to now
        sw.cmdStartSWatch_Click();
        fx.env.clock.advance(1000);
        QCOMPARE(fx.window.displays[3], QStringLiteral("00:00:06:00"));
    }

    void stopwatchClearWhileRunning()
    {
        Fx fx;
        Stopwatch sw(fx.window);
        sw.cmdStartSWatch_Click();
        fx.env.clock.advance(1234);
        // Clear while running stops the timer, zeroes the start, and the display stays at zeros.
        sw.cmdClearSWatch_Click();
        fx.env.clock.advance(5000);
        QCOMPARE(fx.window.displays[3], QStringLiteral("00:00:00:00"));
        QVERIFY(!sw.timerEnabled());
        QCOMPARE(sw.state(), StopwatchState::Cleared);
        QCOMPARE(sw.startMs(), 0);
        // Stop after Clear does nothing and leaves the state at Cleared.
        sw.cmdStopSWatch_Click(); // after Clear: nothing
        QCOMPARE(sw.stopMs(), 0);
        QCOMPARE(sw.state(), StopwatchState::Cleared);
    }

    // Across the points where a 32-bit tick count turns negative or wraps.
    void stopwatchAcrossThirtyTwoBitLimits_data()
    {
        QTest::addColumn<qint64>("monotonicStart");
        // Starting 1000 ms below the limit means the 3500 ms run crosses the signed 32-bit
        // maximum.
        QTest::newRow("signed limit") << qint64(0x7fffffff) - 1000;
        // This row's run crosses the unsigned 32-bit maximum instead.
        QTest::newRow("wrap") << qint64(0xffffffff) - 1000;
    }
    void stopwatchAcrossThirtyTwoBitLimits()
    {
        QFETCH(qint64, monotonicStart);
        TestServices env;
        // One fake clock serves as the clock, the timers and the waiter, and its monotonic reading
        // starts at the row's value.
        platform::FakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(9, 0)), monotonicStart);
        env.services.clock = &clock;
        env.services.timers = &clock;
        env.services.waiter = &clock;
        // Installed before the stopwatch is built, so the stopwatch reads this clock.
        env.install();
        FakeTimekeepingWindow w;
        Stopwatch sw(w);
        sw.cmdStartSWatch_Click();
        clock.advance(3500);
        sw.cmdStopSWatch_Click();
        QCOMPARE(w.displays[3], QStringLiteral("00:00:03:50"));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestCountdownStopwatch)
#include "test_countdown_stopwatch.moc"
