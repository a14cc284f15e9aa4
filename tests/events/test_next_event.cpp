// What comes next in the event table, and the notification icon's tip made of
// it: daily alarms against dated appointments, disabled rows, the ten-of-a-kind
// limit, the turn of the day, and the countdown line.
#include "CalendarTestSupport.h"
#include "TestServices.h"
#include "datetime/SerialDate.h"
#include "events/NextEvent.h"

#include <QtTest>

namespace {

const QString kAlarm = QStringLiteral("Alarm");
const QString kAppt = QStringLiteral("Appointment");

// Alarms store only a time of day, as a fraction of 1440 minutes. For example, 9:30 gives 570 /
// 1440 ≈ 0.396.
double timeOfDay(int h, int m)
{
    return (h * 60.0 + m) / 1440.0;
}

// Appointments store a full serial date, where the whole part is the day and the fraction is the
// time.
double dated(int y, int mo, int d, int h, int m)
{
    return fDateFromParts(y, mo, d, h, m).days();
}

// 12 December 2026, 09:00 unless a row says otherwise.
const QDateTime kNow(QDate(2026, 12, 12), QTime(9, 0));

} // namespace

class TestNextEvent : public QObject {
    Q_OBJECT
private slots:
    // Rows are given without the header, and nextEvent() inserts one. An invalid "when" means
    // fNextEvent must return nothing.
    void nextEvent_data()
    {
        QTest::addColumn<std::vector<EventRecord>>("rows");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("when"); // invalid: nothing comes
        QTest::addColumn<QString>("message");

        const QDate today = kNow.date();
        QTest::newRow("empty table") << std::vector<EventRecord>{} << kNow << QDateTime() << QString();
        QTest::newRow("alarm later today")
            << std::vector<EventRecord>{makeEvent(kAlarm, timeOfDay(9, 30), "Tea")} << kNow
            << QDateTime(today, QTime(9, 30)) << "Tea";
        // An alarm whose time has passed today is next due at the same time tomorrow.
        QTest::newRow("alarm earlier today comes tomorrow")
            << std::vector<EventRecord>{makeEvent(kAlarm, timeOfDay(7, 30), "Wake up")} << kNow
            << QDateTime(today.addDays(1), QTime(7, 30)) << "Wake up";
        // An alarm equal to the current time counts as passed, so it rolls over to tomorrow.
        QTest::newRow("alarm due this very second has just sounded")
            << std::vector<EventRecord>{makeEvent(kAlarm, timeOfDay(9, 0), "Now")} << kNow
            << QDateTime(today.addDays(1), QTime(9, 0)) << "Now";
        // A fifth argument of 0 marks a row disabled. Both disabled rows are sooner than 10:00,
        // yet they are skipped.
        QTest::newRow("disabled rows are passed over")
            << std::vector<EventRecord>{makeEvent(kAlarm, timeOfDay(9, 5), "Off", 0),
                                        makeEvent(kAppt, dated(2026, 12, 12, 9, 6), "Off too", 0),
                                        makeEvent(kAlarm, timeOfDay(10, 0), "On")}
            << kNow << QDateTime(today, QTime(10, 0)) << "On";
        // The 08:00 alarm has passed, so it falls tomorrow at 08:00, and the 17:15 appointment
        // today comes sooner.
        QTest::newRow("appointment before tomorrow's alarm")
            << std::vector<EventRecord>{makeEvent(kAlarm, timeOfDay(8, 0), "Alarm"),
                                        makeEvent(kAppt, dated(2026, 12, 12, 17, 15), "Dentist")}
            << kNow << QDateTime(today, QTime(17, 15)) << "Dentist";
        QTest::newRow("past appointment never comes")
            << std::vector<EventRecord>{makeEvent(kAppt, dated(2026, 12, 11, 17, 15), "Gone")} << kNow
            << QDateTime() << QString();
        QTest::newRow("appointment next year")
            << std::vector<EventRecord>{makeEvent(kAppt, dated(2027, 1, 3, 8, 0), "New year")} << kNow
            << QDateTime(QDate(2027, 1, 3), QTime(8, 0)) << "New year";
        QTest::newRow("memos and other rows do not count")
            << std::vector<EventRecord>{makeEvent(QStringLiteral("Memo"), timeOfDay(9, 1), "Memo"),
                                        makeEvent(kAlarm, timeOfDay(11, 0), "Alarm")}
            << kNow << QDateTime(today, QTime(11, 0)) << "Alarm";
        QTest::newRow("tie goes to the first row")
            << std::vector<EventRecord>{makeEvent(kAlarm, timeOfDay(12, 0), "First"),
                                        makeEvent(kAlarm, timeOfDay(12, 0), "Second")}
            << kNow << QDateTime(today, QTime(12, 0)) << "First";
        // At 23:59:30 both alarms have passed, so they move to tomorrow, where 00:05 comes before
        // 23:00.
        QTest::newRow("just before midnight the early alarm is tomorrow")
            << std::vector<EventRecord>{makeEvent(kAlarm, timeOfDay(0, 5), "Late"),
                                        makeEvent(kAlarm, timeOfDay(23, 0), "Earlier today")}
            << QDateTime(today, QTime(23, 59, 30)) << QDateTime(today.addDays(1), QTime(0, 5)) << "Late";

        // The scan looks at ten alarms only; an eleventh is never due.
        std::vector<EventRecord> eleven;
        // The ten alarms that fill the limit are all disabled, so disabled rows still count toward
        // it. The enabled alarm at 9:10 is never reached, and the appointment tomorrow at 06:00
        // wins.
        for (int i = 0; i < 10; ++i)
            eleven.push_back(makeEvent(kAlarm, timeOfDay(20, i), QStringLiteral("A%1").arg(i + 1), 0));
        eleven.push_back(makeEvent(kAlarm, timeOfDay(9, 10), QStringLiteral("Eleventh")));
        eleven.push_back(makeEvent(kAppt, dated(2026, 12, 13, 6, 0), QStringLiteral("Appointment")));
        QTest::newRow("eleventh alarm is beyond the limit")
            << eleven << kNow << QDateTime(today.addDays(1), QTime(6, 0)) << "Appointment";
    }

