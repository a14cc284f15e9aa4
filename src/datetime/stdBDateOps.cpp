#include "stdBDateOps.h"

#include "SerialDate.h"
#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/stdBGenlCommon.h"
#include "platform/Regional.h"

#include <QLabel>
#include <QLineEdit>

bool gbLowYrMsgShown = false;
bool gbHighYrMsgShown = false;
QString gsMonthText;
QString gsYrText;
bool gbSpinning = false;

std::function<bool()> gfnActiveFormIsMain;
std::function<void()> gfnStopSetDateSpinners;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNoTitle = QStringLiteral("NoTitle");
const QString kLowYear = QStringLiteral("Lowest legal year is 100.");
const QString kHighYear = QStringLiteral("Invalid year.  Highest legal year is 9997.");
const QString kUnsupportedOrder = QStringLiteral(
    "Please use one of the standard windows date formats where the month is either the first or "
    "second number in the date.");

// The probe date "01/02/2003" read in the system's order and written back with
// "mm/dd/yyyy"; empty when the system's order cannot read it (a year-first order).
QString probe()
{
    double d = 0;
    if (!fTryParseDate(QStringLiteral("01/02/2003"), d))
        return QString();
    return FormatDate(d, QStringLiteral("mm/dd/yyyy"));
}

bool numericValue(const QString &text, double &v)
{
    const auto n = fParseNumber(text);
    if (!n)
        return false;
    v = *n;
    return true;
}

} // namespace

// ---- Regional date order and validation ----

QString fDateSep()
{
    QString result;
    StepQuiet([&] {
        const QString p = probe();
        result = p.size() >= 3 ? p.mid(2, 1) : platform::regional().current().dateSeparator.left(1);
    });
    return result;
}

std::int32_t fMonthPosition()
{
    std::int32_t result = 0;
    StepQuiet([&] {
        const QString p = probe();
        if (p.left(2) == QLatin1String("01"))
            result = 1;
        if (p.mid(3, 2) == QLatin1String("01"))
            result = 2;
    });
    return result;
}

QString fDispDMY(double d)
{
    QString result;
    Step("stdBDateOps.fDispDMY", [&] {
        const QString s = fDateSep();
        const std::int32_t pos = fMonthPosition();
        if (pos != 1 && pos != 2) {
            fMsgBoxSafe(kUnsupportedOrder, 64, kNoTitle);
            return;
        }
        const DateParts p = fDatePartsOf(d);
        const QString year = QString::number(p.year).rightJustified(4, QLatin1Char('0'));
        if (pos == 2)
            result = QString::number(p.day) + s + QString::number(p.month) + s + year;
        else
            result = QString::number(p.month) + s + QString::number(p.day) + s + year;
    });
    return result;
}

double fValidDate(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t hour,
                  std::int32_t minute, std::int32_t second)
{
    static const char *const kLoc = "stdBDateOps.fValidDate";
    double result = 0;
    const std::int32_t pos = fMonthPosition();
    if (pos != 1 && pos != 2) {
        fMsgBoxSafe(kUnsupportedOrder, 64, kNoTitle);
        return 0;
    }
    const QString sp = QStringLiteral(" ");
    QString text = pos == 2
        ? QString::number(day) + sp + QString::number(month) + sp + QString::number(year)
        : QString::number(month) + sp + QString::number(day) + sp + QString::number(year);
    if (hour > 0 || minute > 0 || second > 0)
        text += sp + QString::number(hour) + QLatin1Char(':') + QString::number(minute) + QLatin1Char(':')
            + QString::number(second);
    Step(kLoc, [&] { result = CDateText(text); });
    return result;
}

std::int32_t fMonthNum(const QString &monthText)
{
    std::int32_t result = 0;
    Step("stdBDateOps.fMonthNum", [&] {
        double d = 0;
        if (fTryParseDate(QStringLiteral("1 ") + monthText + QStringLiteral(" 1998"), d)) {
            result = DateMonth(d);
            return;
        }
        result = 13;
        StopSpinners();
        fMsgBoxSafe(QStringLiteral("Bad month.  Please try again."), 48, kNoTitle);
    });
    return result;
}

