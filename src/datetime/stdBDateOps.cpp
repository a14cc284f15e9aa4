#include "stdBDateOps.h"

#include "SerialDate.h"
#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/stdBGenlCommon.h"
#include "platform/Regional.h"

const QString kLowYear = QStringLiteral("Lowest legal year is 100.");
const QString kHighYear = QStringLiteral("Invalid year.  Highest legal year is 9997.");

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNoTitle = QStringLiteral("NoTitle");
const QString kUnsupportedOrder = QStringLiteral(
    "Please use one of the standard windows date formats where the month is either the first or "
    "second number in the date.");

// The probe date "01/02/2003" read in the system's order and written back with
// "mm/dd/yyyy"; empty when the system cannot read it.
QString probe()
{
    SerialDate d;
    if (!fTryParseDate(QStringLiteral("01/02/2003"), d))
        return QString();
    return FormatDate(d, QStringLiteral("mm/dd/yyyy"));
}

// The first and the second run of digits of a text.
void firstTwoNumbers(const QString &text, QStringView &first, QStringView &second)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto run = [&]() {
        while (i < n && !text[i].isDigit())
            ++i;
        const qsizetype start = i;
        while (i < n && text[i].isDigit())
            ++i;
        return QStringView(text).mid(start, i - start);
    };
    first = run();
    second = run();
}

// The system writes its dates year first (the short-date order).
bool yearFirst()
{
    return platform::regional().current().order == platform::DateOrder::YMD;
}

// Typed numbers read with the user's decimal sign, taken once per step.
class UserNumbers {
public:
    explicit UserNumbers(QChar sign = platform::regional().current().decimalSign) : mSign(sign) { }
    bool read(const QString &text, double &v) const
    {
        const auto n = fParseNumber(text, mSign);
        if (!n)
            return false;
        v = *n;
        return true;
    }
    bool isNumber(const QString &text) const
    {
        double v = 0;
        return read(text, v);
    }
    std::int32_t toLong(const QString &text) const
    {
        double v = 0;
        if (!read(text, v))
            raiseError(ErrorCode::TypeMismatch);
        return CLng(v);
    }

private:
    QChar mSign;
};

} // namespace

bool fIsUserNumber(const QString &text)
{
    return UserNumbers().isNumber(text);
}

std::int32_t fUserLong(const QString &text)
{
    return UserNumbers().toLong(text);
}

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
    // Which number of the probe is the month (01): the first or the second,
    // whatever the length of the separator between them.
    std::int32_t result = 0;
    StepQuiet([&] {
        const QString p = probe();
        QStringView first, second;
        firstTwoNumbers(p, first, second);
        if (first == QLatin1String("01"))
            result = 1;
        if (second == QLatin1String("01"))
            result = 2;
    });
    return result;
}

QString fDispDMY(SerialDate d)
{
    QString result;
    Step("stdBDateOps.fDispDMY", [&] {
        const std::int32_t pos = fMonthPosition();
        if (pos != 1 && pos != 2) {
            fMsgBoxSafe(kUnsupportedOrder, platform::MsgBoxStyle::Information, kNoTitle);
            return;
        }
        // The separator as the locale writes it, invisible direction marks
        // included, so that the text shows the way the user's dates do.
        const platform::RegionalFormat rf = platform::regional().current();
        const QString s = rf.shownDateSeparator.isEmpty() ? rf.dateSeparator : rf.shownDateSeparator;
        const DateParts p = fDatePartsOf(d);
        const QString year = QString::number(p.year).rightJustified(4, QLatin1Char('0'));
        const QString day = QString::number(p.day), month = QString::number(p.month);
        if (rf.order == platform::DateOrder::YMD)
            result = year + s + month + s + day;
        else if (pos == 2)
            result = day + s + month + s + year;
        else
            result = month + s + day + s + year;
    });
    return result;
}