    void nextEvent()
    {
        QFETCH(std::vector<EventRecord>, rows);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, when);
        QFETCH(QString, message);
        // Row 0 is the header.
        rows.insert(rows.begin(), makeHeader(int(rows.size())));
        const std::optional<NextEvent> next = fNextEvent(rows, now);
        QCOMPARE(next.has_value(), when.isValid());
        if (next) {
            QCOMPARE(next->when, when);
            QCOMPARE(next->message, message);
        }
    }

    // The regional format decides the date order, which appears only when the event falls on a day
    // other than now's date. Times always use two-digit 12-hour form with AM or PM.
    void tip_data()
    {
        QTest::addColumn<QString>("regional"); // us or uk
        QTest::addColumn<QDateTime>("when");   // invalid: nothing comes
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("tip");

        const QDate today = kNow.date();
        QTest::newRow("nothing to come") << "us" << QDateTime() << QString() << QString() << "Tollbrook";
        QTest::newRow("today, morning") << "us" << QDateTime(today, QTime(7, 30)) << "Wake up"
                                        << QString() << "Tollbrook\nNext: 07:30 AM Wake up";
        QTest::newRow("noon") << "us" << QDateTime(today, QTime(12, 5)) << "Lunch" << QString()
                              << "Tollbrook\nNext: 12:05 PM Lunch";
        QTest::newRow("tomorrow, US order")
            << "us" << QDateTime(today.addDays(1), QTime(0, 15)) << "Pills" << QString()
            << "Tollbrook\nNext: 12/13/2026 12:15 AM Pills";
        QTest::newRow("tomorrow, UK order")
            << "uk" << QDateTime(today.addDays(1), QTime(18, 0)) << "Train" << QString()
            << "Tollbrook\nNext: 13/12/2026 06:00 PM Train";
        QTest::newRow("countdown running") << "us" << QDateTime(today, QTime(9, 30)) << "Tea"
                                           << "00:04:12"
                                           << "Tollbrook\nNext: 09:30 AM Tea\nCountdown: 00:04:12 left";
        QTest::newRow("countdown alone") << "us" << QDateTime() << QString() << "01:00:00"
                                         << "Tollbrook\nCountdown: 01:00:00 left";
        // Only the message's first line is kept, with runs of blanks folded and the ends trimmed.
        QTest::newRow("first line of a message, blanks folded")
            << "us" << QDateTime(today, QTime(9, 30)) << "  Call   home\r\nsecond line" << QString()
            << "Tollbrook\nNext: 09:30 AM Call home";
        QTest::newRow("empty message") << "us" << QDateTime(today, QTime(9, 30)) << QString()
                                       << QString() << "Tollbrook\nNext: 09:30 AM";
        // "Next: 09:30 AM " is 15 characters. Adding 45 x's and "..." gives exactly 63.
        QTest::newRow("long message cut to the line's 63 characters")
            << "us" << QDateTime(today, QTime(9, 30)) << QString(80, QLatin1Char('x')) << QString()
            << "Tollbrook\nNext: 09:30 AM " + QString(60 - 15, QLatin1Char('x')) + "...";
    }

    void tip()
    {
        QFETCH(QString, regional);
        QFETCH(QDateTime, when);
        QFETCH(QString, message);
        QFETCH(QString, countdown);
        QFETCH(QString, tip);
        TestServices env;
        env.regional.format = regional == QLatin1String("uk") ? platform::FakeRegional::uk()
                                                              : platform::FakeRegional::us();
        std::optional<NextEvent> next;
        if (when.isValid())
            next = NextEvent{when, message, true};
        // kNow's date decides whether the date is shown. Today's events show only the time, and
        // tomorrow's also show the date.
        const QString text = fTrayTipText(next, kNow, countdown);
        QCOMPARE(text, tip);
        // Every line of the tip, not only the Next line, must fit in 63 characters.
        for (const QString &line : text.split(QLatin1Char('\n')))
            QVERIFY(line.size() <= 63);
    }
};

QTEST_GUILESS_MAIN(TestNextEvent)
#include "test_next_event.moc"
