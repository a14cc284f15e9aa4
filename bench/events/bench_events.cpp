// Read and write of calendars of 21 rows (a full editor load) and 10 000 rows:
// in memory (bytes <-> table) and through a file (the save with its temporary
// file and rename, and a whole-file read). Prints microseconds per operation.
#include "events/CalendarCodec.h"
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

namespace {

std::vector<EventRecord> table(int events)
{
    std::vector<EventRecord> rows;
    EventRecord h;
    h.Kind = kHeaderKind;
    h.DateTime = 46000.5;
    h.Message = QString::number(events);
    rows.push_back(h);
    for (int i = 1; i <= events; ++i) {
        EventRecord r;
        r.Kind = i % 2 ? QStringLiteral("Alarm") : QStringLiteral("Appointment");
        r.DateTime = i % 2 ? (i % 1440) / 1440.0 : 46000 + i / 7.0;
        r.Message = i % 3 ? QStringLiteral("Meeting with the team %1").arg(i)
                          : QStringLiteral("Caf\u00e9 \u201cr\u00e9union\u201d \u20ac%1").arg(i);
        r.Enabled = i % 4 ? -1 : 0;
        r.Chime = i % 5 ? QString() : QStringLiteral("/home/user/sounds/chime%1.wav").arg(i);
        rows.push_back(r);
    }
    return rows;
}

double usPerOp(int iterations, const std::function<void()> &op)
{
    op(); // warm up
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < iterations; ++i)
        op();
    return double(t.nsecsElapsed()) / 1000.0 / iterations;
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

    std::printf("%-28s %12s %12s %12s %12s\n", "calendar", "encode us", "decode us", "save us", "read us");
    for (int events : {20, 10000}) {
        const std::vector<EventRecord> rows = table(events);
        const QByteArray bytes = calcodec::fEncodeCalendar(rows).bytes;
        const int n = events < 100 ? 20000 : 100;
        const int nFile = events < 100 ? 2000 : 50;
        const double enc = usPerOp(n, [&] { (void)calcodec::fEncodeCalendar(rows); });
        const double dec = usPerOp(n, [&] { (void)calcodec::fReadCalendar(bytes); });
        const QString path = dir.filePath(QStringLiteral("bench.cal"));
        gtEvents = rows;
        const double save = usPerOp(nFile, [&] { fSaveEventFile(path); });
        const double read = usPerOp(nFile, [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            (void)calcodec::fReadCalendar(f.readAll());
        });
        std::printf("%-28s %12.2f %12.2f %12.2f %12.2f\n",
                    qPrintable(QStringLiteral("%1 rows (%2 bytes)").arg(events + 1).arg(bytes.size())),
                    enc, dec, save, read);
    }
    return msgbox.shown.empty() ? 0 : 1;
}
