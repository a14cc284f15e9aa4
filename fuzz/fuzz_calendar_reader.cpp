// libFuzzer target: the calendar file reader on arbitrary bytes. Whatever it
// reads must encode again, and a file that read completely must come back as the
// same bytes (texts keep their bytes through the code page both ways).
#include "events/CalendarCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const calcodec::ReadResult r = calcodec::fReadCalendar(bytes);
    if (r.rows.size() > size / 16 + 1)
        std::abort();
    const calcodec::EncodeResult e = calcodec::fEncodeCalendar(r.rows);
    if (!e.ok)
        std::abort();
    if (e.bytes.size() > qsizetype(size) || bytes.first(e.bytes.size()) != QByteArrayView(e.bytes))
        std::abort();
    return 0;
}
