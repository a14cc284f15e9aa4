// Bad input: random short texts (fixed seed) into every text-taking function of
// the date layer, under every regional fake. Nothing may escape as an exception
// or crash, and every result must have its defined form.
#include "DtEnv.h"
#include "common/RuntimeError.h"
#include "datetime/TimeTexts.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <random>

namespace {

// Seeded Mersenne Twister source for all random inputs, so a given seed always replays the same
// sequence and a failing case can be reproduced.
class Gen {
public:
    explicit Gen(unsigned seed) : mRng(seed) { }
    // Returns an integer from 0 to n-1 inclusive, so n must be at least 1; below(3) == 0 is true
    // about one call in three.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRng); }
    // Uniform real in [lo, hi).
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(mRng); }

    // A text of tokens that often form dates and times, or of raw characters.
    QString text()
    {
        // Tokens joined at random in the last branch of text(); the UTF-8 entries are read with
        // fromUtf8, so they reach the parser as non-Latin-1 characters.
        static const char *const pieces[] = {"1",    "2",      "3",
                                             "5",    "9",      "12",
                                             "13",   "24",     "29",
                                             "30",   "31",     "0",
                                             "00",   "59",     "60",
                                             "99",   "100",    "1998",
                                             "2003", "2004",   "9997",
                                             "9999", "10000",  "-5",
                                             ".5",   "2.5",    "March",
                                             "mar",  "DEC",    "Dez",
                                             "März", "Januar", "AM",
                                             "PM",   "am",     "XM",
                                             "abc",  "e5",     "&H10",
                                             " ",    "  ",     "/",
                                             "-",    ".",      ":",
                                             ":",    ",",      "\t",
                                             "+",    "é",      "\xF0\x9F\x98\x80"};
        // Element count of pieces, taken from the array size so that adding a token needs no other
        // change.
        const int n = int(sizeof(pieces) / sizeof(pieces[0]));
        QString out;
        // Three branches: date-like text about one time in three, raw characters from the alphabet
        // in a quarter of the rest (about one in six overall), and token strings otherwise (about
        // one in two).
        if (below(3) == 0) {
            // Numbers and names with separators, often a date and a time.
            static const char *const seps[] = {"/", "-", " ", ".", " / ", "//", ""};
            // One to three numeric or name parts; the third part goes up to 10099, so years past
            // 9997 and 9999 occur, while the first two reach 39 and so pass day 31 and month 12.
            const int parts = 1 + below(3);
            for (int i = 0; i < parts; ++i) {
                if (i)
                    out += QString::fromLatin1(seps[below(7)]);
                if (below(6) == 0)
                    out += below(2) ? QStringLiteral("March") : QStringLiteral("dez");
                else
                    out += QString::number(below(i == 2 ? 10100 : 40));
            }
            if (below(2)) {
                // Hour 0 to 25 and minute 0 to 61, the minute zero-padded to two digits:
                // below(26)=7 and below(62)=5 give " 7:05". Both ranges go past the valid limits.
                out += QStringLiteral(" %1:%2").arg(below(26)).arg(below(62), 2, 10, QLatin1Char('0'));
                if (below(2))
                    out += QStringLiteral(":%1").arg(below(62));
                if (below(2))
                    out += below(2) ? QStringLiteral(" PM") : QStringLiteral("am");
            }
            return out;
        }
        if (below(4) == 0) {
            // Length 0 to 11, so an empty text is possible here.
            const int len = below(12);
            static const QString alphabet = QStringLiteral("0123456789 /-.:APMapm+eE&H,\tZz");
            for (int i = 0; i < len; ++i)
                out += alphabet[below(int(alphabet.size()))];
            return out;
        }
        // Zero to six tokens; zero gives an empty text.
        const int count = below(7);
        for (int i = 0; i < count; ++i)
            out += QString::fromUtf8(pieces[below(n)]);
        return out;
    }

