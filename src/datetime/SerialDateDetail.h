#pragma once
// What the three parts of the date layer share: the valid range, the civil
// calendar arithmetic and the linear millisecond count a date is worked in
// (SerialDate.cpp), the parser (DateParsing.cpp). Not for use outside
// src/datetime.

#include "SerialDate.h"

#include "platform/Regional.h"

#include <cstdint>

namespace serial_date_detail {

inline constexpr std::int64_t kMsPerDay = 86400000;
inline constexpr std::int64_t kMinSerial = -657434;   // 1 January 100
inline constexpr std::int64_t kMaxSerial = 2958465;   // 31 December 9999
inline constexpr std::int64_t kEpochFrom1970 = 25569; // 1970-01-01 is day 25569

std::int64_t floorDiv(std::int64_t a, std::int64_t b);
// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, int m, int d);
void civilFromDays(std::int64_t z, std::int64_t &y, int &m, int &d);
// A Date as one count of milliseconds from 30 December 1899 (time runs
// forward across the zero date). False when d is not a valid Date.
bool toLinearMs(double d, std::int64_t &linear, bool wholeSeconds);
double fromSerialAndMs(std::int64_t serial, std::int64_t ms);
double fromLinearMs(std::int64_t linear);
void partsFromLinear(std::int64_t linear, DateParts &p);
std::int64_t serialOf(std::int64_t y, int m, int d);
bool isLeapYear(int year);
// The four-digit year of a two-digit one under the regional window.
int windowYear(int twoDigit, int windowMax);
std::int64_t linearOrRaise(double d, bool wholeSeconds);
// Two digits for 0 to 9 ("07"), else the number as it is.
QString pad2(int v);
// 1 (Sunday) to 7 (Saturday).
int weekdayOfSerial(std::int64_t serial);

// Reads a date, a time or both from a text under the regional format.
bool parseWith(const QString &text, const platform::RegionalFormat &rf, double &out);

} // namespace serial_date_detail
