// Thirty simulated days of clock ticks with ten alarms and ten appointments, in
// a zone with daylight saving, across the spring-forward and the fall-back
// night: every enabled alarm sounds once a day, every enabled appointment once,
// nothing else sounds.
//
// Ticks come every 300 ms from the minute before to the minute after each
// event's minute, and every 20 s elsewhere. The scan looks only at the current
// minute, the time of day being earlier than an event's, and the flags, so any
// step shorter than a minute visits every state it can reach; the 300 ms ticks
// where it matters keep the real tick's behaviour inside the due minutes.
#include "TimekeepingFixture.h"

#include <QtTest>
#include <map>
#include <set>

#include <cstdlib>
#include <ctime>

using Fx = TimekeepingFixture;

class TestSchedulerSoak : public QObject {
    Q_OBJECT
private slots:
    void thirtyDays_data()
    {
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<QDate>("changeDay");
        QTest::addColumn<bool>("springForward");
        QTest::newRow("autumn, clock falls back") << QDate(2026, 10, 10) << QDate(2026, 10, 25) << false;
        QTest::newRow("spring, clock springs forward")
            << QDate(2027, 3, 15) << QDate(2027, 3, 28) << true;
    }
    void thirtyDays()
    {
        QFETCH(QDate, firstDay);
        QFETCH(QDate, changeDay);
        QFETCH(bool, springForward);
        constexpr int kDays = 30;
        // The zone really changes its offset on that night.
        QVERIFY(QDateTime(changeDay, QTime(1, 0)).offsetFromUtc()
                != QDateTime(changeDay, QTime(4, 0)).offsetFromUtc());

        Fx fx(QDateTime(firstDay, QTime(0, 0, 0, 100)));
        struct Ev {
            bool alarm;
            QDate date;
            QTime time;
            bool on;
            QString chime;
        };
        std::vector<Ev> evs;
        // Alarms: one in the hour that repeats or is skipped, one at 12:00 AM,
        // one just after midnight, one just before it, one off.
        const QTime alarmTimes[10]
            = {QTime(0, 1),  QTime(2, 30),  QTime(0, 0),   QTime(7, 30),  QTime(8, 0),
               QTime(12, 0), QTime(13, 15), QTime(18, 59), QTime(23, 59), QTime(2, 5)};
        for (int i = 0; i < 10; ++i)
            evs.push_back({true, QDate(), alarmTimes[i], i != 4,
                           fx.chime(QStringLiteral("alarm%1.mid").arg(i + 1))});
        // Appointments: one in the changing hour, one in the past, one off.
        const std::pair<int, QTime> appts[10]
            = {{0, QTime(9, 0)},   {1, QTime(0, 1)},
               {3, QTime(23, 59)}, {int(firstDay.daysTo(changeDay)), QTime(2, 30)},
               {-2, QTime(10, 0)}, {12, QTime(12, 0)},
               {17, QTime(7, 30)}, {20, QTime(18, 0)},
               {25, QTime(6, 15)}, {29, QTime(23, 0)}};
        for (int i = 0; i < 10; ++i)
            evs.push_back({false, firstDay.addDays(appts[i].first), appts[i].second, i != 7,
                           fx.chime(QStringLiteral("appt%1.wav").arg(i + 1))});
        std::vector<EventRecord> rows;
        for (const Ev &e : evs)
            rows.push_back(e.alarm
                               ? Fx::alarm(e.time.hour(), e.time.minute(), "a", e.chime, e.on)
                               : Fx::appt(e.date, e.time.hour(), e.time.minute(), "p", e.chime, e.on));
        fx.setTable(rows);

        std::set<int> busyMinutes; // minutes of the day with 300 ms ticks
        for (const Ev &e : evs)
            for (int d = -1; d <= 1; ++d)
                busyMinutes.insert((e.time.hour() * 60 + e.time.minute() + d + 1440) % 1440);

        // Each sounding: which chime, at what local time.
        std::map<QString, std::vector<QDateTime>> sounded;
        size_t seen = 0;
        const QDateTime end(firstDay.addDays(kDays), QTime(0, 0));
        while (fx.env.clock.nowLocal() < end) {
            const QTime t = fx.env.clock.nowLocal().time();
            fx.env.clock.advance(busyMinutes.count(t.hour() * 60 + t.minute()) ? 300 : 20000);
            if (fx.env.clock.nowLocal() >= end)
                break;
            fx.scan();
            for (; seen < fx.sound.commands.size(); ++seen)
                if (fx.sound.commands[seen].startsWith("Play "))
                    sounded[fx.sound.commands[seen].mid(5)].push_back(fx.env.clock.nowLocal());
        }

        QCOMPARE(fx.env.desktop.beeps, 0);
        QVERIFY(fx.env.msgbox.shown.empty());
        for (const Ev &e : evs) {
            const auto &when = sounded[e.chime];
            const bool inChangedHour = e.time.hour() == 2;
            int expected = 0;
            if (e.alarm && e.on)
                expected = (springForward && inChangedHour) ? kDays - 1
                                                            : kDays; // the skipped hour has no 2:30
            else if (!e.alarm && e.on && e.date >= firstDay
                     && !(springForward && inChangedHour && e.date == changeDay))
                expected = 1;
            QVERIFY2(int(when.size()) == expected,
                     qPrintable(QStringLiteral("%1: sounded %2 times, expected %3")
                                    .arg(e.chime)
                                    .arg(when.size())
                                    .arg(expected)));
            std::set<QDate> days;
            for (const QDateTime &w : when) {
                QCOMPARE(w.time().hour(), e.time.hour());
                QCOMPARE(w.time().minute(), e.time.minute());
                QVERIFY2(w.time().second() == 0, "sounds in the first tick of its minute");
                QVERIFY(days.insert(w.date()).second); // at most once a day
                if (!e.alarm)
                    QCOMPARE(w.date(), e.date);
            }
        }
    }
};

int main(int argc, char *argv[])
{
    // The zone must be set before anything asks Qt for local time.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    TestSchedulerSoak t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_scheduler_soak.moc"
