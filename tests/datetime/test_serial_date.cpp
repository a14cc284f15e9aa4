// The date layer: the Date value and its parts, arithmetic,
// parsing and formatting under the regional fakes.
#include "DtEnv.h"
#include "common/RuntimeError.h"

#include <QtTest>
#include <cmath>

// Registers Loc with Qt's metatype system, so it can serve as a QTest data column through
// addColumn<Loc> and QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(Loc)

namespace {
// Renders a serial date as zero-padded "yyyy-MM-dd hh:mm:ss", so that a whole date and time can be
// checked with one string comparison. It returns "invalid" when the parts cannot be computed, such
// as for NaN or a value outside years 100 to 9999.
QString partsText(SerialDate d)
{
    DateParts p;
    // Calls fDateToParts without its third argument, which rounds to the nearest second: 86399.6
    // seconds into a day reads as the next midnight.
    if (!fDateToParts(d, p))
        return QStringLiteral("invalid");
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'))
        .arg(p.hour, 2, 10, QLatin1Char('0'))
        .arg(p.minute, 2, 10, QLatin1Char('0'))
        .arg(p.second, 2, 10, QLatin1Char('0'));
}

QString partsText(double d)
{
    // Lets test rows pass raw day counts such as -1.25 without wrapping them first.
    return partsText(SerialDate(d));
}

// Runs f and returns the number carried by the RuntimeError it throws, or 0 if it returns
// normally. An exception of any other type is not caught and fails the test.
int raisedNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RuntimeError &e) {
        return e.number;
    }
    return 0;
}
} // namespace

// Tests the serial date: day numbering from the zero date, splitting into parts, arithmetic,
// parsing and formatting. Each test that reads settings or the clock first builds a DtEnv, which
// decides the locale and the clock the date code sees.
class TestSerialDate : public QObject {
    Q_OBJECT
private slots:
    // ---- The Date value ----

    void zeroDateAndKnownValues()
    {
        // Serial 0 is 30 Dec 1899, so 1 Jan 1900 is 2. The last two rows pin the ends of the
        // range, 1 Jan 100 and 31 Dec 9999.
        QCOMPARE(fDaySerial(1899, 12, 30), std::int64_t(0));
        QCOMPARE(fDaySerial(1900, 1, 1), std::int64_t(2));
        QCOMPARE(fDaySerial(2003, 3, 5), std::int64_t(37685));
        QCOMPARE(fDaySerial(100, 1, 1), std::int64_t(-657434));
        QCOMPARE(fDaySerial(9999, 12, 31), std::int64_t(2958465));
        QCOMPARE(D(1899, 12, 30, 12).days(), 0.5);
        // The fraction is the time of day: 18:00 is 0.75 of a day, giving 37685.75.
        QCOMPARE(D(2003, 3, 5, 18).days(), 37685.75);
    }

    void negativeDatesFollowTheOleRule()
    {
        // The fraction counts forward from the day's midnight.
        QCOMPARE(D(1899, 12, 29, 6).days(), -1.25);
        // For days before the zero date the time is added to the magnitude: 29 Dec is day -1, so
        // 06:00 is -1.25 and 18:00 is -1.75, not -0.75.
        QCOMPARE(D(1899, 12, 29, 18).days(), -1.75);
        QCOMPARE(D(1899, 12, 28).days(), -2.0);
        QCOMPARE(partsText(-1.25), QStringLiteral("1899-12-29 06:00:00"));
        QCOMPARE(partsText(-0.5), QStringLiteral("1899-12-30 12:00:00"));
        // The whole part -2 is 28 Dec, and 0.999988425925926 is 86399/86400 of a day, which is
        // 23:59:59.
        QCOMPARE(partsText(-2.999988425925926), QStringLiteral("1899-12-28 23:59:59"));
        QCOMPARE(fTimeOfDay(SerialDate(-1.25)).days(), 0.25);
        // The date part keeps the sign and drops the fraction, so -1.25 splits into -1.0 and a
        // time of 0.25.
        QCOMPARE(fDatePart(SerialDate(-1.25)).days(), -1.0);
        QCOMPARE(fTimeOfDay(SerialDate(37685.75)).days(), 0.75);
    }

    // Walks every calendar day from 1 Jan 100 to 31 Dec 9999 and checks the serial, its inverse
    // and a round trip through parts at four times of day. Failures are counted instead of
    // asserted at once, so a broken range shows up without millions of messages.
    void roundTripEveryDayFrom100To9999()
    {
        static const int times[][3] = {{0, 0, 0}, {6, 0, 0}, {12, 34, 56}, {23, 59, 59}};
        // This is the serial of 1 Jan 100, from the known values above.
        std::int64_t expectedSerial = -657434;
        int y = 100, m = 1, d = 1;
        int failures = 0;
        while (y <= 9999) {
            QCOMPARE(fDaySerial(y, m, d), expectedSerial);
            int cy = 0, cm = 0, cd = 0;
            fCivilFromSerial(expectedSerial, cy, cm, cd);
            if (cy != y || cm != m || cd != d)
                ++failures;
            for (const auto &t : times) {
                const SerialDate v = fDateFromParts(y, m, d, t[0], t[1], t[2]);
                DateParts p;
                if (!fDateToParts(v, p) || p.year != y || p.month != m || p.day != d || p.hour != t[0]
                    || p.minute != t[1] || p.second != t[2]) {
                    // Warns only for the first four failures, to keep the log short.
                    if (++failures < 5)
                        qWarning() << "round trip failed" << y << m << d << t[0] << t[1] << t[2]
                                   << v.days();
                }
                // The day part is the whole serial; the fraction the time of day.
                if (std::trunc(v.days()) != double(expectedSerial) && !(expectedSerial == 0))
                    ++failures;
            }
            ++expectedSerial;
            // Steps the civil date by hand, using the month lengths, so the serial increments by
            // exactly one per day.
            if (++d > fDaysInMonth(y, m)) {
                d = 1;
                if (++m > 12) {
                    m = 1;
                    ++y;
                }
            }
        }
        QCOMPARE(failures, 0);
        // The loop ends one past 31 Dec 9999, whose serial is 2958465.
        QCOMPARE(expectedSerial, std::int64_t(2958466));
    }