SerialDate fValidDate(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t hour,
                      std::int32_t minute, std::int32_t second)
{
    const std::int32_t pos = fMonthPosition();
    if (pos != 1 && pos != 2) {
        fMsgBoxSafe(kUnsupportedOrder, platform::MsgBoxStyle::Information, kNoTitle);
        return SerialDate();
    }
    const QString sp = QStringLiteral(" ");
    const QString y = QString::number(year), m = QString::number(month), d = QString::number(day);
    QString text = yearFirst() ? y + sp + m + sp + d
        : pos == 2             ? d + sp + m + sp + y
                               : m + sp + d + sp + y;
    if (hour > 0 || minute > 0 || second > 0)
        text += sp + QString::number(hour) + QLatin1Char(':') + QString::number(minute)
            + QLatin1Char(':') + QString::number(second);
    SerialDate result;
    Step("stdBDateOps.fValidDate", [&] { result = CDateText(text); });
    return result;
}

std::int32_t fMonthNum(const QString &monthText, const DateSpinState &spin)
{
    std::int32_t result = 0; // stays 0 only when the procedure itself failed
    Step("stdBDateOps.fMonthNum", [&] {
        SerialDate d;
        if (fTryParseDate(QStringLiteral("1 ") + monthText + QStringLiteral(" 1998"), d)) {
            result = DateMonth(d);
            return;
        }
        result = 13;
        spin.StopSpinners();
        fMsgBoxSafe(QStringLiteral("Bad month.  Please try again."), platform::MsgBoxStyle::Exclamation,
                    kNoTitle);
    });
    return result;
}

