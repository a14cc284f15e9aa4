#pragma once
// The calendar file's bytes: records back to back, each
//   u16 length + Kind, f64 DateTime, u16 length + Message, i16 Enabled,
//   u16 length + Chime
// little-endian, strings in the Windows-1252 code page. Record 0 is the header;
// its Message gives the number of records after it. Nothing here touches files
// or windows, so the reader can be fuzzed on its own.

#include "EventRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace calcodec {

// Text <-> Windows-1252 through iconv. Characters the code page lacks become
// "?"; the five bytes the code page leaves undefined map to U+0081, U+008D,
// U+008F, U+0090 and U+009D and back, so every byte string survives a round trip.
QByteArray fToAnsi(const QString &text);
QString fFromAnsi(QByteArrayView bytes);

enum class ReadStatus {
    Ok,         // header and every record it announces
    NoHeader,   // the bytes end before the header record is complete (or are empty)
    NotANumber, // the header's Message is not a number: rows hold the header alone
    BadCount,   // a number that cannot be a count (negative, fractional, not finite)
    Short,      // fewer whole records than the header announces: rows hold those read
    TooMany,    // more than kMaxCalendarEvents records: rows empty
};

// The largest calendar read. The program itself writes at most ten alarms and
// ten appointments (21 rows, each text at most 65,535 bytes: about 4 MB at the
// very most, a few hundred bytes in use); files from elsewhere may bring memos
// and more rows. Anything larger is refused rather than read, which bounds the
// memory and time any file can cost.
inline constexpr qint64 kMaxCalendarBytes = 8 * 1024 * 1024;
inline constexpr int kMaxCalendarEvents = 10000;

// How every calendar file begins: the header record's Kind, "NumEvents".
inline constexpr char kHeaderSignature[] = "\x09\x00NumEvents";
inline QByteArrayView fHeaderSignature()
{
    return QByteArrayView(kHeaderSignature, sizeof kHeaderSignature - 1);
}

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::vector<EventRecord> rows; // row 0 the header as read, then the events
    double declaredCount = 0.0;    // the header's number, when it is one
};

// Reads the header and the records it announces; bytes after them are ignored.
// Never allocates more than the bytes can hold, and never more than
// kMaxCalendarEvents rows.
ReadResult fReadCalendar(QByteArrayView bytes);

// The 16-bit length fields cap every text at this many bytes.
inline constexpr qsizetype kMaxTextBytes = 0xFFFF;

struct EncodeResult {
    bool ok = false;
    QByteArray bytes;
    int badRow = -1;  // when not ok: the row whose text is too long ...
    QString badField; // ... and which field ("Kind", "Message", "Chime")
    qsizetype badLength = 0;
};

// Encodes rows 0 to n in order. Refuses (ok false) a table with a text longer
// than kMaxTextBytes in the code page, rather than write a file that reads back wrong.
EncodeResult fEncodeCalendar(const std::vector<EventRecord> &rows);

// The bytes a save leaves in the file: the new records over the old contents,
// the old bytes after them kept.
QByteArray fOverlay(const QByteArray &newBytes, const QByteArray &oldBytes);

} // namespace calcodec
