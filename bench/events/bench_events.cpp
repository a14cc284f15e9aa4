// Read and write of calendars of 21 rows (a full editor load) and 10 000 rows:
// in memory (bytes <-> table) and through a file (the save with its temporary
// file and rename, and a whole-file read). Prints microseconds per operation.
// Then the worst file a user could pick: 1 GB of zeros (a sparse file) under a
// header announcing 2 147 483 647 events, read through the Open path: time and
// the growth of the process's peak memory.
#include "events/CalendarCodec.h"
#include "events/CalendarWindow.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Clock.h"
#include "platform/Fakes.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Builds events+1 rows: a header whose Message holds the event count as text, then events
// alternating by parity. For i=3 the row is an Alarm at 3/1440 of a day, with the non-ASCII
// message, Enabled -1 and no chime. For i=14 it is an Appointment at 46002.0.
std::vector<EventRecord> table(int events)
{
    std::vector<EventRecord> rows;
    EventRecord h;
    h.Kind = kHeaderKind;
    h.DateTime = 46000.5;
    // The header announces the count as text, as the sparse file's header does below with
    // 2147483647.
    h.Message = QString::number(events);
    rows.push_back(h);
    for (int i = 1; i <= events; ++i) {
        EventRecord r;
        r.Kind = i % 2 ? QStringLiteral("Alarm") : QStringLiteral("Appointment");
        r.DateTime = i % 2 ? (i % 1440) / 1440.0 : 46000 + i / 7.0;
        // Every third row carries non-ASCII text, so the encoding of characters outside ASCII is
        // part of what is timed.
        r.Message = i % 3 ? QStringLiteral("Meeting with the team %1").arg(i)
                          : QStringLiteral("Caf\u00e9 \u201cr\u00e9union\u201d \u20ac%1").arg(i);
        r.Enabled = i % 4 ? -1 : 0;
        r.Chime = i % 5 ? QString() : QStringLiteral("/home/user/sounds/chime%1.wav").arg(i);
        rows.push_back(r);
    }
    return rows;
}

// The single warm-up call is left out of the average, which is nanoseconds divided by 1000 and
// then by iterations.
double usPerOp(int iterations, const std::function<void()> &op)
{
    op(); // warm up
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < iterations; ++i)
        op();
    return double(t.nsecsElapsed()) / 1000.0 / iterations;
}

// Every method does nothing, so ReadEventFile's calls into the window cost nothing and are not
// part of the timing.
class NullCalendarWindow final : public ICalendarWindow {
public:
    void setRecentFileCaption(int, const QString &) override { }
    bool recentFileVisible(int) const override { return true; }
    void setRecentFileVisible(int, bool) override { }
    bool recentFileSeparatorVisible() const override { return true; }
    void setRecentFileSeparatorVisible(bool) override { }
    void setWindowCaption(const QString &) override { }
    void showCalendarNote(const QString &) override { }
    void mnuSaveAs_Click() override { }
    QWidget *dialogParent() override { return nullptr; }
};

// ru_maxrss is a peak that never falls. A difference of two readings is therefore the growth of
// the peak, not the memory in use. Off Unix both readings are 0, so the growth prints 0.
long peakRssKb()
{
#ifdef Q_OS_UNIX
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
#else
    return 0;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::SystemClock clock;
    platform::RecordingMessageBoxPresenter msgbox;
    platform::Services s;
    s.clock = &clock;
    s.msgbox = &msgbox;
    platform::ServicesScope scope(s);
    QTemporaryDir dir;

    std::printf("%-28s %12s %12s %12s %12s\n", "calendar", "encode us", "decode us", "save us",
                "read us");
    for (int events : {20, 10000}) {
        const std::vector<EventRecord> rows = table(events);
        // Encoded once, outside the timing, so the decode column times only fReadCalendar.
        const QByteArray bytes = calcodec::fEncodeCalendar(rows).bytes;
        // Fewer repetitions for 10 000 rows (100 against 20000) keep each row of the table to a
        // similar run time.
        const int n = events < 100 ? 20000 : 100;
        const int nFile = events < 100 ? 2000 : 50;
        const double enc = usPerOp(n, [&] { (void)calcodec::fEncodeCalendar(rows); });
        const double dec = usPerOp(n, [&] { (void)calcodec::fReadCalendar(bytes); });
        // Every save overwrites the same file, and the read column reads back that last save.
        const QString path = dir.filePath(QStringLiteral("bench.cal"));
        CalendarDocument calendar;
        calendar.setEvents(rows);
        const double save = usPerOp(nFile, [&] { fSaveEventFile(calendar, path); });
        const double read = usPerOp(nFile, [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            (void)calcodec::fReadCalendar(f.readAll());
        });
        std::printf("%-28s %12.2f %12.2f %12.2f %12.2f\n",
                    qPrintable(QStringLiteral("%1 rows (%2 bytes)").arg(events + 1).arg(bytes.size())),
                    enc, dec, save, read);
    }
    // Taken before the sparse read, so a message box that the refusal itself shows does not count
    // against the run.
    const bool quiet = msgbox.shown.empty();

    const QString sparse = dir.filePath(QStringLiteral("sparse.cal"));
    {
        QFile f(sparse);
        EventRecord h;
        h.Kind = kHeaderKind;
        h.Message = QStringLiteral("2147483647");
        // The file holds only the encoded header, then resize pads it with zeros to 2^30 bytes. If
        // any step fails, the run exits 1.
        if (!f.open(QIODevice::WriteOnly) || f.write(calcodec::fEncodeCalendar({h}).bytes) <= 0
            || !f.resize(qint64(1) << 30))
            return 1;
    }
    NullCalendarWindow window;
    CalendarDocument calendar;
    const long rssBefore = peakRssKb();
    QElapsedTimer t;
    t.start();
    const bool read = ReadEventFile(calendar, sparse, window);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("1 GB sparse file announcing 2147483647 events: %s in %.3f ms, peak memory +%ld kB\n",
                read ? "read" : "refused", ms, peakRssKb() - rssBefore);
    // Exits 0 only when the round trips showed no message box and the announced 2147483647 events
    // were refused.
    return quiet && !read ? 0 : 1;
}