QString fIntPortion(const QString &text)
{
    const auto dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

// ---- Time and duration texts ----

QString f12HrSpaceLeading(SerialDate t)
{
    QString result;
    Step("stdBDateOps.f12HrSpaceLeading", [&] {
        const QString f = FormatDate(t, QStringLiteral("h:nn AM/PM"));
        result = f.size() == 7 ? QStringLiteral("  ") + f.left(1) : f.left(2);
    });
    return result;
}

QString f12HrFormattedTime(SerialDate t)
{
    QString result;
    Step("stdBDateOps.f12HrFormattedTime",
         [&] { result = f12HrSpaceLeading(t) + FormatDate(t, QStringLiteral(":nn AM/PM")); });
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
    // Each field converts on its own: one that fails counts as 0 and the
    // others still count.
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
void appendMinuteMessages(const UserNumbers &num, const QString &minute, Append &append)
{
    double v = 0;
    if (!num.read(minute, v))
        append(QStringLiteral("Invalid Min.  Mins must be numeric."));
    else if (v > 59 || v < 0)
        append(QStringLiteral("Invalid Min.  Valid Mins are 0 to 59."));
}
} // namespace

QString fIncrOrDecrTime(std::int32_t step, const QString &interval, QString hour, QString minute,
                        QString ampm, QString &newHour, QString &newMinute, QString &newAmPm)
{
    static const char *const kLoc = "stdBDateOps.fIncrOrDecrTime";
    const UserNumbers num;
    QString list;
    auto append = [&](const QString &m) { list += m + kCrLf; };
    appendMinuteMessages(num, minute, append);
    double v = 0;
    if (ampm != QLatin1String("AM") && ampm != QLatin1String("PM"))
        append(QStringLiteral("Invalid AMPM.  AMPM must be AM or PM."));
    if (num.read(hour, v) && (v < 0 || v > 24))
        append(QStringLiteral("Invalid Hr.  Valid Hrs are 1 to 24."));
    if (!list.isEmpty())
        return list;

    if (!fIsDateText(QStringLiteral("00:") + QString::number(num.toLong(minute)) + QLatin1Char(' ')
                     + ampm)) {
        append(QStringLiteral("invalid Min."));
        return list;
    }

    // A start that is no time (hour 24) or an interval the date layer does
    // not know is reported, and the step goes on from the zero date.
    SerialDate start, result;
    Step(kLoc, [&] {
        start = CDateText(fTodayText() + QLatin1Char(' ') + hour + QLatin1Char(':') + minute
                          + QLatin1Char(' ') + ampm);
    });
    Step(kLoc, [&] { result = DateAdd(interval, step, start); });
    newHour = f12HrSpaceLeading(result);
    newMinute = FormatDate(result, QStringLiteral("nn"));
    newAmPm = FormatDate(result, QStringLiteral("AM/PM"));
    return QString();
}

QString fIncrOrDecrCTDN(std::int32_t step, const QString &interval, QString hour, QString minute,
                        QString second, QString &newHour, QString &newMinute, QString &newSecond)
{
    static const char *const kLoc = "stdBDateOps.fIncrOrDecrCTDN";
    const UserNumbers num;
    const QString badHour = QStringLiteral("Invalid Hr.  Valid Hrs are 0 to 24");
    QString list;
    auto append = [&](const QString &m) { list += m + kCrLf; };
    appendMinuteMessages(num, minute, append);
    double v = 0;
    if (!num.read(second, v))
        append(QStringLiteral("Invalid Sec.  Secs must be numeric."));
    else if (v > 59)
        append(QStringLiteral("Invalid Sec.  Highest Sec allowed is 59"));
    if (num.read(hour, v) && (v < 0 || v > 24))
        append(badHour);
    if (!list.isEmpty())
        return list;

    second = fIntPortion(second);
    const QString today = fTodayText();
    bool failed = false;

    // Hour: numeric, exactly the plain text of its whole number, and a time of
    // day. Hour and minute passed the range checks above; the second, cut at
    // its full stop, may now be empty or too large for a Long: that conversion
    // fails, is reported, and the second is refused.
    const bool hourOk = num.isNumber(hour) && QString::number(num.toLong(hour)) == hour
        && fIsDateText(today + QLatin1Char(' ') + hour + QStringLiteral(":00:00"));
    const bool minuteOk = fIsDateText(today + QStringLiteral(" 00:")
                                      + QString::number(num.toLong(minute)) + QStringLiteral(":00"));
    bool secondOk = false;
    Step(kLoc, [&] {
        secondOk = fIsDateText(today + QStringLiteral(" 00:00:") + QString::number(num.toLong(second)));
    });
    if (!hourOk) {
        append(badHour);
        failed = true;
    }
    if (!minuteOk) {
        append(QStringLiteral("invalid Min."));
        failed = true;
    }
    if (!secondOk) {
        append(QStringLiteral("Invalid Sec."));
        failed = true;
    }
    if (failed)
        return list;

    SerialDate start, result;
    Step(kLoc, [&] {
        double sv = 0;
        const QString sec = num.read(second, sv) && sv == 0 ? QStringLiteral("0") : second;
        start = CDateText(today + QLatin1Char(' ') + hour + QLatin1Char(':') + minute + QLatin1Char(':')
                          + sec);
    });
    Step(kLoc, [&] { result = DateAdd(interval, step, start); });
    const DateParts p = fDatePartsOf(result);
    newHour = QString::number(p.hour);
    newMinute = QString::number(p.minute);
    newSecond = QString::number(p.second);
    return QString();
}

QString fIncrOrDecrDate(std::int32_t step, const QString &interval, QString month, QString day,
                        QString year, QString &newMonth, QString &newDay, QString &newYear,
                        const DateSpinState &spin)
{
    static const char *const kLoc = "stdBDateOps.fIncrOrDecrDate";
    const platform::RegionalFormat rf = platform::regional().current();
    const UserNumbers num(rf.decimalSign);
    QString list;
    auto append = [&](const QString &m) { list += m + kCrLf; };
    const SerialDate now(fBetterNow());
    // The user's month names, straight from the snapshot taken above.
    auto monthName = [&rf](int m) { return rf.monthNames.value(m - 1); };
    double v = 0;

    // Each text is checked on its own; a bad one gets a message and a
    // replacement, and the step stops after all three.
    if (!num.read(day, v)) {
        append(QStringLiteral("Invalid day.  Days must be numeric."));
        newDay = QStringLiteral("1");
    } else if (v > 31 || v < 1) {
        append(QStringLiteral("Invalid day.  Valid days are 1 to 31."));
        newDay = QString::number(DateDay(now));
    } else {
        newDay = day;
    }
    if (!num.read(year, v)) {
        append(QStringLiteral("Invalid year.  Years must be numeric."));
        newYear = QString::number(DateYear(now));
    } else if (v > 9997) {
        append(kHighYear);
        newYear = QStringLiteral("9997");
    } else {
        newYear = year;
    }
    if (!num.read(month, v)) {
        newMonth = month; // a name, read below
    } else if (v < 1 || v > 12) {
        append(QStringLiteral("Invalid month.  Valid months are 1 to 12."));
        newMonth = monthName(DateMonth(now));
    } else {
        newMonth = month;
    }
    if (!list.isEmpty()) {
        spin.StopSpinners();
        return list;
    }

    // The whole year and day; a month number written plainly becomes the
    // month's name. A year text far below zero does not fit a Long: reported,
    // and the year counts as 0.
    year = fIntPortion(year);
    std::int32_t y = 0, d = 0;
    Step(kLoc, [&] {
        d = num.toLong(day);
        if (num.isNumber(month) && month == QString::number(num.toLong(month)))
            month = monthName(num.toLong(month));
        y = num.toLong(year);
    });

    bool failed = false;
    const std::int32_t mNum = fMonthNum(month, spin);
    std::int32_t m = 1;
    if (mNum >= 1 && mNum <= 12) {
        m = mNum;
    } else if (mNum != 13) {
        append(QStringLiteral("Invalid month.  Valid months are ") + monthName(1)
               + QStringLiteral(" to ") + monthName(12) + QStringLiteral("."));
        failed = true;
    }
    // The year must make a date: 1 January of it, written in the system's
    // order (year first where the system writes it first).
    const QString y1 = QString::number(y);
    if (!fIsDateText(rf.order == platform::DateOrder::YMD ? y1 + QStringLiteral("/01/01")
                                                          : QStringLiteral("01/01/") + y1)) {
        append(QStringLiteral("Invalid year."));
        failed = true;
    }
    if (failed) {
        spin.StopSpinners();
        return list;
    }

    // The step, unless a year limit holds it. The limits look at December by
    // its full or short name (same capitals for the month step, any case with
    // day 31).
    const QString dec = rf.monthNames.value(11);
    const QString decShort = rf.monthAbbrevs.value(11);
    auto isDecemberInAnyCase = [&] {
        const QString folded = platform::foldCase(month, rf);
        return folded == platform::foldCase(dec, rf) || folded == platform::foldCase(decShort, rf);
    };
    QString message;
    SerialDate result;
    Step(kLoc, [&] {
        const SerialDate base = DateSerial(y, m, d);
        if ((month == dec || month == decShort) && y == 9997 && interval == QLatin1String("m")) {
            message = kHighYear;
            result = DateSerial(9997, m, d);
        } else if (y == 9997 && day == QLatin1String("31") && isDecemberInAnyCase()) {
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
    const DateParts p = fDatePartsOf(result);
    newMonth = monthName(p.month);
    newDay = QString::number(p.day);
    newYear = QString::number(p.year);
    if (!message.isEmpty())
        spin.StopSpinners();
    return message;
}

void DateSpinState::StopSpinners() const
{
    Step("stdBDateOps.StopSpinners", [this] {
        if (mWindows && mWindows->activeFormIsMain())
            mWindows->stopSetDateSpinners();
    });
}

void DateSpinState::ShowYearMessage(const QString &message)
{
    bool &shown = message == kLowYear ? gbLowYrMsgShown : gbHighYrMsgShown;
    if (shown)
        return;
    shown = true;
    fMsgBoxSafe(message, platform::MsgBoxStyle::Exclamation, kNoTitle);
    shown = false;
}
