#pragma once
// The module stdBDateOps: regional date order and validation, time and
// duration texts and the text steps of the entry windows' spin buttons. Every
// call asks the regional settings again, so a change of them counts at once.
// The state it shares with the Set Date window is a DateSpinState, which the
// window owns and hands to the steps that may stop its spinners. The
// wrappers that work on the entry windows' controls live with the windows
// (src/dialogs/EntryControls.h).

#include "SerialDate.h"

#include <QString>
#include <cstdint>

// The two year-limit messages.
extern const QString kLowYear;  // "Lowest legal year is 100."
extern const QString kHighYear; // "Invalid year.  Highest legal year is 9997."

// ---- The Set Date window's side of the date steps ----
// What the date steps ask of the windows before they show a message: whether
// the main window is the active one, and stopping the Set Date window's spin
// buttons, so that a held button does not keep stepping behind the message.
class IDateSpinWindows {
public:
    virtual ~IDateSpinWindows() = default;
    virtual bool activeFormIsMain() const = 0;
    // Stops spnYr, spnMo and spnDay, in that order, each with StartSpin 0.
    virtual void stopSetDateSpinners() = 0;
};

// The state the date steps share with the Set Date window, which owns one:
// the two year-message flags and the windows whose spinners StopSpinners
// stops. One made without windows (a step run on texts alone) stops nothing.
class DateSpinState {
public:
    explicit DateSpinState(IDateSpinWindows *windows = nullptr) : mWindows(windows) { }
    DateSpinState(const DateSpinState &) = delete;
    DateSpinState &operator=(const DateSpinState &) = delete;

    bool gbLowYrMsgShown = false;  // "Lowest legal year is 100." is on the screen
    bool gbHighYrMsgShown = false; // "Invalid year.  Highest legal year is 9997." is on the screen

    // When the main window is the active one, stops the Set Date window's
    // spinners; otherwise nothing. A failure is reported, never thrown.
    void StopSpinners() const;
    // Shows a year-limit message (kLowYear or kHighYear) with the exclamation
    // icon and no title, unless it is on the screen already; its flag is up
    // while it is shown.
    void ShowYearMessage(const QString &message);

private:
    IDateSpinWindows *mWindows;
};

// ---- Regional date order and validation ----
QString fDateSep();
std::int32_t fMonthPosition();
// The date as numbers in the system's order: day and month without leading
// zeros, a four-digit year, joined by the locale's separator (year first in a
// year-first system).
QString fDispDMY(SerialDate d);
SerialDate fValidDate(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t hour,
                      std::int32_t minute, std::int32_t second);
// A refused month name stops the date window's spinners (`spin`) before its
// message.
std::int32_t fMonthNum(const QString &monthText, const DateSpinState &spin);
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
                        QString year, QString &newMonth, QString &newDay, QString &newYear,
                        const DateSpinState &spin);

// The spin steps' number test and whole-number conversion of a typed text:
// the full stop or the user's decimal sign ("2003,9" in a system that writes
// decimal commas). fIntPortion still cuts at the full stop only.
bool fIsUserNumber(const QString &text);
std::int32_t fUserLong(const QString &text); // raises 13 for a text that is not a number