    void qtConversionsAgreeWithQDate()
    {
        // Steps by 997 across the full range, so every month and leap case is sampled without
        // visiting each day.
        for (std::int64_t s = -657434; s <= 2958465; s += 997) {
            // Adds 06:00 in the sign convention of each side: +0.25 for day s when s is not
            // negative, and -0.25 when it is, because there the time adds to the magnitude.
            const SerialDate v(double(s) + (s >= 0 ? 0.25 : -0.25));
            const QDateTime t = QDateTimeFromDate(v);
            int y = 0, m = 0, d = 0;
            fCivilFromSerial(s, y, m, d);
            QCOMPARE(t.date(), QDate(y, m, d));
            QCOMPARE(t.time(), QTime(6, 0));
            // The conversion must be exact both ways, with no drift in the fraction.
            QCOMPARE(DateFromQDateTime(t), v);
        }
        const QDateTime ms(QDate(2026, 12, 12), QTime(9, 0, 1, 234));
        // Milliseconds survive the round trip through a serial date.
        QCOMPARE(QDateTimeFromDate(DateFromQDateTime(ms)), ms);
        QVERIFY(!QDateTimeFromDate(SerialDate(std::nan(""))).isValid());
        // NaN and 1e12 lie outside the range, so they give an invalid QDateTime. Going the other
        // way, an invalid QDateTime maps to the zero date.
        QVERIFY(!QDateTimeFromDate(SerialDate(1e12)).isValid());
        QCOMPARE(DateFromQDateTime(QDateTime()), SerialDate());
    }

    void nowAndTodayFollowTheClock()
    {
        // Fakes the UK locale and a clock 30 seconds before midnight.
        DtEnv env(Loc::UK, QDateTime(QDate(2004, 2, 9), QTime(23, 59, 30)));
        QCOMPARE(fNowDate(), D(2004, 2, 9, 23, 59, 30));
        // The text of today is month-day-year with "-" even under the UK locale, so its form does
        // not follow the regional order.
        QCOMPARE(fTodayText(), QStringLiteral("02-09-2004"));
        // Moves the clock 60000 forward, from 23:59:30 to 00:00:30, so the text must show the next
        // day.
        env.clock.advance(60000);
        QCOMPARE(fTodayText(), QStringLiteral("02-10-2004"));
    }

    void partsRoundToTheSecond()
    {
        // This is 0.4 s before midnight of 5 March.
        const SerialDate almostMidnight = D(2003, 3, 5) + 86399.6 / 86400.0;
        QCOMPARE(partsText(almostMidnight), QStringLiteral("2003-03-06 00:00:00"));
        DateParts p;
        // With the third argument false the value is truncated, not rounded: second 59 and
        // millisecond 600.
        QVERIFY(fDateToParts(almostMidnight, p, false));
        QCOMPARE(p.second, 59);
        QCOMPARE(p.millisecond, 600);
        QVERIFY(!fDateToParts(SerialDate(std::nan("")), p));
        // -657435.5 falls on 31 Dec 99, one day before the first supported date. 2958466 is 1 Jan
        // 10000.
        QVERIFY(!fDateToParts(SerialDate(-657435.5), p));
        QVERIFY(!fDateToParts(SerialDate(2958466.0), p));
        // A value that is far out of range raises error 5 instead of returning garbage parts.
        QCOMPARE(raisedNumber([] { DateYear(SerialDate(1e300)); }), 5);
        QCOMPARE(DateWeekday(D(2003, 3, 5)), 4); // a Wednesday
        // Weekdays count from Sunday as 1, so Wednesday is 4 and Saturday is 7. Serial -1 is the
        // day before, a Friday, which is 6.
        QCOMPARE(DateWeekday(SerialDate(0)), 7); // 30 December 1899, a Saturday
        QCOMPARE(DateWeekday(SerialDate(-1)), 6);
    }

    // ---- Arithmetic ----