QString fIntPortion(const QString &text)
{
    const auto dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

// ---- Time and duration texts ----

QString f12HrSpaceLeading(double t)
{
    QString result;
    Step("stdBDateOps.f12HrSpaceLeading", [&] {
        const QString f = FormatDate(t, QStringLiteral("h:nn AM/PM"));
        result = f.size() == 7 ? QStringLiteral("  ") + f.left(1) : f.left(2);
    });
    return result;
}

QString f12HrFormattedTime(double t)
{
    QString result;
    Step("stdBDateOps.f12HrFormattedTime", [&] {
        result = f12HrSpaceLeading(t) + FormatDate(t, QStringLiteral(":nn AM/PM"));
    });
    return result;
}

QString fMsToHMSC(std::int64_t ms)
{
    std::int64_t r = ms;
    const std::int64_t hours = r / 3600000;
    r -= hours * 3600000;
    const std::int64_t minutes = r / 60000;
    r -= minutes * 60000;
    const std::int64_t seconds = r / 1000;
    r -= seconds * 1000;
    const std::int64_t hundredths = r / 10;
    auto field = [](std::int64_t v) {
        QString s = QString::number(v);
        if (s.size() == 1)
            s.prepend(QLatin1Char('0'));
        return s;
    };
    const QChar c(QLatin1Char(':'));
    return field(hours) + c + field(minutes) + c + field(seconds) + c + field(hundredths);
}

std::int32_t fHMSToMs(const QString &hms)
{
    static const char *const kLoc = "stdBDateOps.fHMSToMs";
    // Positions as InStr gives them: 1-based, 0 when absent.
    const qsizetype p1 = hms.indexOf(QLatin1Char(':')) + 1;
    const qsizetype p2 = hms.indexOf(QLatin1Char(':'), p1) + 1; // search starts after P1
    std::int64_t h = 0, m = 0, s = 0;
    Step(kLoc, [&] {
        if (p1 < 1)
            raiseError(ErrorCode::InvalidCall); // Left(S, -1)
        h = CLng(hms.left(p1 - 1));
    });
    Step(kLoc, [&] {
        if (p2 - p1 - 1 < 0)
            raiseError(ErrorCode::InvalidCall); // Mid with a negative length
        m = CLng(hms.mid(p1, p2 - p1 - 1));
    });
    Step(kLoc, [&] { s = CLng(hms.mid(p2)); });
    std::int32_t result = 0;
    Step(kLoc, [&] {
        const std::int64_t total = h * 3600000 + m * 60000 + s * 1000;
        if (total > INT32_MAX || total < INT32_MIN)
            raiseError(ErrorCode::Overflow);
        result = std::int32_t(total);
    });
    return result;
}

// ---- Spin steps of times, countdowns and dates ----

namespace {
// The minute checks that the time and countdown steps share.
template <class Append>
void appendMinuteMessages(const QString &minute, Append &append)
{
    double v = 0;
    if (!numericValue(minute, v))
        append(QStringLiteral("Invalid Min.  Mins must be numeric."));
    else if (v > 59 || v < 0)
        append(QStringLiteral("Invalid Min.  Valid Mins are 0 to 59."));
}
} // namespace

QString fIncrOrDecrTime(std::int32_t step, const QString &interval, QString hour, QString minute,
                        QString ampm, QString &newHour, QString &newMinute, QString &newAmPm)
{
    static const char *const kLoc = "stdBDateOps.fIncrOrDecrTime";
    QString list;
    auto append = [&](const QString &m) { list += m + kCrLf; };
    appendMinuteMessages(minute, append);
    double v = 0;
    if (ampm != QLatin1String("AM") && ampm != QLatin1String("PM"))
        append(QStringLiteral("Invalid AMPM.  AMPM must be AM or PM."));
    if (numericValue(hour, v) && (v < 0 || v > 24))
        append(QStringLiteral("Invalid Hr.  Valid Hrs are 1 to 24."));
    if (!list.isEmpty())
        return list;

    bool minuteOk = false;
    Step(kLoc, [&] {
        minuteOk = fIsDateText(QStringLiteral("00:") + QString::number(CLng(minute)) + QLatin1Char(' ') + ampm);
    });
    if (!minuteOk) {
        append(QStringLiteral("invalid Min."));
        return list;
    }

    double start = 0;
    Step(kLoc, [&] {
        start = CDateText(fTodayText() + QLatin1Char(' ') + hour + QLatin1Char(':') + minute
                          + QLatin1Char(' ') + ampm);
    });
    double result = 0;
    Step(kLoc, [&] { result = DateAdd(interval, step, start); });
    Step(kLoc, [&] { newHour = f12HrSpaceLeading(result); });
    Step(kLoc, [&] { newMinute = FormatDate(result, QStringLiteral("nn")); });
    Step(kLoc, [&] { newAmPm = FormatDate(result, QStringLiteral("AM/PM")); });
    return QString();
}

QString fIncrOrDecrCTDN(std::int32_t step, const QString &interval, QString hour, QString minute,
                        QString second, QString &newHour, QString &newMinute, QString &newSecond)
{
    static const char *const kLoc = "stdBDateOps.fIncrOrDecrCTDN";
    const QString badHour = QStringLiteral("Invalid Hr.  Valid Hrs are 0 to 24");
    QString list;
    auto append = [&](const QString &m) { list += m + kCrLf; };
    appendMinuteMessages(minute, append);
    double v = 0;
    if (!numericValue(second, v))
        append(QStringLiteral("Invalid Sec.  Secs must be numeric."));
    else if (v > 59)
        append(QStringLiteral("Invalid Sec.  Highest Sec allowed is 59"));
    if (numericValue(hour, v) && (v < 0 || v > 24))
        append(badHour);
    if (!list.isEmpty())
        return list;

    second = fIntPortion(second);
    const QString today = fTodayText();
    bool failed = false;

    // Hour: numeric, exactly the plain text of its whole number, and a time of day.
    bool hourOk = false;
    Step(kLoc, [&] {
        hourOk = fIsNumeric(hour) && QString::number(CLng(hour)) == hour
            && fIsDateText(today + QLatin1Char(' ') + hour + QStringLiteral(":00:00"));
    });
    if (!hourOk) {
        append(badHour);
        failed = true;
    }
    bool minuteOk = false;
    Step(kLoc, [&] {
        minuteOk = fIsDateText(today + QStringLiteral(" 00:") + QString::number(CLng(minute)) + QStringLiteral(":00"));
    });
    if (!minuteOk) {
        append(QStringLiteral("invalid Min."));
        failed = true;
    }
    bool secondOk = false;
    Step(kLoc, [&] {
        secondOk = fIsDateText(today + QStringLiteral(" 00:00:") + QString::number(CLng(second)));
    });
    if (!secondOk) {
        append(QStringLiteral("Invalid Sec."));
        failed = true;
    }
    if (failed)
        return list;

    double start = 0;
    Step(kLoc, [&] {
        double sv = 0;
        const QString sec = numericValue(second, sv) && sv == 0 ? QStringLiteral("0") : second;
        start = CDateText(today + QLatin1Char(' ') + hour + QLatin1Char(':') + minute + QLatin1Char(':') + sec);
    });
    double result = 0;
    Step(kLoc, [&] { result = DateAdd(interval, step, start); });
    Step(kLoc, [&] {
        const DateParts p = fDatePartsOf(result);
        newHour = QString::number(p.hour);
        newMinute = QString::number(p.minute);
        newSecond = QString::number(p.second);
    });
    return QString();
}

QString fIncrOrDecrDate(std::int32_t step, const QString &interval, QString month, QString day,
                        QString year, QString &newMonth, QString &newDay, QString &newYear)
{
    static const char *const kLoc = "stdBDateOps.fIncrOrDecrDate";
    QString list;
    auto append = [&](const QString &m) { list += m + kCrLf; };
    const double now = fBetterNow();
    double v = 0;

    // 1. Day.
    if (!numericValue(day, v)) {
        append(QStringLiteral("Invalid day.  Days must be numeric."));
        newDay = QStringLiteral("1");
    } else if (v > 31 || v < 1) {
        append(QStringLiteral("Invalid day.  Valid days are 1 to 31."));
        Step(kLoc, [&] { newDay = QString::number(DateDay(now)); });
    } else {
        newDay = day;
    }
    // 2. Year.
    if (!numericValue(year, v)) {
        append(QStringLiteral("Invalid year.  Years must be numeric."));
        Step(kLoc, [&] { newYear = QString::number(DateYear(now)); });
    } else if (v > 9997) {
        append(kHighYear);
        newYear = QStringLiteral("9997");
    } else {
        newYear = year;
    }
    // 3. Month.
    if (!numericValue(month, v)) {
        newMonth = month;
    } else if (v < 1 || v > 12) {
        append(QStringLiteral("Invalid month.  Valid months are 1 to 12."));
        Step(kLoc, [&] { newMonth = MonthName(DateMonth(now)); });
    } else {
        newMonth = month;
    }
    // 4.
    if (!list.isEmpty()) {
        StopSpinners();
        return list;
    }
    // 5.
    year = fIntPortion(year);
    std::int32_t y = 0, d = 0;
    Step(kLoc, [&] { y = CLng(year); });
    Step(kLoc, [&] { d = CLng(day); });
    // 6. A month number written plainly becomes the month's name.
    Step(kLoc, [&] {
        if (fIsNumeric(month) && month == QString::number(CLng(month)))
            month = MonthName(CLng(month));
    });
    // 7.
    bool failed = false;
    const std::int32_t mNum = fMonthNum(month);
    std::int32_t m = 1;
    if (mNum >= 1 && mNum <= 12) {
        m = mNum;
    } else if (mNum != 13) {
        append(QStringLiteral("Invalid month.  Valid months are ") + MonthName(1) + QStringLiteral(" to ")
               + MonthName(12) + QStringLiteral("."));
        failed = true;
    }
    // 8.
    if (!fIsDateText(QStringLiteral("01/01/") + QString::number(y))) {
        append(QStringLiteral("Invalid year."));
        failed = true;
    }
    // 9.
    if (failed) {
        StopSpinners();
        return list;
    }
    // 10.
    double base = 0;
    Step(kLoc, [&] { base = DateSerial(y, m, d); });
    // 11.
    const QString dec = MonthName(12);
    const QString dec3 = dec.left(3);
    QString message;
    double result = 0;
    Step(kLoc, [&] {
        if ((month == dec || month == dec3) && y == 9997 && interval == QLatin1String("m")) {
            message = kHighYear;
            result = DateSerial(9997, m, d);
        } else if ((month.toUpper() == dec.toUpper() || month.toUpper() == dec3.toUpper()) && y == 9997
                   && day == QLatin1String("31")) {
            message = kHighYear;
            result = DateSerial(9997, m, d);
        } else if (y >= 9997 && interval == QLatin1String("yyyy")) {
            message = kHighYear;
            result = DateSerial(9997, m, d);
        } else if (y <= 100) {
            message = kLowYear;
            result = DateSerial(100, 1, d);
        } else {
            result = DateAdd(interval, step, base);
        }
    });
    // 12.
    Step(kLoc, [&] {
        const DateParts p = fDatePartsOf(result);
        newMonth = MonthName(p.month);
        newDay = QString::number(p.day);
        newYear = QString::number(p.year);
    });
    // 13.
    if (!message.isEmpty())
        StopSpinners();
    return message;
}

// ---- Controls ----

bool fIsTextControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w);
}

