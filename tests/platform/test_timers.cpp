// The timer component under the fake clock: periodic ticks, the countdown's exact
// pause/continue, a single final Tick with 0, nothing while disabled.
#include "platform/FakeClock.h"
#include "platform/Timers.h"

#include <QtTest>
#include <vector>

using namespace platform;

class TestTimers : public QObject {
    Q_OBJECT
private slots:
    void periodicTicksOnlyWhileEnabled()
    {
        FakeClock clock;
        PeriodicTimer t(clock, clock);
        int ticks = 0;
        connect(&t, &PeriodicTimer::Timer, [&] { ++ticks; });
        t.setInterval(300);
        clock.advance(3000);
        QCOMPARE(ticks, 0);
        t.setEnabled(true);
        clock.advance(3000);
        QCOMPARE(ticks, 10);
        t.setEnabled(false);
        clock.advance(3000);
        QCOMPARE(ticks, 10);
    }

    void countdownPauseContinueIsExact()
    {
        FakeClock clock;
        CountdownTimer c(clock, clock);
        std::vector<std::int32_t> ticks;
        connect(&c, &CountdownTimer::Tick, [&](std::int32_t left) { ticks.push_back(left); });
        c.setInterval(250);
        c.setDuration(5 * 60 * 1000);
        c.setEnabled(true);
        // Pause at 3 min 12.4 s left: 107 600 ms after the start.
        clock.advance(107600);
        c.setEnabled(false);
        QCOMPARE(c.timeRemaining(), 192400);
        clock.advance(60000);
        QCOMPARE(c.timeRemaining(), 192400); // nothing counts while disabled
        const auto before = ticks.size();
        clock.advance(5000);
        QCOMPARE(ticks.size(), before);
        c.setDuration(c.timeRemaining());
        c.setEnabled(true);
        clock.advance(250);
        QCOMPARE(ticks.back(), 192150);
        clock.advance(192400 - 250 - 1);
        QVERIFY(c.enabled());
        clock.advance(1);
        QVERIFY(!c.enabled());
        QCOMPARE(ticks.back(), 0);
        QCOMPARE(std::count(ticks.begin(), ticks.end(), 0), 1);
        QCOMPARE(c.timeRemaining(), 0);
        clock.advance(10000);
        QCOMPARE(std::count(ticks.begin(), ticks.end(), 0), 1);
    }

    void countdownEndIsExactNotAnIntervalLate()
    {
        FakeClock clock;
        CountdownTimer c(clock, clock);
        std::int64_t endAt = -1;
        const std::int64_t start = clock.monotonicMs();
        connect(&c, &CountdownTimer::Tick, [&](std::int32_t left) {
            if (left == 0)
                endAt = clock.monotonicMs() - start;
        });
        c.setInterval(250);
        c.setDuration(1010); // not a multiple of the interval
        c.setEnabled(true);
        clock.advance(5000);
        QCOMPARE(endAt, std::int64_t(1010));
    }

    void countdownLastTickHandlerMayReenter()
    {
        // The end handler waits in a nested loop (a message box) while time goes on.
        FakeClock clock;
        CountdownTimer c(clock, clock);
        int zeros = 0, after = 0;
        connect(&c, &CountdownTimer::Tick, [&](std::int32_t left) {
            if (left == 0) {
                ++zeros;
                clock.advance(2000);
            } else if (zeros) {
                ++after;
            }
        });
        c.setInterval(250);
        c.setDuration(1000);
        c.setEnabled(true);
        clock.advance(3000);
        QCOMPARE(zeros, 1);
        QCOMPARE(after, 0);
    }

    void zeroDurationEndsAtOnce()
    {
        FakeClock clock;
        CountdownTimer c(clock, clock);
        std::vector<std::int32_t> ticks;
        connect(&c, &CountdownTimer::Tick, [&](std::int32_t left) { ticks.push_back(left); });
        c.setInterval(250);
        c.setDuration(0);
        c.setEnabled(true);
        clock.advance(1000);
        QCOMPARE(ticks, std::vector<std::int32_t>{0});
    }
};

QTEST_GUILESS_MAIN(TestTimers)
#include "test_timers.moc"
