/*
 * Converts between QString and Windows-1252 bytes with iconv, and reads and writes the calendar's
 * binary record format. A Converter exists once per thread and direction. Its convert hands each
 * sequence iconv cannot take to a callback, which either keeps it or replaces it. Reader takes
 * records from a byte view, one length-prefixed field at a time. fReadCalendar reads a header
 * record, whose Message gives the record count, and then that many records. fEncodeCalendar writes
 * records in the same field order, little-endian. fOverlay lays new bytes over the start of old
 * ones.
 */
#include "CalendarCodec.h"

#include "common/NumberText.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iconv.h>

namespace calcodec {

namespace {

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
public:
    // A failed iconv_open leaves the descriptor at (iconv_t)-1; valid() checks for that value, and
    // the destructor skips closing it.
    Converter(const char *to, const char *from) : mCd(iconv_open(to, from)) { }
    ~Converter()
    {
        if (mCd != reinterpret_cast<iconv_t>(-1))
            iconv_close(mCd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return mCd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; onInvalid(in, left, out) is called at each sequence the
    // target cannot take and returns how many input bytes it consumed.
    template <class OnInvalid>
    QByteArray convert(const char *in, size_t inLen, OnInvalid onInvalid)
    {
        QByteArray out;
        if (!valid())
            return out;
        // Calling iconv with only nulls resets the shift state, so a conversion that failed
        // earlier on this thread does not affect this one.
        iconv(mCd, nullptr, nullptr, nullptr, nullptr);
        out.reserve(qsizetype(inLen * 2 + 8));
        char buffer[1024];
        char *src = const_cast<char *>(in);
        size_t left = inLen;
        while (left > 0) {
            char *dst = buffer;
            size_t room = sizeof buffer;
            // iconv moves src and dst forward and lowers left and room; whatever it wrote is
            // appended before its result is checked.
            const size_t r = iconv(mCd, &src, &left, &dst, &room);
            out.append(buffer, qsizetype(dst - buffer));
            if (r != size_t(-1))
                continue;
            // E2BIG only means the 1024-byte buffer is full; the loop goes on once the buffer has
            // been flushed.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (an incomplete sequence at the end): let the caller decide.
            const size_t used = std::min(left, std::max<size_t>(1, onInvalid(src, left, out)));
            src += used;
            left -= used;
        }
        return out;
    }

private:
    iconv_t mCd;
};

Converter &toAnsi()
{
    // thread_local gives each thread its own descriptor, because an iconv_t holds conversion state
    // and must not be shared between threads.
    thread_local Converter c("WINDOWS-1252", "UTF-8");
    return c;
}

Converter &fromAnsi()
{
    thread_local Converter c("UTF-8", "WINDOWS-1252");
    return c;
}

bool isUndefinedAnsiByte(unsigned v)
{
    return v == 0x81 || v == 0x8D || v == 0x8F || v == 0x90 || v == 0x9D;
}

bool allAscii(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// Length in bytes of the UTF-8 sequence starting with lead byte b (1 for a stray byte).
size_t utf8SequenceLength(unsigned char b)
{
    // Example: E4 gives 3, and a stray continuation byte such as 0x9F gives 1, so a broken
    // sequence skips only one byte.
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : mData(bytes) { }

    // The fields are read in the order kind, date, message, enabled, chime; a record cut short
    // resets the position to its start, so remaining() counts the whole partial record.
    bool readRecord(EventRecord &r)
    {
        const qsizetype start = mPos;
        if (readString(r.Kind) && readDouble(r.DateTime) && readString(r.Message) && readInt16(r.Enabled)
            && readString(r.Chime))
            return true;
        mPos = start;
        return false;
    }
    qsizetype remaining() const { return mData.size() - mPos; }

private:
    bool readUInt16(quint16 &v)
    {
        if (remaining() < 2)
            return false;
        v = qFromLittleEndian<quint16>(mData.data() + mPos);
        mPos += 2;
        return true;
    }
    bool readInt16(std::int16_t &v)
    {
        quint16 u = 0;
        if (!readUInt16(u))
            return false;
        v = std::int16_t(u);
        return true;
    }
    bool readDouble(double &v)
    {
        if (remaining() < 8)
            return false;
        // The 8 little-endian bytes are reinterpreted bit for bit as a double, not converted as an
        // integer value.
        v = std::bit_cast<double>(qFromLittleEndian<quint64>(mData.data() + mPos));
        mPos += 8;
        return true;
    }
    bool readString(QString &s)
    {
        quint16 len = 0;
        // The string's length is a 16-bit little-endian prefix; a prefix longer than the bytes
        // left fails the record.
        if (!readUInt16(len) || remaining() < len)
            return false;
        s = fFromAnsi(mData.sliced(mPos, len));
        mPos += len;
        return true;
    }

    QByteArrayView mData;
    qsizetype mPos = 0;
};

void appendUInt16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendDouble(QByteArray &out, double v)
{
    char b[8];
    qToLittleEndian(std::bit_cast<quint64>(v), b);
    out.append(b, 8);
}

} // namespace

QByteArray fToAnsi(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // Text made only of characters below 0x80 is the same in Latin-1 and Windows-1252, so it skips
    // iconv.
    if (ascii)
        return text.toLatin1();
    const QByteArray utf8 = text.toUtf8();
    return toAnsi().convert(utf8.constData(), size_t(utf8.size()),
                            [](const char *p, size_t left, QByteArray &out) -> size_t {
                                const auto lead = static_cast<unsigned char>(p[0]);
                                // U+0080..U+00BF arrive as C2 80..C2 BF; the five undefined bytes go
                                // back as themselves.
                                if (lead == 0xC2 && left >= 2
                                    && isUndefinedAnsiByte(static_cast<unsigned char>(p[1]))) {
                                    out.append(p[1]);
                                    return 2;
                                }
                                out.append('?');
                                // Any other unconvertible character becomes one '?', and its whole
                                // UTF-8 sequence is skipped; for example, U+4E00 (E4 B8 80) skips
                                // 3 bytes.
                                return std::min(left, utf8SequenceLength(lead));
                            });
}

QString fFromAnsi(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    if (allAscii(bytes.data(), bytes.size()))
        return QString::fromLatin1(bytes.data(), bytes.size());
    const QByteArray utf8 = fromAnsi().convert(bytes.data(), size_t(bytes.size()),
                                               [](const char *p, size_t, QByteArray &out) -> size_t {
                                                   const auto b = static_cast<unsigned char>(p[0]);
                                                   // Only the five undefined bytes fail here: keep them
                                                   // as the control characters of the same number.
                                                   out.append(char(0xC0 | (b >> 6)));
                                                   out.append(char(0x80 | (b & 0x3F)));
                                                   return 1;
                                               });
    return QString::fromUtf8(utf8);
}

ReadResult fReadCalendar(QByteArrayView bytes)
{
    ReadResult result;
    Reader reader(bytes);
    EventRecord header;
    if (!reader.readRecord(header)) {
        result.status = ReadStatus::NoHeader;
        return result;
    }
    // The header is kept as rows[0] in every outcome except TooMany, which clears the rows.
    result.rows.push_back(header);

    // The header's Message text holds the number of records that follow.
    const std::optional<double> n = fParseNumber(header.Message);
    if (!n) {
        result.status = ReadStatus::NotANumber;
        return result;
    }
    // declaredCount is set before the count is checked, so even a BadCount result reports the
    // number that was read.
    result.declaredCount = *n;
    if (!std::isfinite(*n) || *n < 0 || std::floor(*n) != *n) {
        result.status = ReadStatus::BadCount;
        return result;
    }

    // Each record takes at least 16 bytes, so the bytes left bound the rows,
    // whatever the header claims.
    const double wanted = *n;
    const qsizetype fit = reader.remaining() / 16;
    // The reservation is the smallest of the declared count, what the bytes can hold and the
    // limit, plus one for the header, so a huge declared count cannot force a huge allocation.
    result.rows.reserve(size_t(std::min({wanted, double(fit), double(kMaxCalendarEvents)})) + 1);
    double got = 0;
    EventRecord r;
    while (got < wanted && reader.readRecord(r)) {
        // The limit is checked only after the next record has been read, so exactly
        // kMaxCalendarEvents records read fine and only one more fails.
        if (got >= kMaxCalendarEvents) {
            result.status = ReadStatus::TooMany;
            result.rows.clear();
            result.rows.shrink_to_fit();
            return result;
        }
        result.rows.push_back(std::move(r));
        // r is reset after the move, so the next record is read into a fresh EventRecord.
        r = EventRecord();
        got += 1;
    }
    // Short means the bytes ran out, or ended in a partial record, before the declared count was
    // reached.
    result.status = got < wanted ? ReadStatus::Short : ReadStatus::Ok;
    return result;
}

EncodeResult fEncodeCalendar(const std::vector<EventRecord> &rows)
{
    EncodeResult result;
    QByteArray out;
    qsizetype estimate = 0;
    for (const EventRecord &r : rows)
        estimate += 16 + r.Kind.size() + r.Message.size() + r.Chime.size();
    out.reserve(estimate);

    for (size_t i = 0; i < rows.size(); ++i) {
        const EventRecord &r = rows[i];
        const QByteArray kind = fToAnsi(r.Kind);
        const QByteArray message = fToAnsi(r.Message);
        const QByteArray chime = fToAnsi(r.Chime);
        const std::pair<const char *, const QByteArray *> fields[]
            = {{"Kind", &kind}, {"Message", &message}, {"Chime", &chime}};
        for (const auto &[name, bytes] : fields) {
            // A field longer than kMaxTextBytes stops the encoding and reports its row, its field
            // and its length; ok stays unset and bytes stays empty.
            if (bytes->size() > kMaxTextBytes) {
                result.badRow = int(i);
                result.badField = QString::fromLatin1(name);
                result.badLength = bytes->size();
                return result;
            }
        }
        appendUInt16(out, quint16(kind.size()));
        out.append(kind);
        appendDouble(out, r.DateTime);
        appendUInt16(out, quint16(message.size()));
        out.append(message);
        // The int16 is written as its unsigned bit pattern, so -1 goes out as 0xFFFF and readInt16
        // turns it back into -1.
        appendUInt16(out, quint16(r.Enabled));
        appendUInt16(out, quint16(chime.size()));
        out.append(chime);
    }
    result.ok = true;
    result.bytes = std::move(out);
    return result;
}

QByteArray fOverlay(const QByteArray &newBytes, const QByteArray &oldBytes)
{
    // Example: 100 new bytes over 150 old bytes give the new bytes followed by old bytes 100 to
    // 149, 150 bytes in all; when the old data is not longer, the new bytes are returned as they
    // are.
    if (oldBytes.size() <= newBytes.size())
        return newBytes;
    return newBytes + oldBytes.sliced(newBytes.size());
}

} // namespace calcodec
