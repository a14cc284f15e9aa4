#pragma once
// The module stdBDateOps: regional date order and validation, time and
// duration texts and the spin steps of the entry windows. No state of its own; every call asks the regional settings again.

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// ---- Program-wide values of the spin steps and the Set Date window (defined here) ----
extern bool gbLowYrMsgShown;   // "Lowest legal year is 100." is on the screen
extern bool gbHighYrMsgShown;  // "Invalid year.  Highest legal year is 9997." is on the screen
extern QString gsMonthText;    // Set Date window: last accepted month text
extern QString gsYrText;       // Set Date window: last accepted year text
extern bool gbSpinning;        // Set Date window: a spin step is being processed
// The two year-limit messages.
extern const QString kLowYear;  // "Lowest legal year is 100."
extern const QString kHighYear; // "Invalid year.  Highest legal year is 9997."

// ---- Hooks filled in by later windows ----
// True when goActiveForm is the main window (set by the main window).
extern std::function<bool()> gfnActiveFormIsMain;
// Stops the Set Date window's spinners spnYr, spnMo, spnDay, in that order, each
// with StartSpin 0 (set by the Set Date window).
extern std::function<void()> gfnStopSetDateSpinners;

// ---- Regional date order and validation ----
QString fDateSep();
std::int32_t fMonthPosition();
QString fDispDMY(double d);
double fValidDate(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t hour,
                  std::int32_t minute, std::int32_t second);
std::int32_t fMonthNum(const QString &monthText);
QString fIntPortion(const QString &text);

// ---- Time and duration texts ----
QString f12HrSpaceLeading(double t);
QString f12HrFormattedTime(double t);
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

// The wrappers on the entry windows' controls: QLabel (text) or QLineEdit
// (text). False without touching anything when the first control is neither.
bool fChangeTime(std::int32_t step, const QString &interval, QWidget *hour, QWidget *minute,
                 QWidget *ampm);
bool fChangeCTDN(std::int32_t step, const QString &interval, QWidget *hour, QWidget *minute,
                 QWidget *second);
bool fChangeDate(std::int32_t step, const QString &interval, QWidget *month, QWidget *day,
                 QWidget *year);

void StopSpinners();

// The text of a label or text box (empty for anything else), and writing it.
bool fIsTextControl(const QWidget *w);
QString fControlText(const QWidget *w);
void SetControlText(QWidget *w, const QString &text);
