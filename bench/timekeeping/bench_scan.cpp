// Time of one full scan of the clock tick with ten alarms and ten appointments
// in the table, none of them due (the common case), and with one due minute in
// which the scan finds only already-sounded positions.
#include "NullWindow.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/TimekeepingWindow.h"

#include "TestServices.h"
#include "datetime/SerialDate.h"
#include "events/stdBAlarmOrCal.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace {
double nsPerScan(platform::FakeClock &clock, ITimekeepingWindow &w, TimekeepingState &tk,
                 const CalendarDocument &calendar, int scans)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < scans; ++i) {
        clock.advance(1); // a new time for every scan, as the real tick has
        ScanEventTable(w, tk, calendar);
    }
    const auto t1 = std::chrono::steady_clock::now();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()) / scans;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestServices env(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 0)));
    // The regional settings are the system's, as in the program.
    env.services.regional = nullptr;
    env.install();
    platform::FakeClock &clock = env.clock;

    std::vector<EventRecord> rows{fFreshHeader(20)};
    for (int i = 0; i < 10; ++i)
        rows.push_back(EventRecord{"Alarm", fDateFromParts(1899, 12, 30, 6 + i, 15).days(), "alarm", -1,
                                   QString()});
    for (int i = 0; i < 10; ++i)
        rows.push_back(EventRecord{"Appointment", fDateFromParts(2026, 12, 13 + i, 10, 0).days(), "appt",
                                   -1, QString()});
    CalendarDocument calendar;
    TimekeepingState tk;
    calendar.setEvents(rows);
    NullWindow w;

    constexpr int kScans = 200000;
    nsPerScan(clock, w, tk, calendar, 10000); // warm up
    // What reading the local time costs by itself (the scan reads it once).
    const auto c0 = std::chrono::steady_clock::now();
    qint64 sink = 0;
    for (int i = 0; i < kScans; ++i) {
        clock.advance(1);
        sink += clock.nowLocal().time().msec();
    }
    const double clockOnly = double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now() - c0)
                                        .count())
        / kScans;
    const double idle = nsPerScan(clock, w, tk, calendar, kScans);
    // An alarm in the current minute that has sounded already.
    rows[2].DateTime = fDateFromParts(1899, 12, 30, 7, 30).days();
    calendar.setEvents(rows);
    tk.gbAlarmSounded[2] = true;
    const double dueMinute = nsPerScan(clock, w, tk, calendar, kScans);
    std::printf("reading the local time once (included below): %.0f ns%s\n", clockOnly,
                sink < 0 ? "!" : "");
    std::printf("scan of 20 events (10 alarms, 10 appointments), nothing due: %.0f ns\n", idle);
    std::printf("scan of 20 events, one alarm in its minute and already sounded: %.0f ns\n", dueMinute);
    return 0;
}