    // Returns NaN, an infinity of either sign, a value up to 1e9 in size, a value near zero, or a
    // value in a wide middle range, each with a fixed share of the six cases.
    SerialDate date()
    {
        switch (below(6)) {
        case 0:
            return SerialDate(std::nan(""));
        case 1:
            return SerialDate(below(2) ? HUGE_VAL : -HUGE_VAL);
        case 2:
            return SerialDate(real(-1e9, 1e9));
        case 3:
            return SerialDate(real(-1, 2));
        default:
            return SerialDate(real(-657434.9, 2958465.9));
        }
    }

    // A quarter of calls give any int32 value, a quarter give -100 to 99, and half give 0 to
    // 12999.
    std::int32_t number()
    {
        switch (below(4)) {
        case 0:
            return std::int32_t(std::uniform_int_distribution<std::int64_t>(INT32_MIN, INT32_MAX)(mRng));
        case 1:
            return below(200) - 100;
        default:
            return below(13000);
        }
    }

private:
    std::mt19937 mRng;
};

// Returns true only if f returns normally; an exception of any type yields false, which callers
// add as an escape through !noThrow.
template <class F>
bool noThrow(F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

// Accepts the exact listed messages, plus any line that starts with the month prefix, whatever its
// ending.
bool isKnownDateLine(const QString &line)
{
    static const QStringList known = {
        QStringLiteral("Invalid day.  Days must be numeric."),
        QStringLiteral("Invalid day.  Valid days are 1 to 31."),
        QStringLiteral("Invalid year.  Years must be numeric."),
        QStringLiteral("Invalid year.  Highest legal year is 9997."),
        QStringLiteral("Invalid month.  Valid months are 1 to 12."),
        QStringLiteral("Invalid year."),
        QStringLiteral("Lowest legal year is 100."),
    };
    return known.contains(line) || line.startsWith(QLatin1String("Invalid month.  Valid months are "));
}

// The list must end in CRLF, and every CRLF-separated line must be in allowed. An empty string
// fails the first check, and "a\r\n\r\n" splits to "a" and "", so it fails unless "" is allowed.
bool wellFormedList(const QString &list, const QStringList &allowed)
{
    if (!list.endsWith(QLatin1String("\r\n")))
        return false;
    const QStringList lines = list.left(list.size() - 2).split(QStringLiteral("\r\n"));
    for (const QString &l : lines)
        if (!allowed.contains(l))
            return false;
    return true;
}

} // namespace

class TestDateTimeFuzz : public QObject {
    Q_OBJECT
private slots:
    void parseAndFormatRandomTexts()
    {
        // Each locale runs in its own environment with its own seed, so the text streams differ
        // between locales but stay repeatable.
        for (Loc loc : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            DtEnv env(loc);
            Gen g(20261212u + unsigned(loc));
            int escapes = 0, dates = 0, badRoundTrips = 0;
            for (int i = 0; i < 30000; ++i) {
                const QString t = g.text();
                SerialDate d;
                bool ok = false;
                // ok stays false if the call throws, so the text is then treated as unparsable as
                // well as being counted as an escape.
                escapes += !noThrow([&] { ok = fTryParseDate(t, d); });
                // An unparsable text must make CDateText throw RuntimeError number 13. No throw
                // leaves number at 0, and any other number also counts as an escape.
                if (!ok) {
                    int number = 0;
                    try {
                        CDateText(t);
                    } catch (const RuntimeError &e) {
                        number = e.number;
                    }
                    if (number != 13)
                        ++escapes;
                    // FormatDateText must return unparsable text unchanged.
                    if (FormatDateText(t, QStringLiteral("dd mmmm yyyy")) != t)
                        ++badRoundTrips;
                    continue;
                }
                ++dates;
                // What parses is a valid Date, and its general date reads back as itself.
                QString general;
                escapes += !noThrow([&] { general = CStrDate(d); });
                SerialDate back(-1);
                if (!fTryParseDate(general, back) || back != d) {
                    // Every failure is counted, but only the first four are logged, to keep the
                    // output short.
                    if (++badRoundTrips < 5)
                        qWarning() << nameOf(loc) << t << general << d.days() << back.days();
                }
            }
            QCOMPARE(escapes, 0);
            QCOMPARE(badRoundTrips, 0);
            // At least 500 parses must succeed, so that the round-trip check has real work to do.
            QVERIFY2(dates > 500, qPrintable(QString::number(dates)));
            // Neither parsing nor formatting may show a message box.
            QVERIFY(env.msgbox.shown.empty());
        }
    }

