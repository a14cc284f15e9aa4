#pragma once
// The program-wide values through which the Set Time and Set Date windows take
// their start value from an editor row and hand their result back.

#include <cstdint>

extern double gdtSetTime;      // the time chosen in Set Time (time of day)
extern double gdtSetDate;      // the date chosen in Set Date
extern std::int32_t glEditRow; // the editor row whose time or date is being set
