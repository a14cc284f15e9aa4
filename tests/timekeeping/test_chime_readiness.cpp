// The sound device is loaded only while a chime may come within two minutes
// (an enabled alarm or appointment falling due, a countdown running out) and
// given back once the chime has ended and nothing is near; on the fake clock.
#include "timekeeping/ChimeReadiness.h"
#include "timekeeping/Countdown.h"
#include "TimekeepingFixture.h"

#include "datetime/stdBDateOps.h"
#include "platform/Timers.h"

#include <QtTest>

using Fx = TimekeepingFixture;

namespace {
// One clock tick as the main window runs it: the scan, then the review.
void tick(Fx &fx)
{
    fx.scan();
    fx.readiness.Review();
}
} // namespace

class TestChimeReadiness : public QObject {
    Q_OBJECT
private slots:
    void possibleSoon_data()
    {
        QTest::addColumn<std::vector<EventRecord>>("rows");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("soon");
        const QDate today(2026, 12, 12);
        const auto at = [&](int h, int m, int s, int days = 0) {
            return QDateTime(today.addDays(days), QTime(h, m, s));
        };
        const EventRecord nine = Fx::alarm(9, 0, "nine");
        QTest::newRow("nothing in the table") << std::vector<EventRecord>{} << at(8, 59, 0) << false;
        QTest::newRow("alarm in 119 s") << std::vector{nine} << at(8, 58, 1) << true;
        QTest::newRow("alarm in 120 s") << std::vector{nine} << at(8, 58, 0) << true;
        QTest::newRow("alarm in 121 s") << std::vector{nine} << at(8, 57, 59) << false;
        QTest::newRow("alarm hours away") << std::vector{nine} << at(3, 0, 0) << false;
        QTest::newRow("disabled alarm in 60 s")
            << std::vector{Fx::alarm(9, 0, "off", {}, false)} << at(8, 59, 0) << false;
        QTest::newRow("alarm due this minute, not yet sounded")
            << std::vector{nine} << at(9, 0, 20) << true;
        QTest::newRow("alarm a minute past") << std::vector{nine} << at(9, 1, 5) << false;
        QTest::newRow("midnight wrap: alarm at 12:01 AM, 90 s before")
            << std::vector{Fx::alarm(0, 1, "late")} << at(23, 59, 30) << true;
        QTest::newRow("midnight wrap: alarm at 12:00 AM, 30 s before")
            << std::vector{Fx::alarm(0, 0, "midnight")} << at(23, 59, 30) << true;
        QTest::newRow("appointment in 60 s")
            << std::vector{Fx::appt(today, 9, 0, "meet")} << at(8, 59, 0) << true;
        QTest::newRow("appointment due this minute")
            << std::vector{Fx::appt(today, 9, 0, "meet")} << at(9, 0, 30) << true;
        QTest::newRow("appointment at this time tomorrow")
            << std::vector{Fx::appt(today.addDays(1), 9, 0, "meet")} << at(8, 59, 0) << false;
        QTest::newRow("appointment at this time yesterday")
            << std::vector{Fx::appt(today.addDays(-1), 9, 0, "meet")} << at(9, 0, 10) << false;
        QTest::newRow("appointment on New Year's Day, 60 s before midnight")
            << std::vector{Fx::appt(QDate(2027, 1, 1), 0, 0, "new year")}
            << QDateTime(QDate(2026, 12, 31), QTime(23, 59)) << true;
        QTest::newRow("disabled appointment in 60 s")
            << std::vector{Fx::appt(today, 9, 0, "meet", {}, false)} << at(8, 59, 0) << false;
        // The scan looks at the first ten alarms only.
        std::vector<EventRecord> eleven(10, Fx::alarm(3, 0, "early"));
        eleven.push_back(nine);
        QTest::newRow("eleventh alarm in 60 s (never scanned)") << eleven << at(8, 59, 0) << false;
    }
    void possibleSoon()
    {
        QFETCH(std::vector<EventRecord>, rows);
        QFETCH(QDateTime, now);
        QFETCH(bool, soon);
        Fx fx(now);
        fx.setTable(rows);
        QCOMPARE(fEventChimeSoon(fx.calendar.gtEvents(), fx.tk, fx.env.clock.nowLocal()), soon);
        fx.readiness.Review();
        QCOMPARE(fx.sound.isPrepared(), soon);
    }