    void formatRandomDatesAndPatterns()
    {
        DtEnv env;
        Gen g(7);
        static const QString patterns[]
            = {QStringLiteral("h:nn AM/PM"), QStringLiteral(":nn AM/PM"),
               QStringLiteral("nn"),         QStringLiteral("ss"),
               QStringLiteral("h"),          QStringLiteral("hh:mm:ss"),
               QStringLiteral("mm/dd/yyyy"), QStringLiteral("dd mmmm yyyy"),
               QStringLiteral("AM/PM"),      QStringLiteral("Medium Time"),
               QStringLiteral(""),           QStringLiteral("Short Date"),
               QStringLiteral("Long Time"),  QStringLiteral("\""),
               QStringLiteral("\\"),         QStringLiteral("ddddddd yyyyy mmmmm ww w q c a/p AMPM")};
        int escapesOfOtherKinds = 0;
        for (int i = 0; i < 20000; ++i) {
            const SerialDate d = g.date();
            // Two thirds of patterns come from the fixed list (below(16) covers all 16 entries),
            // and one third are random text.
            const QString p = g.below(3) ? patterns[g.below(16)] : g.text();
            DateParts parts;
            // Validity is decided first by fDateToParts. Formatting must then succeed for a valid
            // date and raise RuntimeError 5 for an invalid one; any other outcome counts.
            const bool valid = fDateToParts(d, parts);
            try {
                FormatDate(d, p);
                CStrDate(d);
                if (!valid)
                    ++escapesOfOtherKinds; // an invalid Date must raise
            } catch (const RuntimeError &e) {
                if (valid || e.number != 5)
                    ++escapesOfOtherKinds;
            } catch (...) {
                ++escapesOfOtherKinds;
            }
        }
        QCOMPARE(escapesOfOtherKinds, 0);
    }

