#pragma once
// The module stdBDateOps: regional date order and validation, time and
// duration texts and the text steps of the entry windows' spin buttons. Every
// call asks the regional settings again, so a change of them counts at once.
// Its only state is the two year-message flags and the two hooks below. The
// wrappers that work on the entry windows' controls live with the windows
// (src/dialogs/EntryControls.h).

#include "SerialDate.h"

#include <QString>
#include <cstdint>
#include <functional>

// ---- Program-wide values of the spin steps and the Set Date window (defined here) ----
extern bool gbLowYrMsgShown;  // "Lowest legal year is 100." is on the screen
extern bool gbHighYrMsgShown; // "Invalid year.  Highest legal year is 9997." is on the screen
// The two year-limit messages.
extern const QString kLowYear;  // "Lowest legal year is 100."
extern const QString kHighYear; // "Invalid year.  Highest legal year is 9997."

// ---- Hooks set by the windows ----
// True when goActiveForm is the main window (set by the main window).
extern std::function<bool()> gfnActiveFormIsMain;
// Stops the Set Date window's spinners spnYr, spnMo, spnDay, in that order, each
// with StartSpin 0 (set by the Set Date window).
extern std::function<void()> gfnStopSetDateSpinners;

// ---- Regional date order and validation ----
QString fDateSep();
std::int32_t fMonthPosition();
// The date as numbers in the system's order: day and month without leading
// zeros, a four-digit year, joined by the locale's separator (year first in a
// year-first system).
QString fDispDMY(SerialDate d);
SerialDate fValidDate(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t hour,
                      std::int32_t minute, std::int32_t second);
std::int32_t fMonthNum(const QString &monthText);
QString fIntPortion(const QString &text);

// ---- Time and duration texts ----
QString f12HrSpaceLeading(SerialDate t);
QString f12HrFormattedTime(SerialDate t);
QString fMsToHMSC(std::int64_t ms);
std::int32_t fHMSToMs(const QString &hms);

// ---- Spin steps of times, countdowns and dates ----
// The text steps. The input texts are taken by value (the wrappers pass copies);
// the new texts are written to the three references as each step's rules say.
QString fIncrOrDecrTime(std::int32_t step, const QString &interval, QString hour, QString minute,
                        QString ampm, QString &newHour, QString &newMinute, QString &newAmPm);
QString fIncrOrDecrCTDN(std::int32_t step, const QString &interval, QString hour, QString minute,
                        QString second, QString &newHour, QString &newMinute, QString &newSecond);
QString fIncrOrDecrDate(std::int32_t step, const QString &interval, QString month, QString day,
                        QString year, QString &newMonth, QString &newDay, QString &newYear);

void StopSpinners();

// The spin steps' number test and whole-number conversion of a typed text:
// the full stop or the user's decimal sign ("2003,9" in a system that writes
// decimal commas). fIntPortion still cuts at the full stop only.
bool fIsUserNumber(const QString &text);
std::int32_t fUserLong(const QString &text); // raises 13 for a text that is not a number