    // An alarm sounds, its chime ends, and the device goes back; nothing else
    // loads it all day.
    void alarmLoadsAheadAndReleasesAfterItsChime()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 0)));
        const QString chime = fx.chime("AlmPiano.Mid");
        fx.setTable({Fx::alarm(7, 30, "wake up", chime)});
        std::int64_t loadedAt = -1;
        for (int s = 0; s < 30 * 60 - 1; ++s) { // to 07:29:59
            fx.env.clock.advance(1000);
            tick(fx);
            if (fx.sound.isPrepared() && loadedAt < 0)
                loadedAt = fx.env.clock.nowLocal().time().msecsSinceStartOfDay() / 1000;
        }
        QCOMPARE(loadedAt, qint64(7 * 3600 + 28 * 60)); // two minutes ahead
        QCOMPARE(fx.sound.prepares, 1);
        QVERIFY(fx.sound.playing.isEmpty());
        fx.env.clock.advance(1000); // 07:30:00
        tick(fx);
        QCOMPARE(fx.plays(), QStringList{chime});
        QCOMPARE(fx.sound.prepares, 1); // the chime found everything loaded
        for (int s = 0; s < 5; ++s) {   // the chime sounds on
            fx.env.clock.advance(1000);
            tick(fx);
            QVERIFY(fx.sound.isPrepared());
        }
        fx.sound.playing.clear(); // the chime has ended
        fx.env.clock.advance(1000);
        tick(fx);
        QVERIFY(!fx.sound.isPrepared());
        QCOMPARE(fx.sound.releases, 1);
        // The rest of the day until the two minutes before tomorrow's alarm.
        const QDateTime tomorrow(QDate(2026, 12, 13), QTime(7, 27, 59));
        while (fx.env.clock.nowLocal() < tomorrow) {
            fx.env.clock.advance(1000);
            tick(fx);
            if (fx.sound.isPrepared())
                QFAIL(qPrintable("loaded at " + fx.env.clock.nowLocal().toString(Qt::ISODate)));
        }
        fx.env.clock.advance(1000);
        tick(fx);
        QVERIFY(fx.sound.isPrepared());
    }

    // A chime started with nothing loaded (an alarm due in the first tick after
    // start-up, an editor's test play) loads on the way and goes back at its end.
    void chimeWithNothingLoadedGoesBackAtItsEnd()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 20)));
        const QString chime = fx.chime("AlmPicol.mid");
        fx.setTable({Fx::alarm(7, 30, "wake up", chime)});
        QVERIFY(!fx.sound.isPrepared());
        tick(fx);
        QCOMPARE(fx.plays(), QStringList{chime});
        QCOMPARE(fx.sound.prepares, 1);
        fx.env.clock.advance(1000);
        tick(fx);
        QVERIFY(fx.sound.isPrepared()); // still sounding
        fx.sound.playing.clear();
        fx.env.clock.advance(1000);
        tick(fx);
        QVERIFY(!fx.sound.isPrepared());
    }

    void countdown_data()
    {
        QTest::addColumn<QString>("toCount");
        QTest::addColumn<int>("secondsUntilLoaded");
        QTest::newRow("one second: loaded at Start") << "00:00:01" << 0;
        QTest::newRow("two minutes: loaded at Start") << "00:02:00" << 0;
        QTest::newRow("ten minutes: loaded two minutes before the end") << "00:10:00" << 8 * 60;
    }
    void countdown()
    {
        QFETCH(QString, toCount);
        QFETCH(int, secondsUntilLoaded);
        Fx fx;
        const QString chime = fx.chime("AlmBassX.Mid");
        fx.setTable({Fx::alarm(3, 0, "first", chime, false)});
        platform::CountdownTimer timer(fx.env.clock, fx.env.clock);
        timer.setInterval(250);
        Countdown countdown(fx.window, timer, fx.tk, fx.calendar, fx.readiness);
        QObject::connect(&timer, &platform::CountdownTimer::Tick,
                         [&](std::int32_t left) { countdown.CtDnARH_Tick(left); });
        countdown.setTimeToCount(fHMSToMs(toCount));
        countdown.cmdStartCtDn_Click();
        int s = 0;
        for (; !fx.sound.isPrepared() && s < 3600; ++s) {
            fx.env.clock.advance(1000);
            tick(fx);
        }
        QCOMPARE(s, secondsUntilLoaded);
        QVERIFY(fx.plays().isEmpty());
        fx.env.clock.advance(fHMSToMs(toCount) - 1000 * s);
        QCOMPARE(countdown.state(), CountdownState::Finished);
        QCOMPARE(fx.plays(), QStringList{chime});
        QCOMPARE(fx.sound.prepares, 1);
        fx.sound.playing.clear();
        fx.env.clock.advance(1000);
        tick(fx);
        QVERIFY(!fx.sound.isPrepared());
    }

    // An editor with "Test Play" chosen holds the device; a test play started
    // meanwhile keeps it to the end of its chime.
    void testPlayChosenHoldsTheDevice()
    {
        Fx fx;
        const QString chime = fx.chime("AlmPicol.mid");
        fx.readiness.setTestPlayChosen(true);
        fx.readiness.Review();
        QVERIFY(fx.sound.isPrepared());
        StartChime(fx.tk, chime);
        fx.readiness.setTestPlayChosen(false); // the editor closes
        fx.readiness.Review();
        QVERIFY(fx.sound.isPrepared());
        fx.sound.playing.clear();
        tick(fx);
        QVERIFY(!fx.sound.isPrepared());
        QCOMPARE(fx.sound.prepares, 1);
    }

    // A paused or cleared countdown no longer holds the device.
    void pausedCountdownReleases()
    {
        Fx fx;
        platform::CountdownTimer timer(fx.env.clock, fx.env.clock);
        Countdown countdown(fx.window, timer, fx.tk, fx.calendar, fx.readiness);
        countdown.setTimeToCount(fHMSToMs("00:01:00"));
        countdown.cmdStartCtDn_Click();
        QVERIFY(fx.sound.isPrepared());
        fx.env.clock.advance(10000);
        countdown.cmdPauseCtDn_Click();
        QVERIFY(!fx.sound.isPrepared());
        countdown.cmdStartCtDn_Click(); // continue: 50 s left
        QVERIFY(fx.sound.isPrepared());
        countdown.cmdQuitCtDn_Click();
        QVERIFY(!fx.sound.isPrepared());
    }
};

QTEST_GUILESS_MAIN(TestChimeReadiness)
#include "test_chime_readiness.moc"