    void partsFunctionsWithBadInput()
    {
        for (Loc loc : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            DtEnv env(loc);
            Gen g(99u + unsigned(loc));
            int escapes = 0, bad = 0;
            // Non-negative durations need hours of at least two digits, minutes and seconds 00 to
            // 59, and a two-digit final field; hmsSigned, for negative values, allows a minus sign
            // on each of its four fields.
            static const QRegularExpression hms(QStringLiteral("^\\d{2,}:[0-5]\\d:[0-5]\\d:\\d{2}$"));
            static const QRegularExpression hmsSigned(QStringLiteral("^-?\\d+(:-?\\d+){3}$"));
            static const QRegularExpression twelve(
                QStringLiteral("^(  [1-9]|1[0-2]):[0-5]\\d (AM|PM)$"));
            for (int i = 0; i < 4000; ++i) {
                const QString t = g.text();
                const SerialDate d = g.date();
                // Common state is reset before each iteration's calls.
                InitCommon();
                escapes += !noThrow([&] {
                    // The product is taken in int64, so even INT32_MAX * 1000 does not overflow.
                    const std::int64_t ms = std::int64_t(g.number()) * (g.below(2) ? 1 : 1000);
                    const QString dur = fMsToHMSC(ms);
                    if (!(ms >= 0 ? hms : hmsSigned).match(dur).hasMatch()) {
                        if (++bad < 5)
                            qWarning() << "duration" << ms << dur;
                    }
                    fHMSToMs(t);
                    const std::int32_t m = fMonthNum(t, env.dateSpin);
                    // The check accepts 13 as well as the month numbers 1 to 12.
                    if (m < 1 || m > 13) {
                        if (++bad < 5)
                            qWarning() << "month" << t << m;
                    }
                    // fIntPortion must never return text containing a decimal point.
                    if (fIntPortion(t).contains(QLatin1Char('.')))
                        ++bad;
                    // fValidDate must turn any six int32 values into a date that fDateToParts
                    // accepts.
                    const SerialDate v = fValidDate(g.number(), g.number(), g.number(), g.number(),
                                                    g.number(), g.number());
                    DateParts p;
                    if (!fDateToParts(v, p))
                        ++bad;
                    fDispDMY(d);
                    const QString f = f12HrFormattedTime(d);
                    DateParts dp;
                    // The 12-hour text must match twelve exactly when d converts to parts, and
                    // must not match for NaN or out-of-range dates.
                    if (fDateToParts(d, dp) != twelve.match(f).hasMatch()) {
                        if (++bad < 5)
                            qWarning() << "12-hour" << d.days() << f;
                    }
                    // Length 9 means a padded hour, as in "  9:05 AM", whose first 3 characters
                    // are "  9"; "12:05 AM" has length 8 and its first 2 characters are "12".
                    if (f12HrSpaceLeading(d) != f.left(f.size() == 9 ? 3 : 2)) {
                        if (++bad < 5)
                            qWarning() << "lead" << d.days() << f;
                    }
                    fDateToStdTimeStr(d, g.below(2));
                    // fStdAmPmString must give the 12-hour form for every input text, including
                    // garbage.
                    if (!twelve.match(fStdAmPmString(t)).hasMatch()) {
                        if (++bad < 5)
                            qWarning() << "ampm" << t << fStdAmPmString(t);
                    }
                    fDateSep();
                    fMonthPosition();
                });
                // Shown messages are cleared each iteration so that they do not pile up across
                // inputs.
                env.msgbox.shown.clear();
            }
            QCOMPARE(escapes, 0);
            QCOMPARE(bad, 0);
        }
    }

