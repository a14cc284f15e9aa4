/*
 * Defines the shared hand-over values, each starting at zero.
 */
#include "EntryHandOver.h"

double gdtSetTime = 0;
double gdtSetDate = 0;
std::int32_t glEditRow = 0;
