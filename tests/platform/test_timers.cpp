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
#include <cerrno>
#include <unistd.h>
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

    // The wall-clock timer on the fake clock: it comes when the wall clock
    // reaches its moment, whatever happened to the monotonic count, and at once
    // as a clock change when the wall clock is set or the machine resumes
    // before the moment; either way only once.
    void wallClockTimerOnTheFakeClock_data()
    {
        QTest::addColumn<qint64>("armInMs");     // the moment, from the arming
        QTest::addColumn<QString>("meanwhile");  // at 1 s after arming: set, suspend or nothing
        QTest::addColumn<qint64>("amountMs");    // clock set by, or suspended for
        QTest::addColumn<int>("wake");           // 0 Due, 1 ClockChanged
        QTest::addColumn<qint64>("cameAfterMs"); // monotonic ms from the arming
        QTest::newRow("due") << qint64(60000) << QString() << qint64(0) << 0 << qint64(60000);
        QTest::newRow("moment already past")
            << qint64(-5000) << QString() << qint64(0) << 0 << qint64(0);
        QTest::newRow("clock set forward past it")
            << qint64(60000) << QStringLiteral("set") << qint64(3600 * 1000) << 1 << qint64(1000);
        QTest::newRow("clock set back")
            << qint64(60000) << QStringLiteral("set") << qint64(-3600 * 1000) << 1 << qint64(1000);
        QTest::newRow("clock set to the same time")
            << qint64(60000) << QStringLiteral("set") << qint64(0) << 1 << qint64(1000);
        QTest::newRow("suspend across the moment")
            << qint64(60000) << QStringLiteral("suspend") << qint64(5 * 60 * 1000) << 1
            << qint64(1000 + 5 * 60 * 1000);
        QTest::newRow("suspend short of the moment")
            << qint64(60000) << QStringLiteral("suspend") << qint64(10 * 1000) << 1
            << qint64(1000 + 10 * 1000);
    }
    void wallClockTimerOnTheFakeClock()
    {
        QFETCH(qint64, armInMs);
        QFETCH(QString, meanwhile);
        QFETCH(qint64, amountMs);
        QFETCH(int, wake);
        QFETCH(qint64, cameAfterMs);
        FakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(7, 29, 0)));
        auto t = static_cast<ITimerSource &>(clock).createWallClockTimer();
        std::vector<std::pair<IWallClockTimer::Wake, std::int64_t>> came; // and monotonic ms
        t->setCallback([&](IWallClockTimer::Wake w) { came.emplace_back(w, clock.monotonicMs()); });
        const std::int64_t mono0 = clock.monotonicMs();
        t->startAt(clock.epochMs() + armInMs);
        QVERIFY(t->isActive());
        clock.advance(armInMs < 0 ? 0 : 1000);
        if (meanwhile == QLatin1String("set"))
            clock.setWallClock(clock.nowLocal().addMSecs(amountMs));
        else if (meanwhile == QLatin1String("suspend"))
            clock.suspend(amountMs);
        clock.advance(2 * 60 * 1000);
        QCOMPARE(int(came.size()), 1);
        QCOMPARE(int(came[0].first), wake);
        QCOMPARE(came[0].second - mono0, cameAfterMs);
        QVERIFY(!t->isActive());
        // Stopped, it does not come; armed again, it comes again.
        t->startAt(clock.epochMs() + 1000);
        t->stop();
        clock.advance(5000);
        QCOMPARE(int(came.size()), 1);
        QCOMPARE(clock.activeTimers(), 0);
    }

    // The real wall-clock timer as the fake one: it comes at its wall-clock
    // moment (never before it), once; and after a clock change (the fake's
    // wall clock set to the time it shows; on the real timer a read of the
    // kernel's timer made to report the change, as no test may set the
    // machine's clock), the owner's new arming comes at its moment.
    void wallClockTimerComesAtItsMoment_data() { sources_data(); }
    void wallClockTimerComesAtItsMoment()
    {
        QFETCH(bool, real);
        Source src;
        src.real = real;
        int reads = 0;
        bool reportChange = false;
        std::unique_ptr<IWallClockTimer> t;
        if (real) {
            t = QtTimerSource::createKernelWallClockTimer(
                [&](int fd, std::uint64_t &expirations, int &error) -> long {
                    ++reads;
                    const long n = long(::read(fd, &expirations, sizeof expirations));
                    error = n < 0 ? errno : 0;
                    if (reportChange) {
                        reportChange = false;
                        error = ECANCELED;
                        return -1;
                    }
                    return n;
                });
            if (!t)
                QSKIP("no kernel wall-clock timer on this system");
        } else {
            t = static_cast<ITimerSource &>(src.fake).createWallClockTimer();
        }
        std::vector<IWallClockTimer::Wake> wakes;
        std::vector<std::int64_t> lateMs; // wall ms after the moment armed for
        std::int64_t at = 0;
        const auto arm = [&](std::int64_t ms) {
            at = src.clock().epochMs() + ms;
            t->startAt(at);
        };
        t->setCallback([&](IWallClockTimer::Wake w) {
            wakes.push_back(w);
            lateMs.push_back(src.clock().epochMs() - at);
            if (w == IWallClockTimer::Wake::ClockChanged)
                arm(300); // the owner works the moment out again
        });

        arm(300);
        src.run(800);
        QCOMPARE(wakes, std::vector<IWallClockTimer::Wake>{IWallClockTimer::Wake::Due});
        QVERIFY2(lateMs[0] >= 0, qPrintable(QString::number(lateMs[0])));

        wakes.clear();
        lateMs.clear();
        arm(60 * 1000);
        if (real) {
            // The next read of the kernel's timer reports a clock change.
            reportChange = true;
            t->startAt(src.clock().epochMs() + 100);
        }
        src.run(real ? 200 : 100);
        if (!real)
            src.fake.setWallClock(src.fake.nowLocal());
        src.run(800);
        QCOMPARE(wakes,
                 (std::vector<IWallClockTimer::Wake>{IWallClockTimer::Wake::ClockChanged,
                                                     IWallClockTimer::Wake::Due}));
        QVERIFY2(lateMs[1] >= 0, qPrintable(QString::number(lateMs[1])));
        QVERIFY(!t->isActive());
        if (real)
            QCOMPARE(reads, 3);
    }

    // The moment of the next tick, in each cadence, from wall times around
    // whole seconds and minutes (10:00:00 is 1796119200000 ms since 1970 in
    // UTC; the offset is 5 ms).
    void nextTickMoment_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<bool>("minute");
        QTest::addColumn<qint64>("also"); // -1: none
        QTest::addColumn<qint64>("next");
        const qint64 ten = 1796119200000;
        QTest::newRow("second, mid-second") << ten + 437 << false << qint64(-1) << ten + 1005;
        QTest::newRow("second, on the second") << ten << false << qint64(-1) << ten + 1005;
        QTest::newRow("second, before the offset") << ten + 2 << false << qint64(-1) << ten + 1005;
        QTest::newRow("second, wake-up ignored") << ten + 2 << false << ten + 500 << ten + 1005;
        QTest::newRow("minute, mid-minute") << ten + 25300 << true << qint64(-1) << ten + 60005;
        QTest::newRow("minute, on the minute") << ten << true << qint64(-1) << ten + 60005;
        QTest::newRow("minute, just before") << ten + 59999 << true << qint64(-1) << ten + 60005;
        QTest::newRow("minute, wake-up within it") << ten + 300 << true << ten + 20000 << ten + 20005;
        QTest::newRow("minute, wake-up after it") << ten + 300 << true << ten + 90000 << ten + 60005;
        QTest::newRow("minute, wake-up passed") << ten + 30000 << true << ten + 20000 << ten + 60005;
        QTest::newRow("minute, wake-up at the minute")
            << ten + 300 << true << ten + 60000 << ten + 60005;
        QTest::newRow("minute, before 1970") << qint64(-30000) << true << qint64(-1) << qint64(5);
    }
    void nextTickMoment()
    {
        QFETCH(qint64, from);
        QFETCH(bool, minute);
        QFETCH(qint64, also);
        QFETCH(qint64, next);
        QCOMPARE(QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch(),
                 qint64(1796119200000));
        QCOMPARE(
            WallSecondTimer::nextMoment(from,
                                        minute ? WallSecondTimer::Cadence::EveryMinute
                                               : WallSecondTimer::Cadence::EverySecond,
                                        5, also < 0 ? std::nullopt : std::optional<std::int64_t>(also)),
            next);
    }

    // The tick in the minute cadence: one just after each whole minute, one
    // at a wake-up moment within the minute, one at once on a clock change or
    // a resume; back in the second cadence, one each second again.
    void wallTickInTheMinuteCadence()
    {
        FakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(7, 28, 40, 300)));
        WallSecondTimer t(clock, clock);
        std::vector<QTime> at;
        connect(&t, &WallSecondTimer::Timer, [&] { at.push_back(clock.nowLocal().time()); });
        t.setEnabled(true);
        clock.advance(0);
        t.setCadence(WallSecondTimer::Cadence::EveryMinute);
        clock.advance(2 * 60 * 1000); // to 07:30:40.300
        QCOMPARE(at,
                 (std::vector<QTime>{QTime(7, 28, 40, 300), QTime(7, 29, 0, 5), QTime(7, 30, 0, 5)}));
        QCOMPARE(t.nextAt(),
                 std::optional<std::int64_t>(
                     QDateTime(QDate(2026, 12, 12), QTime(7, 31, 0, 5)).toMSecsSinceEpoch()));

        at.clear();
        t.setWakeAlso(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 50)).toMSecsSinceEpoch());
        clock.advance(30 * 1000); // to 07:31:10.300
        QCOMPARE(at, (std::vector<QTime>{QTime(7, 30, 50, 5), QTime(7, 31, 0, 5)}));

        at.clear();
        clock.setWallClock(QDateTime(QDate(2026, 12, 12), QTime(7, 5, 30)));
        clock.advance(0);
        clock.suspend(90 * 1000); // asleep at 07:06, wakes at 07:07:00
        clock.advance(61 * 1000);
        QCOMPARE(at, (std::vector<QTime>{QTime(7, 5, 30), QTime(7, 7, 0), QTime(7, 8, 0, 5)}));

        at.clear();
        t.setCadence(WallSecondTimer::Cadence::EverySecond);
        clock.advance(3100); // from 07:08:01
        QCOMPARE(at, (std::vector<QTime>{QTime(7, 8, 2, 5), QTime(7, 8, 3, 5), QTime(7, 8, 4, 5)}));
        QCOMPARE(clock.activeTimers(), 1);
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
