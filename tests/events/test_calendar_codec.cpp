// The calendar file's bytes: the sample file both ways, the code page, mixed
// rows byte for byte, texts too long for a length field, damaged headers and
// records, and the old tail kept by a shorter save.
#include "CalendarTestSupport.h"
#include "events/CalendarCodec.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>
#include <bit>

using namespace calcodec;

namespace {

// A raw record from byte strings, for files the program itself would not write.
QByteArray rawRecord(const QByteArray &kind, quint64 dateBits, const QByteArray &message,
                     quint16 enabled, const QByteArray &chime)
{
    // Lays a record out field by field as the reader takes it. Kind is a 16-bit little-endian
    // length and its bytes, then the date's 8 raw bytes, then Message with its length. Then
    // Enabled as 16 bits, then Chime with its length. With all three texts empty a record is 2 + 8
    // + 2 + 2 + 2 = 16 bytes, the least any record can take.
    QByteArray out;
    char b[8];
    qToLittleEndian(quint16(kind.size()), b);
    out.append(b, 2).append(kind);
    // The date goes in as its bit pattern, so any double, negative or fractional, reaches the file
    // unchanged.
    qToLittleEndian(dateBits, b);
    out.append(b, 8);
    qToLittleEndian(quint16(message.size()), b);
    out.append(b, 2).append(message);
    qToLittleEndian(enabled, b);
    out.append(b, 2);
    qToLittleEndian(quint16(chime.size()), b);
    out.append(b, 2).append(chime);
    return out;
}

QByteArray headerBytes(const QByteArray &message)
{
    // The header row is kind NumEvents with a fixed date, Enabled 0, no chime, and the count text
    // as its message. With a one-character count it is 2 + 9 + 8 + 2 + 1 + 2 + 2 = 26 bytes.
    return rawRecord("NumEvents", std::bit_cast<quint64>(36177.5), message, 0, QByteArray());
}

} // namespace

class TestCalendarCodec : public QObject {
    Q_OBJECT
private slots:
    void sampleWritesAndReadsItsBytes()
    {
        const EncodeResult e = fEncodeCalendar(sampleTable());
        QVERIFY(e.ok);
        // 54 bytes is the 26-byte header plus the alarm record: 2 + 5 + 8 + 2 + 7 + 2 + 2 = 28
        // bytes for "Alarm", the date, "Wake up", Enabled and an empty chime.
        QCOMPARE(e.bytes.size(), 54);
        // Compared as spaced hex so a failure shows which byte differs.
        QCOMPARE(e.bytes.toHex(' '), sampleBytes().toHex(' '));

        const ReadResult r = fReadCalendar(sampleBytes());
        QCOMPARE(r.status, ReadStatus::Ok);
        QCOMPARE(r.rows.size(), size_t(2));
        // The rows read equal the rows written, header included, so every field survives both
        // ways.
        QVERIFY(r.rows == sampleTable());
    }