QString fControlText(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return QString();
}

void SetControlText(QWidget *w, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
}

namespace {

using TextStep = QString (*)(std::int32_t, const QString &, QString, QString, QString, QString &,
                             QString &, QString &);

// The time and countdown wrappers: run the step on the hour, minute and third
// control's texts; on success write minute, hour and third back, in that order,
// otherwise show the step's messages.
bool fChangeHourMinuteAnd(const char *location, TextStep textStep, std::int32_t step,
                          const QString &interval, QWidget *hour, QWidget *minute, QWidget *third)
{
    if (!fIsTextControl(hour))
        return false;
    bool ok = false;
    Step(location, [&] {
        QString nh, nm, n3;
        const QString list = textStep(step, interval, fControlText(hour), fControlText(minute),
                                      fControlText(third), nh, nm, n3);
        if (list.isEmpty()) {
            SetControlText(minute, nm);
            SetControlText(hour, nh);
            SetControlText(third, n3);
            ok = true;
        } else {
            fMsgBoxSafe(list, 48, kNoTitle);
        }
    });
    return ok;
}

} // namespace

bool fChangeTime(std::int32_t step, const QString &interval, QWidget *hour, QWidget *minute,
                 QWidget *ampm)
{
    return fChangeHourMinuteAnd("stdBDateOps.fChangeTime", fIncrOrDecrTime, step, interval, hour,
                                minute, ampm);
}