    void spinStepsWithRandomTexts()
    {
        // The only lines fIncrOrDecrTime may put in an error list.
        const QStringList timeMsgs
            = {QStringLiteral("Invalid Min.  Mins must be numeric."),
               QStringLiteral("Invalid Min.  Valid Mins are 0 to 59."),
               QStringLiteral("Invalid AMPM.  AMPM must be AM or PM."),
               QStringLiteral("Invalid Hr.  Valid Hrs are 1 to 24."), QStringLiteral("invalid Min.")};
        const QStringList ctdnMsgs = {QStringLiteral("Invalid Min.  Mins must be numeric."),
                                      QStringLiteral("Invalid Min.  Valid Mins are 0 to 59."),
                                      QStringLiteral("Invalid Sec.  Secs must be numeric."),
                                      QStringLiteral("Invalid Sec.  Highest Sec allowed is 59"),
                                      QStringLiteral("Invalid Hr.  Valid Hrs are 0 to 24"),
                                      QStringLiteral("invalid Min."),
                                      QStringLiteral("Invalid Sec.")};
        // The hour output uses the same two-space padding as the twelve pattern in the test above.
        static const QRegularExpression hour12(QStringLiteral("^(  [1-9]|1[0-2])$"));
        static const QRegularExpression two(QStringLiteral("^[0-5]\\d$"));
        // Includes "x" and an empty interval, which are not among the other six.
        const QString intervals[]
            = {QStringLiteral("h"), QStringLiteral("n"),    QStringLiteral("s"), QStringLiteral("d"),
               QStringLiteral("m"), QStringLiteral("yyyy"), QStringLiteral("x"), QString()};
        for (Loc loc : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            DtEnv env(loc);
            Gen g(4242u + unsigned(loc));
            int escapes = 0, bad = 0;
            // Half the time a listed good value, otherwise random text.
            auto pick = [&](const QStringList &good) {
                return g.below(2) ? good[g.below(int(good.size()))] : g.text();
            };
            // "0", "23" and "24" lie outside the 12-hour range, to reach the hour messages.
            const QStringList hours = {"12", " 9", "  9", "0", "11", "1", "23", "24"};
            const QStringList mins = {"00", "0", "59", "30", "5"};
            const QStringList ampms = {"AM", "PM"};
            const QStringList months = {MonthName(1), MonthName(12), MonthName(2, true), "3", "12"};
            const QStringList days = {"1", "28", "29", "30", "31"};
            const QStringList years = {"100", "101", "2003", "2004", "9997", "50"};
            for (int i = 0; i < 6000; ++i) {
                InitCommon();
                const int step = g.below(2) ? 1 : -1;
                const QString iv = intervals[g.below(8)];
                escapes += !noThrow([&] {
                    // Outputs are preset to "-" so that an untouched output can be detected: on an
                    // error list all three must still be "-", and on success each must have been
                    // set.
                    QString a = QStringLiteral("-"), b = QStringLiteral("-"), c = QStringLiteral("-");
                    const QString list
                        = fIncrOrDecrTime(step, iv, pick(hours), pick(mins), pick(ampms), a, b, c);
                    if (list.isEmpty()) {
                        if (!hour12.match(a).hasMatch() || !two.match(b).hasMatch()
                            || (c != "AM" && c != "PM"))
                            ++bad;
                    } else if (!wellFormedList(list, timeMsgs) || a != "-" || b != "-" || c != "-") {
                        ++bad;
                    }
                });
                escapes += !noThrow([&] {
                    QString a = QStringLiteral("-"), b = QStringLiteral("-"), c = QStringLiteral("-");
                    const QString list
                        = fIncrOrDecrCTDN(step, iv, pick({"0", "5", "23", "24", "05"}), pick(mins),
                                          pick({"0", "59", "5", "-5", "60"}), a, b, c);
                    if (list.isEmpty()) {
                        // "-".toInt() is 0, which passes the range checks, so a == "-" is tested
                        // separately to catch an hour left unset.
                        if (a.toInt() < 0 || a.toInt() > 23 || b.toInt() < 0 || b.toInt() > 59
                            || c.toInt() < 0 || c.toInt() > 59 || a == "-")
                            ++bad;
                    } else if (!wellFormedList(list, ctdnMsgs) || a != "-") {
                        ++bad;
                    }
                });
                escapes += !noThrow([&] {
                    QString a, b, c;
                    const QString list = fIncrOrDecrDate(step, iv, pick(months), pick(days), pick(years),
                                                         a, b, c, env.dateSpin);
                    // SkipEmptyParts drops the empty part after a trailing CRLF, so only real
                    // lines are checked.
                    const QStringList lines = list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
                    for (const QString &l : lines)
                        if (!isKnownDateLine(l))
                            ++bad;
                    // The outputs are also checked when the list holds only the low-year or
                    // high-year message, so the step must still produce a real date in those
                    // cases.
                    if (list.isEmpty() || list.startsWith(QLatin1String("Lowest"))
                        || list == QLatin1String("Invalid year.  Highest legal year is 9997.")) {
                        // A made step: a month name, a day and a year of a real date.
                        bool okD = false, okY = false;
                        const int dd = b.toInt(&okD), yy = c.toInt(&okY);
                        int mm = 0;
                        // The loop does not stop at a match, so if two months shared a name the
                        // later month would win.
                        for (int k = 1; k <= 12; ++k)
                            if (a == MonthName(k))
                                mm = k;
                        // The day must fall between 1 and fDaysInMonth for the parsed year and
                        // month.
                        if (!okD || !okY || mm == 0 || dd < 1 || dd > fDaysInMonth(yy, mm))
                            ++bad;
                    }
                });
                env.msgbox.shown.clear();
            }
            QCOMPARE(escapes, 0);
            QCOMPARE(bad, 0);
            // After all steps the spin's low-year and high-year shown flags must still be false.
            QVERIFY(!env.dateSpin.gbLowYrMsgShown);
            QVERIFY(!env.dateSpin.gbHighYrMsgShown);
        }
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestDateTimeFuzz)
#include "test_datetime_fuzz.moc"