    void codePageLettersSurvive_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("ansi");
        QTest::newRow("e acute") << QStringLiteral("Caf\u00e9") << QByteArray("Caf\xe9");
        QTest::newRow("euro") << QStringLiteral("\u20ac 5") << QByteArray("\x80 5");
        QTest::newRow("curly quotes")
            << QStringLiteral("\u201cHi\u201d \u2018x\u2019") << QByteArray("\x93Hi\x94 \x91x\x92");
        QTest::newRow("dashes, ellipsis, trademark")
            << QStringLiteral("\u2013\u2014\u2026\u2122") << QByteArray("\x96\x97\x85\x99");
        // Bytes the code page leaves undefined map to the control characters of the same value and
        // back, so no byte value is lost.
        QTest::newRow("undefined byte kept") << QStringLiteral("a\u0081b\u009d")
                                             << QByteArray("a\x81"
                                                           "b\x9d");
        // Neither character has a byte in the code page, and each becomes a single '?'. That holds
        // for the emoji too, although it takes two UTF-16 units.
        QTest::newRow("not in the code page")
            << QStringLiteral("\u4e2d\U0001F600x") << QByteArray("??x");
    }
    void codePageLettersSurvive()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, ansi);
        QCOMPARE(fToAnsi(text), ansi);
        // A '?' cannot tell which character it replaced, so the way back is checked only where
        // nothing was replaced.
        if (!ansi.contains('?'))
            QCOMPARE(fFromAnsi(ansi), text);

        // The same text goes into both Message and Chime, so both length-prefixed text fields pass
        // through a whole file.
        std::vector<EventRecord> rows{makeHeader(1),
                                      makeEvent(QStringLiteral("Memo"), 40000, text, 0, text)};
        const EncodeResult e = fEncodeCalendar(rows);
        QVERIFY(e.ok);
        const ReadResult r = fReadCalendar(e.bytes);
        QCOMPARE(r.status, ReadStatus::Ok);
        // Compared as bytes after reading, so the rows with '?' are checked as well.
        QCOMPARE(fToAnsi(r.rows.at(1).Message), ansi);
        QCOMPARE(fToAnsi(r.rows.at(1).Chime), ansi);
    }

    void everyByteValueDecodesAndComesBack()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // All 256 values come back, which the byte-exact round trip of random texts below depends
        // on.
        QCOMPARE(fToAnsi(fFromAnsi(all)), all);
    }

    void mixedRowsRoundTripByteForByte_data()
    {
        QTest::addColumn<int>("events");
        for (int n : {1, 2, 3, 7, 10, 11, 20})
            QTest::newRow(qPrintable(QStringLiteral("%1 rows").arg(n))) << n;
    }
    void mixedRowsRoundTripByteForByte()
    {
        QFETCH(int, events);
        // Seeded from the row count, so each data row gets the same bytes on every run and a
        // failure can be repeated.
        QRandomGenerator rng(quint32(1000 + events));
        // The empty kind and the lower-case "alarm" are kept exactly as read.
        const QByteArray kinds[] = {"Alarm", "Appointment", "Memo", "Birthday", "", "alarm"};
        const double dates[] = {0.0, 0.3125, 36177.5, 46000.999, -1.25, 2958465.99};
        auto text = [&](int maxLen) {
            QByteArray t;
            const int len = int(rng.bounded(maxLen + 1));
            for (int i = 0; i < len; ++i)
                t.append(char(rng.bounded(256)));
            return t;
        };
        // Built by hand rather than encoded, so any field the reader changes would show. Enabled
        // takes 0, 0xFFFF or 1, and the texts take any bytes.
        QByteArray file = headerBytes(QByteArray::number(events));
        for (int i = 0; i < events; ++i)
            file += rawRecord(kinds[rng.bounded(6)], std::bit_cast<quint64>(dates[rng.bounded(6)]),
                              text(40), quint16(rng.bounded(3) == 0 ? 0 : (rng.bounded(2) ? 0xFFFF : 1)),
                              text(20));

        const ReadResult r = fReadCalendar(file);
        QCOMPARE(r.status, ReadStatus::Ok);
        QCOMPARE(r.rows.size(), size_t(events + 1));
        const EncodeResult e = fEncodeCalendar(r.rows);
        QVERIFY(e.ok);
        // Equal hex means every field read was written back unchanged, header included.
        QCOMPARE(e.bytes.toHex(), file.toHex());
    }

    void textTooLongForItsLengthIsRefused_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fits");
        // 65535 is the largest length a 16-bit length field holds.
        QTest::newRow("65535 fits") << 65535 << true;
        QTest::newRow("65536 refused") << 65536 << false;
        QTest::newRow("70000 refused") << 70000 << false;
    }
    void textTooLongForItsLengthIsRefused()
    {
        QFETCH(int, length);
        QFETCH(bool, fits);
        std::vector<EventRecord> rows{
            makeHeader(2), makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("ok")),
            makeEvent(QStringLiteral("Alarm"), 0.5, QString(length, QLatin1Char('x')))};
        // Row 2 is the third row, the second event after the header.
        const EncodeResult e = fEncodeCalendar(rows);
        QCOMPARE(e.ok, fits);
        if (fits) {
            const ReadResult r = fReadCalendar(e.bytes);
            QCOMPARE(r.status, ReadStatus::Ok);
            QVERIFY(r.rows == rows);
        } else {
            // A refused table yields no bytes at all, not a file cut short at the bad row.
            QVERIFY(e.bytes.isEmpty());
            // badRow and badField say which row and which text went over the limit.
            QCOMPARE(e.badRow, 2);
            QCOMPARE(e.badField, QStringLiteral("Message"));
        }
    }

    void damagedBytesReadSafely_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        const QByteArray one = rawRecord("Alarm", std::bit_cast<quint64>(0.25), "Hi", 0xFFFF, "");
        // Each case gives the bytes, the status expected, and how many rows, header included, the
        // reader keeps.
        QTest::newRow("zero length") << QByteArray() << int(ReadStatus::NoHeader) << 0;
        QTest::newRow("one byte") << QByteArray("\x09") << int(ReadStatus::NoHeader) << 0;
        // 20 bytes stop inside the 26-byte header.
        QTest::newRow("inside the header") << sampleBytes().left(20) << int(ReadStatus::NoHeader) << 0;
        // A kind length of 0xFFFF with only three bytes after it.
        QTest::newRow("header length past end") << QByteArray("\xff\xff"
                                                              "abc",
                                                              5)
                                                << int(ReadStatus::NoHeader) << 0;
        // The header reads whole but its message is no number, so only that header row is kept.
        QTest::newRow("header text")
            << headerBytes("MZ executable") + one << int(ReadStatus::NotANumber) << 1;
        QTest::newRow("header empty") << headerBytes("") << int(ReadStatus::NotANumber) << 1;
        QTest::newRow("negative") << headerBytes("-1") + one << int(ReadStatus::BadCount) << 1;
        QTest::newRow("fractional") << headerBytes("1.5") + one << int(ReadStatus::BadCount) << 1;
        // The header promises 3 events but only 2 follow. The rows read so far, header plus 2, are
        // kept with status Short.
        QTest::newRow("too large") << headerBytes("3") + one + one << int(ReadStatus::Short) << 3;
        // A count at the top of 32 bits: reading stops at the end of the data with the header and
        // one event.
        QTest::newRow("4294967295") << headerBytes("4294967295") + one << int(ReadStatus::Short) << 2;
        QTest::newRow("1e9") << headerBytes("1e9") + one << int(ReadStatus::Short) << 2;
        // 50 of the 54 bytes: the header reads whole, the alarm record is cut.
        QTest::newRow("truncated in a record") << sampleBytes().left(50) << int(ReadStatus::Short) << 1;
        // Whatever follows the counted events, here a whole record and junk, is not read.
        QTest::newRow("tail ignored")
            << sampleBytes() + one + QByteArray("junk") << int(ReadStatus::Ok) << 2;
        // Blanks around the count are accepted.
        QTest::newRow("blank padded count") << headerBytes(" 1 ") + one << int(ReadStatus::Ok) << 2;
    }
    void damagedBytesReadSafely()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(int, rows);
        const ReadResult r = fReadCalendar(bytes);
        QCOMPARE(int(r.status), status);
        QCOMPARE(int(r.rows.size()), rows);
        // Every record takes at least 16 bytes, so the rows a buffer can hold are bounded by its
        // size over 16. The vector's capacity must stay within that bound whatever count the
        // header announces. For the "4294967295" case the file is 35 + 23 = 58 bytes, so the bound
        // is 58 / 16 + 2 = 5.
        QVERIFY(r.rows.capacity() <= size_t(bytes.size() / 16 + 2));
    }

    void shorterSaveKeepsTheOldTail()
    {
        const QByteArray ten = fEncodeCalendar(tableOf(10)).bytes;
        const QByteArray three = fEncodeCalendar(tableOf(3)).bytes;
        QVERIFY(three.size() < ten.size());
        // fOverlay lays the new bytes over the start of the old ones and keeps the old tail, as a
        // save in place over a longer file leaves it.
        const QByteArray saved = fOverlay(three, ten);
        QCOMPARE(saved.size(), ten.size());
        QCOMPARE(saved.left(three.size()), three);
        QCOMPARE(saved.mid(three.size()), ten.mid(three.size()));
        // The stale tail does no harm: the header counts 3 events and reading stops there.
        const ReadResult r = fReadCalendar(saved);
        QCOMPARE(r.status, ReadStatus::Ok);
        QVERIFY(r.rows == tableOf(3));
        // When the new bytes are the longer, nothing of the old bytes remains.
        QCOMPARE(fOverlay(ten, three), ten);
    }
};

QTEST_GUILESS_MAIN(TestCalendarCodec)
#include "test_calendar_codec.moc"