bool fChangeCTDN(std::int32_t step, const QString &interval, QWidget *hour, QWidget *minute,
                 QWidget *second)
{
    return fChangeHourMinuteAnd("stdBDateOps.fChangeCTDN", fIncrOrDecrCTDN, step, interval, hour,
                                minute, second);
}

bool fChangeDate(std::int32_t step, const QString &interval, QWidget *month, QWidget *day,
                 QWidget *year)
{
    static const char *const kLoc = "stdBDateOps.fChangeDate";
    if (!fIsTextControl(month))
        return false;
    bool ok = false;
    Step(kLoc, [&] {
        QString nm, nd, ny;
        const QString list = fIncrOrDecrDate(step, interval, fControlText(month), fControlText(day),
                                             fControlText(year), nm, nd, ny);
        SetControlText(day, nd);
        SetControlText(month, nm);
        SetControlText(year, ny);
        if (list.isEmpty()) {
            ok = true;
            return;
        }
        StopSpinners();
        if (list == kLowYear) {
            if (!gbLowYrMsgShown) {
                gbLowYrMsgShown = true;
                fMsgBoxSafe(list, 48, kNoTitle);
                gbLowYrMsgShown = false;
            }
        } else if (list == kHighYear) {
            if (!gbHighYrMsgShown) {
                gbHighYrMsgShown = true;
                fMsgBoxSafe(list, 48, kNoTitle);
                gbHighYrMsgShown = false;
            }
        } else {
            fMsgBoxSafe(list, 48, kNoTitle);
        }
        StopSpinners();
    });
    return ok;
}

void StopSpinners()
{
    Step("stdBDateOps.StopSpinners", [] {
        if (gfnActiveFormIsMain && gfnActiveFormIsMain() && gfnStopSetDateSpinners)
            gfnStopSetDateSpinners();
    });
}
