#pragma once
// One row of the event table: an alarm, an appointment, a memo, a row of some
// other kind read from a file, or the header row (Kind "NumEvents", Message = the
// number of events). The fields are in their order on disk.

#include <QString>
#include <cstdint>

struct EventRecord {
    QString Kind;
    double DateTime = 0.0; // days since 30 December 1899, fraction = time of day
    QString Message;
    std::int16_t Enabled = 0; // -1 on, 0 off
    QString Chime;

    friend bool operator==(const EventRecord &, const EventRecord &) = default;
};
