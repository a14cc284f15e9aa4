// Writes a small seed corpus for the calendar reader into the folder given:
// sound files of several sizes, code-page texts, and damaged variants.
#include "events/CalendarCodec.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <vector>

namespace {

// Kind and chime come in as Latin-1 C strings, but the message is a QString, so it can hold
// characters outside Latin-1.
EventRecord rec(const char *kind, double when, const QString &message, std::int16_t on,
                const char *chime = "")
{
    EventRecord r;
    r.Kind = QString::fromLatin1(kind);
    r.DateTime = when;
    r.Message = message;
    r.Enabled = on;
    r.Chime = QString::fromLatin1(chime);
    return r;
}

// The first row is the header, whose message is the count n as text, followed by n records. For i
// = 1, 2, 3, 4 the kinds are Appointment, Memo, Other, Alarm. Odd i get small times and even i get
// times above 46000; every third record is disabled (0), and every fifth has a chime.
std::vector<EventRecord> table(int n)
{
    std::vector<EventRecord> rows{rec("NumEvents", 36177.5, QString::number(n), 0)};
    const char *kinds[] = {"Alarm", "Appointment", "Memo", "Other"};
    for (int i = 1; i <= n; ++i)
        rows.push_back(rec(kinds[i % 4], i % 2 ? i / 50.0 : 46000 + i / 50.0,
                           QStringLiteral("Caf\u00e9 \u20ac \u201c%1\u201d").arg(i), i % 3 ? -1 : 0,
                           i % 5 ? "" : "AlmPicol.mid"));
    return rows;
}

} // namespace

// Expects exactly one argument and returns 2 otherwise. It returns 1 if any seed failed to write,
// else 0; seeds are named seed-00.cal, seed-01.cal and so on, in write order.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    int count = 0;
    // The counter moves on even after a failed write, so file numbers follow write order. A write
    // counts as done only when the file opened and every byte went out.
    auto write = [&](const QByteArray &bytes) {
        QFile f(dir.filePath(QStringLiteral("seed-%1.cal").arg(count++, 2, 10, QLatin1Char('0'))));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    bool ok = true;
    // Each size gives three seeds: the sound file, the file cut 5 bytes short, and the file with
    // 37 bytes of 0x7f appended. That is 15 seeds, and n = 0 holds only the header.
    for (int n : {0, 1, 3, 10, 20}) {
        const QByteArray b = calcodec::fEncodeCalendar(table(n)).bytes;
        ok &= write(b);
        ok &= write(b.left(b.size() - 5));       // cut inside the last record
        ok &= write(b + QByteArray(37, '\x7f')); // old tail
    }
    // Two records stay sound while the header's count text is swapped for texts that are no plain
    // matching count, giving seven more seeds (22 in all).
    for (const char *header : {"abc", "-1", "2.5", "4294967295", "1e9", "&HFF", ""}) {
        std::vector<EventRecord> rows = table(2);
        rows[0].Message = QString::fromLatin1(header);
        ok &= write(calcodec::fEncodeCalendar(rows).bytes);
    }
    return ok ? 0 : 1;
}
