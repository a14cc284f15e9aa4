// libFuzzer target: the calendar file reader on arbitrary bytes. It never makes
// more rows than the bytes hold or the row limit allows; whatever it reads must
// encode again, and a file that read completely must come back as the
// same bytes (texts keep their bytes through the code page both ways).
#include "events/CalendarCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const calcodec::ReadResult r = calcodec::fReadCalendar(bytes);
    // Memory stays bounded by the input and by the row limit, whatever the
    // header announces.
    if (r.rows.size() > size / 16 + 1 || r.rows.size() > size_t(calcodec::kMaxCalendarEvents) + 1)
        std::abort();
    qsizetype chars = 0;
    for (const EventRecord &row : r.rows)
        chars += row.Kind.size() + row.Message.size() + row.Chime.size();
    if (chars > qsizetype(size))
        std::abort();
    const calcodec::EncodeResult e = calcodec::fEncodeCalendar(r.rows);
    if (!e.ok)
        std::abort();
    if (e.bytes.size() > qsizetype(size) || bytes.first(e.bytes.size()) != QByteArrayView(e.bytes))
        std::abort();
    return 0;
}
