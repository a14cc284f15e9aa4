// The timer component under the fake clock: periodic ticks, the countdown's exact
// pause/continue, a single final Tick with 0, nothing while disabled. And the
// fake against the real Qt timers: ticks go on while a handler waits in a modal
// box, and a raw timer is not delivered again while its own callback runs. The
// clock tick on the wall clock's seconds: one just after each whole second, a
// wall clock set forward or back seen within a second, and on the real timers
// too never a second tick before the second has turned.
#include "platform/FakeClock.h"
#include "platform/Timers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// One clock and timer source, fake or real, and a "modal box" on it: on the
// fake, time moves on inside the call; on the real one, a real QMessageBox runs
// its event loop until a single-shot timer closes it.
struct Source {
    bool real = false;
    FakeClock fake;
    SystemClock system;
    QtTimerSource qt;

    ITimerSource &timers() { return real ? static_cast<ITimerSource &>(qt) : fake; }
    const IClock &clock() const { return real ? static_cast<const IClock &>(system) : fake; }

    void modalBox(int ms)
    {
        if (!real) {
            fake.advance(ms);
            return;
        }
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tollbrook 2000"),
                        QStringLiteral("box"));
        QPointer<QMessageBox> guard(&box);
        QTimer::singleShot(ms, &box, [guard] {
            if (guard)
                guard->done(0);
        });
        box.exec();
    }
    // Lets time pass at the top level (no box open).
    void run(int ms)
    {
        if (!real) {
            fake.advance(ms);
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

} // namespace

class TestTimers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The first box of a run loads fonts and styles for a good while, in
        // which no event loop runs; get that done before anything is timed.
        QMessageBox warmUp(QMessageBox::Information, QStringLiteral("Tollbrook 2000"),
                           QStringLiteral("warm-up"));
        warmUp.show();
        QCoreApplication::processEvents();
    }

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

    void sources_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("fake clock") << false;
        QTest::newRow("real Qt timers") << true;
    }

    // The raw timer, as Qt delivers it: not again while its callback waits in a
    // box, but at once when started anew inside the callback.
    void rawTimerIsNotReenteredUnlessStartedAnew_data() { sources_data(); }
    void rawTimerIsNotReenteredUnlessStartedAnew()
    {
        QFETCH(bool, real);
        Source src;
        src.real = real;
        auto raw = src.timers().createRawTimer();
        int calls = 0, nested = 0, depth = 0;
        raw->setCallback([&] {
            ++calls;
            if (depth > 0)
                ++nested;
            if (calls == 1) {
                ++depth;
                src.modalBox(200); // ten intervals
                --depth;
            } else {
                raw->stop();
            }
        });
        raw->start(20, false);
        src.run(1000);
        QCOMPARE(nested, 0);
        QCOMPARE(calls, 2); // once more after the box, then stopped

        // Started anew inside its callback: it fires inside the box.
        calls = nested = 0;
        raw->setCallback([&] {
            ++calls;
            if (depth > 0) {
                ++nested;
                return;
            }
            raw->start(20, true);
            ++depth;
            src.modalBox(200);
            --depth;
            raw->stop();
        });
        raw->start(20, true);
        src.run(1000);
        QCOMPARE(calls, 2);
        QCOMPARE(nested, 1);
    }

    // The periodic timer and the countdown keep ticking while a handler waits in
    // a modal box, on the fake as on the real timers.
    void ticksComeWhileAHandlerWaitsInABox_data() { sources_data(); }
    void ticksComeWhileAHandlerWaitsInABox()
    {
        QFETCH(bool, real);
        Source src;
        src.real = real;
        PeriodicTimer t(src.timers(), src.clock());
        int ticks = 0, inBox = 0, depth = 0;
        connect(&t, &PeriodicTimer::Timer, [&] {
            ++ticks;
            if (depth > 0) {
                ++inBox;
                return;
            }
            if (ticks == 1) {
                ++depth;
                src.modalBox(300);
                --depth;
            }
        });
        t.setInterval(20);
        t.setEnabled(true);
        src.run(1000);
        t.setEnabled(false);
        const int afterStop = ticks;
        src.run(100);
        QCOMPARE(ticks, afterStop); // none while disabled
        // 15 intervals in the box; a busy machine may delay the real ones.
        QVERIFY2(real ? inBox >= 3 : inBox == 15, qPrintable(QString::number(inBox)));

        CountdownTimer c(src.timers(), src.clock());
        std::vector<std::int32_t> left;
        int boxes = 0;
        connect(&c, &CountdownTimer::Tick, [&](std::int32_t ms) {
            left.push_back(ms);
            if (boxes++ == 0)
                src.modalBox(400); // past the end
        });
        c.setInterval(20);
        c.setDuration(200);
        c.setEnabled(true);
        src.run(1000);
        QVERIFY2(left.size() >= 5, qPrintable(QString::number(left.size())));
        QCOMPARE(std::count(left.begin(), left.end(), 0), 1);
        QCOMPARE(left.back(), 0); // the end came inside the box, and nothing after it
        QVERIFY(!c.enabled());
    }

    // The wall-second tick: one at once, then one `offset` ms past each whole
    // second, from any start within a second and across midnight.
    void wallSecondTickAtEachWholeSecond_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("ticks"); // in the 60 s after enabling
        QTest::newRow("on the second") << QTime(9, 0, 0, 0) << 60;
        QTest::newRow("mid-second") << QTime(9, 0, 0, 437) << 61;
        QTest::newRow("just before the second") << QTime(9, 0, 0, 999) << 61;
        QTest::newRow("just after the second, before the offset") << QTime(9, 0, 0, 2) << 60;
        QTest::newRow("across midnight") << QTime(23, 59, 30, 500) << 61;
    }
    void wallSecondTickAtEachWholeSecond()
    {
        QFETCH(QTime, start);
        QFETCH(int, ticks);
        FakeClock clock(QDateTime(QDate(2026, 12, 12), start));
        WallSecondTimer t(clock, clock);
        std::vector<std::int64_t> at; // wall ms of each tick
        connect(&t, &WallSecondTimer::Timer, [&] { at.push_back(clock.epochMs()); });
        const std::int64_t t0 = clock.epochMs();
        clock.advance(5000);
        QVERIFY(at.empty()); // nothing while disabled
        t.setEnabled(true);
        clock.advance(60 * 1000);
        QCOMPARE(int(at.size()), ticks);
        QCOMPARE(at.front(), t0 + 5000);
        for (size_t i = 1; i < at.size(); ++i) {
            QCOMPARE(at[i] % 1000, std::int64_t(WallSecondTimer::kDefaultOffsetMs));
            QCOMPARE(at[i] / 1000, at[i - 1] / 1000 + 1);
        }
        t.setEnabled(false);
        clock.advance(5000);
        QCOMPARE(int(at.size()), ticks);
        QCOMPARE(clock.activeTimers(), 0); // asleep while disabled
    }

    // A wall clock set forward or back (by the user, a time server, or the time
    // slept through a suspend) is seen by a tick within a second plus the
    // offset, and the tick after it is on the new second again.
    void wallSecondTickFollowsAClockChange_data()
    {
        QTest::addColumn<qint64>("jumpMs");
        QTest::newRow("forward an hour") << qint64(3600 * 1000);
        QTest::newRow("back an hour") << qint64(-3600 * 1000);
        QTest::newRow("back half a second") << qint64(-500);
        QTest::newRow("forward 0.9 s") << qint64(900);
        QTest::newRow("back to the day before") << qint64(-86400 * 1000 + 250);
    }
    void wallSecondTickFollowsAClockChange()
    {
        QFETCH(qint64, jumpMs);
        FakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0, 0)));
        WallSecondTimer t(clock, clock);
        std::vector<std::int64_t> at;
        connect(&t, &WallSecondTimer::Timer, [&] { at.push_back(clock.epochMs()); });
        t.setEnabled(true);
        clock.advance(10 * 1000 + 300); // last tick at 10:00:10.005
        const size_t before = at.size();
        clock.setWallClock(clock.nowLocal().addMSecs(jumpMs));
        clock.advance(1000 + WallSecondTimer::kDefaultOffsetMs);
        // The last tick lies in the current wall second: the display is right.
        QCOMPARE(at.back() / 1000, clock.epochMs() / 1000);
        // From the next tick on, ticks are on the offset again, one a second.
        clock.advance(3000);
        QVERIFY(at.size() >= before + 3);
        for (size_t i = at.size() - 2; i < at.size(); ++i) {
            QCOMPARE(at[i] % 1000, std::int64_t(WallSecondTimer::kDefaultOffsetMs));
            QCOMPARE(at[i] / 1000, at[i - 1] / 1000 + 1);
        }
    }

    // On the real timers as on the fake: each tick comes in a later wall second
    // than the one before (a timer that came before the second turned waits for
    // it rather than ticking twice in one second), and ticks go on while a
    // handler waits in a modal box.
    void wallSecondTickLandsAfterTheSecondTurns_data() { sources_data(); }
    void wallSecondTickLandsAfterTheSecondTurns()
    {
        QFETCH(bool, real);
        Source src;
        src.real = real;
        WallSecondTimer t(src.timers(), src.clock());
        std::vector<std::int64_t> at;
        int inBox = 0, depth = 0;
        connect(&t, &WallSecondTimer::Timer, [&] {
            at.push_back(src.clock().epochMs());
            if (depth > 0) {
                ++inBox;
                return;
            }
            if (at.size() == 2) {
                ++depth;
                src.modalBox(1500);
                --depth;
            }
        });
        // Start just after the offset, so the first arming ends just past a
        // second: the case where a real timer could come a little early.
        const std::int64_t now = src.clock().epochMs();
        src.run(WallSecondTimer::delayToNextSecond(now, WallSecondTimer::kDefaultOffsetMs + 2));
        t.setEnabled(true);
        src.run(4000);
        t.setEnabled(false);
        QVERIFY2(at.size() >= 3, qPrintable(QString::number(at.size())));
        for (size_t i = 1; i < at.size(); ++i)
            QVERIFY2(
                at[i] / 1000 > at[i - 1] / 1000,
                qPrintable(QStringLiteral("tick %1 at %2 after %3").arg(i).arg(at[i]).arg(at[i - 1])));
        QVERIFY2(inBox >= 1, qPrintable(QString::number(inBox)));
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

QTEST_MAIN(TestTimers)
#include "test_timers.moc"