    void dateSerialRollsOver_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<QString>("expected");
        // Day 31 of February 2003 runs three days past 28 Feb, giving 3 March.
        QTest::newRow("31 Feb") << 2003 << 2 << 31 << "2003-03-03 00:00:00";
        QTest::newRow("month 13") << 2003 << 13 << 1 << "2004-01-01 00:00:00";
        QTest::newRow("month 0") << 2003 << 0 << 1 << "2002-12-01 00:00:00";
        // Day 0 is the last day of the previous month, so the leap year changes the result.
        QTest::newRow("day 0") << 2003 << 3 << 0 << "2003-02-28 00:00:00";
        QTest::newRow("day 0 leap") << 2004 << 3 << 0 << "2004-02-29 00:00:00";
        // 2003 has 365 days, so day 400 is day 35 of 2004, which is 4 February.
        QTest::newRow("day 400") << 2003 << 1 << 400 << "2004-02-04 00:00:00";
        QTest::newRow("month -1") << 2003 << -1 << 15 << "2002-11-15 00:00:00";
        // Years 0 to 29 map to 2000 to 2029, and 30 to 99 map to 1930 to 1999. Year 100 is taken
        // as it stands.
        QTest::newRow("two-digit 5") << 5 << 1 << 1 << "2005-01-01 00:00:00";
        QTest::newRow("two-digit 29") << 29 << 1 << 1 << "2029-01-01 00:00:00";
        QTest::newRow("two-digit 30") << 30 << 1 << 1 << "1930-01-01 00:00:00";
        QTest::newRow("two-digit 0") << 0 << 6 << 1 << "2000-06-01 00:00:00";
        QTest::newRow("year 100") << 100 << 1 << 1 << "0100-01-01 00:00:00";
        QTest::newRow("year 9999") << 9999 << 12 << 31 << "9999-12-31 00:00:00";
    }
    void dateSerialRollsOver()
    {
        DtEnv env;
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(QString, expected);
        QCOMPARE(partsText(DateSerial(y, m, d)), expected);
    }

    void dateSerialOutOfRangeRaises()
    {
        DtEnv env;
        // The check is on the result after rollover: day 32 of December 9999 and day 0 of January
        // 100 both leave the range.
        QCOMPARE(raisedNumber([] { DateSerial(10000, 1, 1); }), 5);
        QCOMPARE(raisedNumber([] { DateSerial(9999, 12, 32); }), 5);
        QCOMPARE(raisedNumber([] { DateSerial(100, 1, 0); }), 5);
        QCOMPARE(raisedNumber([] { DateSerial(-5, 1, 1); }), 5);
        // Extreme int arguments must raise, not wrap around into a valid-looking date.
        QCOMPARE(raisedNumber([] { DateSerial(2003, INT32_MAX, INT32_MAX); }), 5);
        QCOMPARE(raisedNumber([] { DateSerial(INT32_MIN, INT32_MIN, INT32_MIN); }), 5);
    }

    // Checks month steps against an independent model over seven years, all month-end days from
    // the 28th and steps of -25 to 25.
    void monthAndYearStepsClampToMonthEnd()
    {
        DtEnv env;
        int checked = 0;
        for (int y = 1999; y <= 2005; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 28; d <= fDaysInMonth(y, m); ++d)
                    for (int n = -25; n <= 25; ++n) {
                        const SerialDate start = D(y, m, d, 7, 8, 9);
                        const SerialDate r = DateAdd(QStringLiteral("m"), n, start);
                        // Counts months from year 0. For y=2003, m=1, n=-1: total=24035, so
                        // ey=2002 and em=12. total stays positive here, so / and % need no
                        // adjustment for negative numbers.
                        int total = y * 12 + (m - 1) + n;
                        const int ey = total / 12, em = total % 12 + 1;
                        // The day is clamped to the target month's length, so 31 Jan plus one
                        // month is 28 Feb in 2003.
                        const int ed = std::min(d, fDaysInMonth(ey, em));
                        QCOMPARE(r, D(ey, em, ed, 7, 8, 9));
                        // A step of whole years must equal the same number of months times twelve.
                        if (n % 12 == 0)
                            QCOMPARE(DateAdd(QStringLiteral("yyyy"), n / 12, start), r);
                        ++checked;
                    }
        // Guards against the loops quietly running too few cases.
        QVERIFY(checked > 10000);
        QCOMPARE(DateAdd(QStringLiteral("yyyy"), 1, D(2004, 2, 29)), D(2005, 2, 28));
        QCOMPARE(DateAdd(QStringLiteral("yyyy"), 4, D(2004, 2, 29)), D(2008, 2, 29));
        // 2100 is not a leap year, so 29 Feb clamps to the 28th.
        QCOMPARE(DateAdd(QStringLiteral("yyyy"), 96, D(2004, 2, 29)), D(2100, 2, 28));
        QCOMPARE(DateAdd(QStringLiteral("m"), 1, D(2003, 1, 31)), D(2003, 2, 28));
        QCOMPARE(DateAdd(QStringLiteral("m"), -1, D(2004, 1, 1)), D(2003, 12, 1));
        // "q" steps three months: 30 Nov 2003 plus a quarter is February 2004, a leap year, so the
        // 29th.
        QCOMPARE(DateAdd(QStringLiteral("q"), 1, D(2003, 11, 30)), D(2004, 2, 29));
    }

    void dayAndTimeSteps()
    {
        DtEnv env;
        QCOMPARE(DateAdd(QStringLiteral("d"), 1, D(2003, 12, 31)), D(2004, 1, 1));
        QCOMPARE(DateAdd(QStringLiteral("d"), -1, D(2004, 3, 1, 5)), D(2004, 2, 29, 5));
        QCOMPARE(DateAdd(QStringLiteral("h"), 1, D(2003, 12, 31, 23, 30)), D(2004, 1, 1, 0, 30));
        QCOMPARE(DateAdd(QStringLiteral("n"), -1, D(2004, 1, 1)), D(2003, 12, 31, 23, 59));
        QCOMPARE(DateAdd(QStringLiteral("s"), 1, D(2003, 3, 5, 23, 59, 59)), D(2003, 3, 6));
        // Across the zero date, in both directions.
        QCOMPARE(DateAdd(QStringLiteral("h"), -1, SerialDate()), D(1899, 12, 29, 23));
        // One hour before the zero date is 23:00 on day -1, which is -1 - 23/24 under the
        // negative-date rule, not -1/24.
        QCOMPARE(DateAdd(QStringLiteral("h"), -1, SerialDate()).days(), -1.0 - 23.0 / 24.0);
        QCOMPARE(DateAdd(QStringLiteral("h"), 2, D(1899, 12, 29, 23)), D(1899, 12, 30, 1));
        // -1.75 is 18:00 on 29 Dec. Thirty minutes later is 18:30, so the magnitude grows to about
        // -1.7708.
        QCOMPARE(DateAdd(QStringLiteral("n"), 30, SerialDate(-1.75)), D(1899, 12, 29, 18, 30));
        // Interval names are matched in any letter case, and "ww" steps seven days.
        QCOMPARE(DateAdd(QStringLiteral("D"), 1, SerialDate()).days(), 1.0); // any case
        QCOMPARE(DateAdd(QStringLiteral("ww"), 1, SerialDate()).days(), 7.0);
        // Limits and bad intervals.
        QCOMPARE(raisedNumber([] { DateAdd(QStringLiteral("d"), 1, D(9999, 12, 31)); }), 5);
        // One month before 31 Jan 100 falls before the first supported date.
        QCOMPARE(raisedNumber([] { DateAdd(QStringLiteral("m"), -1, D(100, 1, 31)); }), 5);
        QCOMPARE(raisedNumber([] { DateAdd(QStringLiteral("x"), 1, SerialDate()); }), 5);
        // An unknown or empty interval name raises the same error 5 as a range failure.
        QCOMPARE(raisedNumber([] { DateAdd(QString(), 1, SerialDate()); }), 5);
        QCOMPARE(raisedNumber([] { DateAdd(QStringLiteral("d"), 1, SerialDate(std::nan(""))); }), 5);
        // A step of 1e300 cannot be represented and must raise, not overflow.
        QCOMPARE(raisedNumber([] { DateAdd(QStringLiteral("d"), 1e300, SerialDate()); }), 5);
    }

    void minuteDifferenceCountsBoundaries()
    {
        // The difference counts minute boundaries crossed, not elapsed time: one second across a
        // boundary gives 1, and 59 seconds inside a minute gives 0.
        QCOMPARE(DateDiffMinutes(D(2003, 3, 5, 10, 0, 59), D(2003, 3, 5, 10, 1, 0)), std::int64_t(1));
        QCOMPARE(DateDiffMinutes(D(2003, 3, 5, 10, 0, 0), D(2003, 3, 5, 10, 0, 59)), std::int64_t(0));
        QCOMPARE(DateDiffMinutes(D(2003, 3, 5, 10, 1, 0), D(2003, 3, 5, 10, 0, 59)), std::int64_t(-1));
        QCOMPARE(DateDiffMinutes(D(2003, 3, 5), D(2003, 3, 6)), std::int64_t(1440));
        // Across the zero date, 23:59 on day -1 to 00:01 on day 0 counts two boundaries, so
        // negative serials need no special case.
        QCOMPARE(DateDiffMinutes(D(1899, 12, 29, 23, 59), D(1899, 12, 30, 0, 1)), std::int64_t(2));
    }

    // ---- Parsing ----

    void parse_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "no" when not a date
        // Names each row after its locale and text, so a failing case is easy to find.
        auto row = [](Loc l, const char *text, const char *expected) {
            QTest::addRow("%s [%s]", nameOf(l), text)
                << l << QString::fromUtf8(text) << QString::fromUtf8(expected);
        };
        // United States (M/d/yyyy, "/").
        row(Loc::US, "3/5/2003", "2003-03-05 00:00:00");
        row(Loc::US, "3-5-2003", "2003-03-05 00:00:00");
        row(Loc::US, "3 5 2003", "2003-03-05 00:00:00");
        row(Loc::US, "03/05/03", "2003-03-05 00:00:00");
        row(Loc::US, "  3/5/2003  ", "2003-03-05 00:00:00");
        row(Loc::US, "3 / 5 / 2003", "2003-03-05 00:00:00");
        row(Loc::US, "3/5/29", "2029-03-05 00:00:00");
        row(Loc::US, "3/5/30", "1930-03-05 00:00:00");
        row(Loc::US, "1/1/0", "2000-01-01 00:00:00");
        // 13 cannot be a month, so the first two numbers are exchanged and read as day then month.
        row(Loc::US, "13/5/2003", "2003-05-13 00:00:00"); // exchanged
        row(Loc::US, "01/02/2003", "2003-01-02 00:00:00");
        row(Loc::US, "12-13-2026 0:30", "2026-12-13 00:30:00");
        row(Loc::US, "2/29/2004", "2004-02-29 00:00:00");
        row(Loc::US, "1/1/100", "0100-01-01 00:00:00");
        row(Loc::US, "12/31/9999 23:59:59", "9999-12-31 23:59:59");
        row(Loc::US, "March 5 2003", "2003-03-05 00:00:00");
        row(Loc::US, "5 march 2003", "2003-03-05 00:00:00");
        row(Loc::US, "1 MAR 1998", "1998-03-01 00:00:00");
        row(Loc::US, "5-Mar-2003", "2003-03-05 00:00:00");
        row(Loc::US, "Mar/5/2003", "2003-03-05 00:00:00");
        row(Loc::US, "1/March/2003", "2003-03-01 00:00:00");
        row(Loc::US, "December/31/9997", "9997-12-31 00:00:00");
        row(Loc::US, "2003 March 5", "2003-03-05 00:00:00");
        row(Loc::US, "3/5/2003 13:07", "2003-03-05 13:07:00");
        row(Loc::US, "3/5/2003 1:07 PM", "2003-03-05 13:07:00");
        row(Loc::US, "3/5/2003 1:07:09 pm", "2003-03-05 13:07:09");
        row(Loc::US, "3/5/2003 1:07PM", "2003-03-05 13:07:00");
        // The US locale reads month first, giving 3 May. Time fields may be single digits.
        row(Loc::US, "5 3 2003 9:5:0", "2003-05-03 09:05:00");
        // Text with only a time puts it on the zero date.
        row(Loc::US, "0:30", "1899-12-30 00:30:00");
        row(Loc::US, "00:00", "1899-12-30 00:00:00");
        row(Loc::US, "23:59:59", "1899-12-30 23:59:59");
        row(Loc::US, "0:30 AM", "1899-12-30 00:30:00");
        row(Loc::US, "0:30 PM", "1899-12-30 12:30:00");
        // 12 AM is hour 0 and 12 PM is hour 12, while 0 with AM or PM is taken as written.
        row(Loc::US, "12:30 AM", "1899-12-30 00:30:00");
        row(Loc::US, "12:30 PM", "1899-12-30 12:30:00");
        row(Loc::US, "  7:30 PM", "1899-12-30 19:30:00");
        row(Loc::US, "00:5 AM", "1899-12-30 00:05:00");
        row(Loc::US, "", "no");
        row(Loc::US, "   ", "no");
        row(Loc::US, "abc", "no");
        row(Loc::US, "5", "no");
        row(Loc::US, "2003", "no");
        // 31 cannot be a month, so the exchange gives 4 as month and 31 as day, and 31 April does
        // not exist.
        row(Loc::US, "31/4/2003", "no");
        row(Loc::US, "4/31/2003", "no");
        row(Loc::US, "2/29/2003", "no");
        // 1900 is not a leap year.
        row(Loc::US, "2/29/1900", "no");
        // A four-digit year below 100 is rejected; it does not map to 1999.
        row(Loc::US, "1/1/0099", "no");
        row(Loc::US, "1/1/10000", "no");
        row(Loc::US, "0/1/2003", "no");
        // Hour 24, minute 60 and second 60 are out of range and not rolled over.
        row(Loc::US, "24:00", "no");
        row(Loc::US, "3/5/2003 24:00:00", "no");
        row(Loc::US, "12:60", "no");
        row(Loc::US, "10:00:60", "no");
        row(Loc::US, "13:00 PM", "no");
        row(Loc::US, "10:00 XM", "no");
        row(Loc::US, "10:", "no");
        row(Loc::US, ":30", "no");
        row(Loc::US, "00:00:-5", "no");
        // The "." separator is not accepted in the US locale.
        row(Loc::US, "3.5.2003", "no");
        row(Loc::US, "3/5/2003/1", "no");
        // A year stands first or last, never in the middle.
        row(Loc::US, "3/2003/5", "no");
        // Year-like numbers are only accepted at either end, never in the middle.
        row(Loc::US, "3/45/5", "no");
        row(Loc::US, "12-99-1", "no");
        row(Loc::US, "3/45/2003", "no");
        row(Loc::US, "3//5/2003", "no");
        row(Loc::US, "3/5/", "no");
        row(Loc::US, "/3/5/2003", "no");
        row(Loc::US, "Marchy 5 2003", "no");
        row(Loc::US, "March April 2003", "no");
        // A month name must be separated from the numbers around it.
        row(Loc::US, "5March2003", "no");
        row(Loc::US, "1 Bad 1998", "no");
        // Date and time must be separated by whitespace, not by "-".
        row(Loc::US, "3/5/2003-10:30", "no");
        row(Loc::US, "PM", "no");
        // United Kingdom (dd/MM/yyyy, "/").
        row(Loc::UK, "5/3/2003", "2003-03-05 00:00:00");
        row(Loc::UK, "05/03/2003 13:07:09", "2003-03-05 13:07:09");
        row(Loc::UK, "13/5/2003", "2003-05-13 00:00:00");
        // 13 cannot be a month, so UK day-first order yields to the exchange as well.
        row(Loc::UK, "5/13/2003", "2003-05-13 00:00:00"); // exchanged
        row(Loc::UK, "01/02/2003", "2003-02-01 00:00:00");
        // 13 cannot be a month, so the text reads as 13 December, and the 12-hour designator is
        // still accepted.
        row(Loc::UK, "12-13-2026 7:30 PM", "2026-12-13 19:30:00");
        row(Loc::UK, "5 March 2003", "2003-03-05 00:00:00");
        row(Loc::UK, "1 3 1998", "1998-03-01 00:00:00");
        row(Loc::UK, "31/4/2003", "no");
        row(Loc::UK, "5.3.2003", "no");
        // 2100 is not a leap year, while 2000 is.
        row(Loc::UK, "29/2/2100", "no");
        row(Loc::UK, "29/2/2000", "2000-02-29 00:00:00");
        // Germany (dd.MM.yyyy, ".").
        row(Loc::DE, "5.3.2003", "2003-03-05 00:00:00");
        row(Loc::DE, "05.03.2003 13:07", "2003-03-05 13:07:00");
        row(Loc::DE, "5/3/2003", "2003-03-05 00:00:00");
        row(Loc::DE, "5-3-2003", "2003-03-05 00:00:00");
        row(Loc::DE, "5 3 2003", "2003-03-05 00:00:00");
        // Month names come from the locale, case-insensitively and also abbreviated. An English
        // name is not accepted under German settings.
        row(Loc::DE, "1 März 1998", "1998-03-01 00:00:00");
        row(Loc::DE, "1 MÄRZ 1998", "1998-03-01 00:00:00");
        row(Loc::DE, "1 mär 1998", "1998-03-01 00:00:00");
        row(Loc::DE, "1 Dez 1998", "1998-12-01 00:00:00");
        row(Loc::DE, "12-13-2026 0:30", "2026-12-13 00:30:00");
        row(Loc::DE, "1 March 1998", "no");
        row(Loc::DE, "31.4.2003", "no");
        row(Loc::DE, "5..3.2003", "no");
        // Year first (yyyy-MM-dd, "-").
        row(Loc::YMD, "2003-03-05", "2003-03-05 00:00:00");
        row(Loc::YMD, "2003/3/5 10:00", "2003-03-05 10:00:00");
        // In a year-first system the leading two-digit year becomes 2003, and "1-2-03" gives
        // 2001-02-03.
        row(Loc::YMD, "03-3-5", "2003-03-05 00:00:00");
        row(Loc::YMD, "2003 March 5", "2003-03-05 00:00:00");
        row(Loc::YMD, "1-2-03", "2001-02-03 00:00:00");
        // A four-digit year is the year wherever it stands; before it, month
        // and day come in the system's order (month first here), so the fixed
        // form of today and the probe date read in a year-first system too.
        row(Loc::YMD, "01/02/2003", "2003-01-02 00:00:00");
        row(Loc::YMD, "12/13/2026", "2026-12-13 00:00:00");
        row(Loc::YMD, "12-13-2026 0:30", "2026-12-13 00:30:00");
        row(Loc::YMD, "01-02-2003", "2003-01-02 00:00:00");
        // 13 cannot be a month, so the first two numbers are exchanged here too.
        row(Loc::YMD, "13-12-2026", "2026-12-13 00:00:00");
        row(Loc::YMD, "01 - 02 - 2003", "2003-01-02 00:00:00");
        // A fourth number makes the text no date.
        row(Loc::YMD, "01/02/2003/04", "no");
        // Year first in a day-first or month-first system: year, month, day.
        row(Loc::UK, "2003/3/5", "2003-03-05 00:00:00");
        row(Loc::US, "2003-3-5", "2003-03-05 00:00:00");
        row(Loc::DE, "2003.3.5", "2003-03-05 00:00:00");
        // A four-digit year in the middle is rejected in every locale.
        row(Loc::UK, "5/2003/3", "no");
        row(Loc::DE, "5.45.3", "no");
        row(Loc::YMD, "3-2003-5", "no");
    }
    void parse()
    {
        QFETCH(Loc, loc);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        DtEnv env(loc);
        SerialDate d;
        // The test checks three views of one parser: fTryParseDate, fIsDateText and CDateText.
        const bool ok = fTryParseDate(text, d);
        QCOMPARE(fIsDateText(text), ok);
        if (expected == QLatin1String("no")) {
            QVERIFY2(!ok, qPrintable(partsText(d)));
            // Text that is not a date makes CDateText raise 13, and FormatDateText returns that
            // text unchanged.
            QCOMPARE(raisedNumber([&] { CDateText(text); }), 13);
            QCOMPARE(FormatDateText(text, QStringLiteral("dd mmmm yyyy")), text);
        } else {
            QVERIFY(ok);
            QCOMPARE(partsText(d), expected);
            QCOMPARE(CDateText(text), d);
        }
    }

    void twoNumberDatesTakeTheCurrentYear()
    {
        DtEnv env(Loc::US, QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        // Two numbers read as month and day with the year taken from the clock. A month name with
        // a four-digit year gives the first of that month.
        QCOMPARE(partsText(CDateText(QStringLiteral("3/5"))), QStringLiteral("2026-03-05 00:00:00"));
        QCOMPARE(partsText(CDateText(QStringLiteral("March 5"))), QStringLiteral("2026-03-05 00:00:00"));
        QCOMPARE(partsText(CDateText(QStringLiteral("March 2003"))),
                 QStringLiteral("2003-03-01 00:00:00"));
        // Two numbers that include a four-digit year are rejected, as is a day, a double space and
        // a year with no month.
        QVERIFY(!fIsDateText(QStringLiteral("3/2003")));
        QVERIFY(!fIsDateText(QStringLiteral("1  1998")));
        // 13 cannot be a month, so "5/13" is read as day 13 of May.
        QCOMPARE(partsText(CDateText(QStringLiteral("5/13"))), QStringLiteral("2026-05-13 00:00:00"));
        env.setLocale(Loc::UK);
        // Under the UK locale the same "3/5" is day first, giving 3 May.
        QCOMPARE(partsText(CDateText(QStringLiteral("3/5"))), QStringLiteral("2026-05-03 00:00:00"));
    }

    void settingsAreAskedOnEveryCall()
    {
        DtEnv env(Loc::US);
        QCOMPARE(partsText(CDateText(QStringLiteral("3/5/2003"))),
                 QStringLiteral("2003-03-05 00:00:00"));
        // The locale is changed after the first call and the next parse follows it, so settings
        // are read on each call rather than cached.
        env.setLocale(Loc::UK);
        QCOMPARE(partsText(CDateText(QStringLiteral("3/5/2003"))),
                 QStringLiteral("2003-05-03 00:00:00"));
        // Raising twoDigitYearMax to 2049 moves "45" from 1945 to 2045.
        env.fakeRegional.format.twoDigitYearMax = 2049;
        QCOMPARE(DateYear(CDateText(QStringLiteral("1/1/45"))), 2045);
    }

    void withTheRealRegionalServiceTheSystemLocaleAnswers()
    {
        DtEnv env;
        // Uses the host's real locale, so only properties that hold for any locale are checked.
        platform::QtRegionalSettings system; // the real service, on purpose
        env.services.regional = &system;
        env.install();
        // Whatever the system locale, its own short date reads back.
        const SerialDate d = D(2003, 3, 5, 13, 7, 9);
        // Whatever the locale, the general date text written for a value must read back to that
        // same value.
        QCOMPARE(CDateText(CStrDate(d)), d);
        QVERIFY(!FormatDate(d, QStringLiteral("mm/dd/yyyy")).isEmpty());
    }

    // ---- Formatting ----

    void format_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // 13:07:09 is a PM time and 09:05:07 an AM time, so single-digit and 12-hour cases both
        // show up.
        const double t = fDateFromParts(2003, 3, 5, 13, 7, 9).days();
        const double am = fDateFromParts(2003, 3, 5, 9, 5, 7).days();
        auto row = [](Loc l, double v, const char *p, const char *e) {
            QTest::addRow("%s %f [%s]", nameOf(l), v, p)
                << l << v << QString::fromUtf8(p) << QString::fromUtf8(e);
        };
        row(Loc::US, t, "h:nn AM/PM", "1:07 PM");
        row(Loc::US, am, "h:nn AM/PM", "9:05 AM");
        // AM/PM can follow minutes even without an hour.
        row(Loc::US, t, ":nn AM/PM", ":07 PM");
        row(Loc::US, t, "nn", "07");
        row(Loc::US, t, "ss", "09");
        // "h" does not zero-pad and, without a designator in the pattern, gives the 24-hour value.
        row(Loc::US, t, "h", "13");
        row(Loc::US, am, "h", "9");
        // "mm" after an hour field means minutes, while in "mm/dd" it means month.
        row(Loc::US, t, "hh:mm:ss", "13:07:09");
        row(Loc::US, am, "hh:mm:ss", "09:05:07");
        row(Loc::US, t, "mm/dd/yyyy", "03/05/2003");
        row(Loc::US, t, "dd mmmm yyyy", "05 March 2003");
        row(Loc::US, t, "AM/PM", "PM");
        row(Loc::US, am, "AM/PM", "AM");
        row(Loc::US, t, "am/pm", "pm");
        // The case and length of the designator pattern choose the text: "am/pm" gives lowercase,
        // "A/P" a single letter.
        row(Loc::US, t, "A/P", "P");
        row(Loc::US, t, "AMPM", "PM");
        // Named formats are matched in any letter case. "Medium Time" is 12-hour with a padded
        // hour, while "Short Time" is 24-hour even in the US locale.
        row(Loc::US, t, "Medium Time", "01:07 PM");
        row(Loc::US, am, "Medium Time", "09:05 AM");
        row(Loc::US, t, "medium time", "01:07 PM");
        row(Loc::US, t, "Short Date", "3/5/2003");
        row(Loc::US, t, "Long Time", "1:07:09 PM");
        row(Loc::US, t, "General Date", "3/5/2003 1:07:09 PM");
        // An empty pattern gives the same text as "General Date".
        row(Loc::US, t, "", "3/5/2003 1:07:09 PM");
        row(Loc::US, t, "Short Time", "13:07");
        row(Loc::US, t, "d-mmm-yy", "5-Mar-03");
        row(Loc::US, t, "m", "3");
        // Quoted text and a character after a backslash appear as written, not as fields.
        row(Loc::US, t, "\"at\" h\\h", "at 13h");
        // Midnight prints as 12 AM and noon as 12 PM.
        row(Loc::US, 0.0, "h:nn AM/PM", "12:00 AM");
        row(Loc::US, 0.5, "h:nn AM/PM", "12:00 PM");
        // A negative serial formats through the same parts, so -1.25 is 29 Dec 1899 06:00.
        row(Loc::US, -1.25, "mm/dd/yyyy hh:nn", "12/29/1899 06:00");
        // "yyyy" does not zero-pad: year 100 prints as "100".
        row(Loc::US, fDateFromParts(100, 1, 1).days(), "mm/dd/yyyy", "01/01/100");
        // Formatting rounds to the second, so 23:59:59.6 moves the date to 6 March.
        row(Loc::US, fDateFromParts(2003, 3, 5).days() + 86399.6 / 86400.0, "mm/dd/yyyy hh:nn:ss",
            "03/06/2003 00:00:00");
        row(Loc::UK, t, "mm/dd/yyyy", "03/05/2003");
        row(Loc::UK, t, "Short Date", "05/03/2003");
        row(Loc::UK, t, "Long Time", "13:07:09");
        row(Loc::UK, t, "General Date", "05/03/2003 13:07:09");
        row(Loc::UK, t, "h:nn AM/PM", "1:07 PM");
        // A "/" in a pattern prints the locale's date separator, so the German row shows dots and
        // the year-first row shows dashes.
        row(Loc::DE, t, "mm/dd/yyyy", "03.05.2003");
        row(Loc::DE, t, "dd mmmm yyyy", "05 März 2003");
        row(Loc::DE, t, "General Date", "05.03.2003 13:07:09");
        // An explicit AM/PM pattern gives 12-hour text even where the locale uses a 24-hour clock.
        row(Loc::DE, t, "h:nn AM/PM", "1:07 PM");
        row(Loc::DE, t, "Medium Time", "01:07 PM");
        row(Loc::YMD, t, "Short Date", "2003-03-05");
        row(Loc::YMD, t, "mm/dd/yyyy", "03-05-2003");
    }
    void format()
    {
        QFETCH(Loc, loc);
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        DtEnv env(loc);
        QCOMPARE(FormatDate(SerialDate(value), pattern), expected);
    }

    void formatUsesTheTimeSeparator()
    {
        DtEnv env;
        // A ":" in the pattern prints the locale's time separator.
        env.fakeRegional.format.timeSeparator = QStringLiteral(".");
        QCOMPARE(FormatDate(D(2003, 3, 5, 9, 5), QStringLiteral("h:nn AM/PM")),
                 QStringLiteral("9.05 AM"));
    }

    void cstrGivesTheGeneralDate_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // The general date leaves out the part that is zero: a value with no time shows only the
        // date, and one on day zero shows only the time.
        QTest::newRow("US zero") << Loc::US << 0.0 << "12:00:00 AM";
        QTest::newRow("US time only") << Loc::US << 0.75 << "6:00:00 PM";
        QTest::newRow("US date only") << Loc::US << 37685.0 << "3/5/2003";
        QTest::newRow("US both") << Loc::US << 37685.5 << "3/5/2003 12:00:00 PM";
        QTest::newRow("US negative") << Loc::US << -1.25 << "12/29/1899 6:00:00 AM";
        // -0.5 is noon of the zero date under the negative-date rule, so it prints as time only.
        QTest::newRow("US minus half") << Loc::US << -0.5 << "12:00:00 PM";
        QTest::newRow("UK zero") << Loc::UK << 0.0 << "00:00:00";
        QTest::newRow("UK both") << Loc::UK << 37685.5 << "05/03/2003 12:00:00";
        QTest::newRow("DE date") << Loc::DE << 37685.0 << "05.03.2003";
        QTest::newRow("YMD both") << Loc::YMD << 37685.25 << "2003-03-05 06:00:00";
    }
    void cstrGivesTheGeneralDate()
    {
        QFETCH(Loc, loc);
        QFETCH(double, value);
        QFETCH(QString, expected);
        DtEnv env(loc);
        QCOMPARE(CStrDate(SerialDate(value)), expected);
        // Reads back as the same moment (-0.5 and 0.5 are both noon of the zero date).
        QCOMPARE(CStrDate(CDateText(expected)), expected);
        QCOMPARE(fTimeOfDay(CDateText(expected)), fTimeOfDay(SerialDate(value)));
    }

    void formatOfInvalidDatesRaises()
    {
        DtEnv env;
        QCOMPARE(raisedNumber([] { FormatDate(SerialDate(std::nan("")), QStringLiteral("h")); }), 5);
        QCOMPARE(raisedNumber([] { FormatDate(SerialDate(HUGE_VAL), QStringLiteral("h")); }), 5);
        // -1e7 is before the first supported date.
        QCOMPARE(raisedNumber([] { CStrDate(SerialDate(-1e7)); }), 5);
    }

    void monthNames()
    {
        DtEnv env(Loc::DE);
        QCOMPARE(MonthName(3), QString::fromUtf8("März"));
        QCOMPARE(MonthName(3, true), QString::fromUtf8("Mär"));
        QCOMPARE(MonthName(12), QStringLiteral("Dezember"));
        // Month numbers outside 1 to 12 give an empty string, not an error.
        QCOMPARE(MonthName(0), QString());
        QCOMPARE(MonthName(13), QString());
    }

    void realLocalesReadBackTheirOwnTexts()
    {
        // Settings taken from real locales (through the QLocale reader) write a
        // general date that reads back as the same Date, including systems
        // whose time separator is also their date separator (fi, da), whose
        // designator comes first (ko) and whose formats carry words (ja, bg, th).
        const char *const names[]
            = {"en_US", "en_GB", "de_DE", "fr_FR", "fi_FI", "da_DK", "ko_KR", "hu_HU",
               "ja_JP", "zh_CN", "ru_RU", "sv_SE", "es_ES", "nl_NL", "bg_BG", "th_TH",
               "el_GR", "ar_EG", "sk_SK", "en_CA", "fr_CA", "C"};
        // Covers a normal time, a time one second after midnight, a negative serial, both range
        // ends, time-only and the zero date.
        const SerialDate dates[] = {fDateFromParts(2003, 3, 5, 13, 7, 9),
                                    fDateFromParts(2026, 12, 13, 0, 0, 1),
                                    fDateFromParts(1899, 12, 29, 6),
                                    fDateFromParts(100, 1, 1, 23, 59, 59),
                                    fDateFromParts(9999, 12, 31),
                                    SerialDate(0.75),
                                    SerialDate()};
        for (const char *n : names) {
            DtEnv env;
            env.fakeRegional.format
                = platform::QtRegionalSettings::fromLocaleName(QString::fromLatin1(n));
            for (SerialDate d : dates) {
                const QString g = CStrDate(d);
                // Starts at -1, which is none of the test dates, so a parse that leaves the value
                // untouched cannot pass.
                SerialDate back(-1);
                QVERIFY2(fTryParseDate(g, back) && back == d,
                         qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(n), g)));
            }
        }
    }

    void realRegionalReadsTheLocale()
    {
        const auto us = platform::QtRegionalSettings::fromLocaleName(QStringLiteral("en_US"));
        // The order, separators, patterns, 12-hour flag and month names are each read from
        // QLocale. Month lists are indexed from 0, so index 2 is March.
        QCOMPARE(us.order, platform::DateOrder::MDY);
        QCOMPARE(us.dateSeparator, QStringLiteral("/"));
        QCOMPARE(us.shortDatePattern, QStringLiteral("M/d/yyyy"));
        QVERIFY(us.hour12);
        QCOMPARE(us.monthNames.value(2), QStringLiteral("March"));
        QCOMPARE(us.monthAbbrevs.value(2), QStringLiteral("Mar"));
        const auto de = platform::QtRegionalSettings::fromLocaleName(QStringLiteral("de_DE"));
        QCOMPARE(de.order, platform::DateOrder::DMY);
        QCOMPARE(de.dateSeparator, QStringLiteral("."));
        QVERIFY(!de.hour12);
        QCOMPARE(de.timeSeparator, QStringLiteral(":"));
        QCOMPARE(de.longTimePattern, QStringLiteral("HH:mm:ss"));
        QCOMPARE(us.longTimePattern, QStringLiteral("h:mm:ss AP"));
        const auto fi = platform::QtRegionalSettings::fromLocaleName(QStringLiteral("fi_FI"));
        QCOMPARE(fi.timeSeparator, QStringLiteral("."));
        const auto bg = platform::QtRegionalSettings::fromLocaleName(QStringLiteral("bg_BG"));
        // The quoted word in the locale's pattern is dropped, leaving only the date fields.
        QCOMPARE(bg.shortDatePattern, QStringLiteral("d.MM.yyyy")); // without its quoted word
        const auto sv = platform::QtRegionalSettings::fromLocaleName(QStringLiteral("sv_SE"));
        QCOMPARE(sv.order, platform::DateOrder::YMD);
        QCOMPARE(sv.dateSeparator, QStringLiteral("-"));
        const auto ko = platform::QtRegionalSettings::fromLocaleName(QStringLiteral("ko_KR"));
        QCOMPARE(ko.order, platform::DateOrder::YMD);
        // A separator can be longer than one character.
        QCOMPARE(ko.dateSeparator, QStringLiteral(". "));
        // What the date code reads is the regional settings in force.
        platform::QtRegionalSettings real;
        platform::Services onlyRegional;
        onlyRegional.regional = &real;
        // The scope installs the given services, and platform::regional() must then return exactly
        // the installed object.
        platform::ServicesScope scope(onlyRegional);
        QCOMPARE(&platform::regional(), static_cast<const platform::IRegionalSettings *>(&real));
    }
};

// Supplies main() to run every private slot of TestSerialDate as a test.
QTEST_MAIN(TestSerialDate)
#include "test_serial_date.moc"
