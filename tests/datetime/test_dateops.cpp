// stdBDateOps and the 12-hour time texts: the edge cases of the regional
// order, the time texts and the text steps of the spin buttons, under the US,
// UK, German and year-first fakes where the result depends on the regional
// settings. The wrappers on the entry windows' controls are tested with the
// windows (tests/main/test_entry_controls.cpp).
#include "DtEnv.h"
#include "datetime/TimeTexts.h"

#include <QtTest>

// Registers Loc with Qt's meta-type system, which QTest::addColumn<Loc> and QFETCH need before Loc
// can be a column of the data tables below.
Q_DECLARE_METATYPE(Loc)

namespace {
// lines() puts this pair after every message, the last one included. Refusal lists built with
// lines() therefore compare equal only if each message ends in "\r\n".
const QString CRLF = QStringLiteral("\r\n");
// kLow and kHigh are whole refusal texts of the date step and have no CRLF at the end. The
// field-check refusals built with lines() do end in CRLF, so a row that expects "Invalid year.
// Highest legal year is 9997." from a typed year of 10000 is a different text from kHigh.
const QString kLow = QStringLiteral("Lowest legal year is 100.");
const QString kHigh = QStringLiteral("Invalid year.  Highest legal year is 9997.");
const QString kUnsupported = QStringLiteral(
    "Please use one of the standard windows date formats where the month is either the first or "
    "second number in the date.");

// "#n" stands for the current locale's name of month n.
QString month(const QString &text)
{
    // Text that does not start with '#' passes through unchanged, so typed inputs such as "Marhc",
    // "13" or "3.0" can be given as they are. For "#12", mid(1) is "12" and toInt() gives 12.
    if (text.startsWith(QLatin1Char('#')))
        return MonthName(text.mid(1).toInt());
    return text;
}

// Joins the messages in the order given, each followed by CRLF: {"A", "B"} gives "A\r\nB\r\n". An
// empty list gives the empty text, which is also what the steps return when nothing is refused.
QString lines(std::initializer_list<const char *> msgs)
{
    QString out;
    for (const char *m : msgs)
        out += QString::fromUtf8(m) + CRLF;
    return out;
}

// The location of the n-th error report shown.
QString reportLocation(const DtEnv &env, size_t n = 0)
{
    // Only boxes whose prompt starts with "Error:" are counted. Ordinary boxes such as "Bad month.
    // Please try again." do not move the index n.
    size_t seen = 0;
    for (const auto &b : env.msgbox.shown) {
        if (!b.prompt.startsWith(QLatin1String("Error:")))
            continue;
        if (seen++ == n) {
            // 13 is the length of the label "Location:   \t" (nine characters, three blanks and a
            // tab). The value runs from there to the next '\r'.
            const auto i = b.prompt.indexOf(QLatin1String("Location:   \t"));
            return b.prompt.mid(i + 13).section(QLatin1Char('\r'), 0, 0);
        }
    }
    // Empty when fewer than n + 1 error reports were shown, so a QCOMPARE against an expected
    // location then fails.
    return QString();
}

// The same scan as reportLocation, reading the "Number:     \t" field instead (seven characters,
// five blanks and a tab, also 13). It gives 0 when report n is missing, and toInt() also gives 0
// when the field is not a number.
int reportNumber(const DtEnv &env, size_t n = 0)
{
    size_t seen = 0;
    for (const auto &b : env.msgbox.shown) {
        if (!b.prompt.startsWith(QLatin1String("Error:")))
            continue;
        if (seen++ == n) {
            const auto i = b.prompt.indexOf(QLatin1String("Number:     \t"));
            return b.prompt.mid(i + 13).section(QLatin1Char('\r'), 0, 0).toInt();
        }
    }
    return 0;
}

// A time-only serial: the fraction of a day, with date part 0. For example T(13, 7) = (46800 +
// 420) / 86400 ≈ 0.5465.
SerialDate T(int h, int n, int s = 0)
{
    return SerialDate((h * 3600 + n * 60 + s) / 86400.0);
}
} // namespace

// QtTest runs each private slot. A slot named x_data fills a table, and slot x then runs once per
// row. The slots that build a DtEnv get a new one for each row, so boxes shown and spinner stops
// start empty.
class TestDateOps : public QObject {
    Q_OBJECT
private slots:
    // ================= Regional order and validation =================

    void separatorAndMonthPosition_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<QString>("separator"); // the system's, "" for the fake's own
        // The separator that fDateSep must return. With the two-character system separator ". " it
        // is still ".".
        QTest::addColumn<QString>("sep");
        // 1 when the month is the first number after any leading year, 2 when the day comes first.
        // So the year-first fake gives 1, like US.
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("disp"); // fDispDMY of 5 March 2003
        QTest::newRow("US") << Loc::US << ""
                            << "/" << 1 << "3/5/2003";
        QTest::newRow("UK") << Loc::UK << ""
                            << "/" << 2 << "5/3/2003";
        QTest::newRow("DE") << Loc::DE << ""
                            << "." << 2 << "5.3.2003";
        // Year first: the month comes before the day, the year leads the text.
        QTest::newRow("YMD") << Loc::YMD << ""
                             << "-" << 1 << "2003-3-5";
        // A separator of two characters (Slovak "d. M. yyyy", Korean
        // "yy. M. d."): the position is found whatever its length, and the
        // date is shown with the whole separator.
        QTest::newRow("DE two-character") << Loc::DE << ". "
                                          << "." << 2 << "5. 3. 2003";
        // With the year-first order and a two-character separator, fDateSep still gives "." and
        // the month still counts as first, while fDispDMY writes the whole ". " between the
        // fields.
        QTest::newRow("YMD two-character") << Loc::YMD << ". "
                                           << "." << 1 << "2003. 3. 5";
    }
    void separatorAndMonthPosition()
    {
        QFETCH(Loc, loc);
        QFETCH(QString, separator);
        QFETCH(QString, sep);
        QFETCH(int, pos);
        QFETCH(QString, disp);
        // services.regional points at env.fakeRegional, so changing its format after the
        // constructor has run is seen by the date functions that follow.
        DtEnv env(loc);
        if (!separator.isEmpty())
            env.fakeRegional.format.dateSeparator = separator;
        QCOMPARE(fDateSep(), sep);
        QCOMPARE(fMonthPosition(), pos);
        // The 13:07 time of day is not shown. Day and month carry no leading zeros in any of the
        // four orders.
        QCOMPARE(fDispDMY(D(2003, 3, 5, 13, 7)), disp);
        // Reading the displayed text back under the same settings must give the same day at
        // midnight, because the time was never shown.
        QCOMPARE(CDateText(disp), D(2003, 3, 5));
        // None of these calls may show a box or raise an error report.
        QVERIFY(env.msgbox.shown.empty());
    }

    void dispDMY_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<SerialDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UK 25 Dec") << Loc::UK << D(2003, 12, 25) << "25/12/2003";
        QTest::newRow("UK 1 Jan") << Loc::UK << D(2004, 1, 1) << "1/1/2004";
        QTest::newRow("US 25 Dec") << Loc::US << D(2003, 12, 25) << "12/25/2003";
        QTest::newRow("US 1 Jan") << Loc::US << D(2004, 1, 1) << "1/1/2004";
        QTest::newRow("DE 25 Dec") << Loc::DE << D(2003, 12, 25) << "25.12.2003";
        // Years below 1000 are padded to four digits, while months and days are not: "1/1/0100"
        // and "0100-1-1".
        QTest::newRow("US year 100") << Loc::US << D(100, 1, 1) << "1/1/0100";
        // -1.25 is shown as 12/29/1899, one day before the zero date 12/30/1899. So the date part
        // of a negative serial is -1, taken toward zero; taking the floor (-2) would give
        // 12/28/1899.
        QTest::newRow("US negative") << Loc::US << SerialDate(-1.25) << "12/29/1899";
        // A pure time of day (0.75, i.e. 18:00) has date part 0 and is shown as the zero date.
        QTest::newRow("US time only") << Loc::US << SerialDate(0.75) << "12/30/1899";
        QTest::newRow("YMD 25 Dec") << Loc::YMD << D(2003, 12, 25) << "2003-12-25";
        QTest::newRow("YMD 1 Jan") << Loc::YMD << D(2004, 1, 1) << "2004-1-1";
        QTest::newRow("YMD year 100") << Loc::YMD << D(100, 1, 1) << "0100-1-1";
    }
    void dispDMY()
    {
        QFETCH(Loc, loc);
        QFETCH(SerialDate, date);
        QFETCH(QString, expected);
        DtEnv env(loc);
        QCOMPARE(fDispDMY(date), expected);
        // The displayed text must read back as the date part alone. For the "US negative" row this
        // means fDatePart(-1.25) has to match what "12/29/1899" reads back as.
        QCOMPARE(CDateText(expected), fDatePart(date) == SerialDate() ? SerialDate() : fDatePart(date));
    }

    void dispDMYOfAnInvalidDateReports()
    {
        DtEnv env;
        // A NaN serial does not throw. fDispDMY returns the empty text and raises an error report
        // named after the function.
        QCOMPARE(fDispDMY(SerialDate(std::nan(""))), QString());
        QCOMPARE(reportLocation(env), QStringLiteral("stdBDateOps.fDispDMY"));
    }

    void validDate_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<QList<int>>("dmyhns");
        QTest::addColumn<SerialDate>("expected"); // the zero date: refused with a report
        // Each row is added once for every fake. With day, month and year passed as numbers, the
        // expected serial is the same whatever the regional order.
        for (Loc l : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            auto row = [l](const char *name, QList<int> in, SerialDate e) {
                QTest::addRow("%s %s", nameOf(l), name) << l << in << e;
            };
            row("5 March 2003", {5, 3, 2003, 0, 0, 0}, D(2003, 3, 5));
            row("minute 30", {5, 3, 2003, 0, 30, 0}, D(2003, 3, 5, 0, 30));
            row("9:05", {5, 3, 2003, 9, 5, 0}, D(2003, 3, 5, 9, 5));
            row("leap day", {29, 2, 2004, 23, 59, 59}, D(2004, 2, 29, 23, 59, 59));
            // An hour of -1 with zero minutes and seconds gives the date alone. The "hour -1 with
            // minutes" row below is refused, because it has minute 30.
            row("negative hour not appended", {13, 12, 2026, -1, 0, 0}, D(2026, 12, 13));
            row("year 150", {1, 2, 150, 0, 0, 0}, D(150, 2, 1));
            // Impossible calendar dates are refused rather than rolled forward: 31 April does not
            // become 1 May, and 29 February is refused in the non-leap year 2003.
            row("31 April", {31, 4, 2003, 0, 0, 0}, SerialDate());
            row("29 Feb 2003", {29, 2, 2003, 0, 0, 0}, SerialDate());
            // Hours run 0 to 23 here, so 24 is refused. Minute 75 is refused rather than carried
            // into the hour.
            row("hour 24", {5, 3, 2003, 24, 0, 0}, SerialDate());
            row("hour -1 with minutes", {5, 3, 2003, -1, 30, 0}, SerialDate());
            row("minute 75", {5, 3, 2003, 0, 75, 0}, SerialDate());
        }
    }
    void validDate()
    {
        QFETCH(Loc, loc);
        QFETCH(QList<int>, dmyhns);
        QFETCH(SerialDate, expected);
        DtEnv env(loc);
        // The list is read in the order day, month, year, hour, minute, second.
        QCOMPARE(fValidDate(dmyhns[0], dmyhns[1], dmyhns[2], dmyhns[3], dmyhns[4], dmyhns[5]), expected);
        if (expected == SerialDate()) {
            // A text that does not convert takes the failure path.
            QCOMPARE(env.msgbox.shown.size(), size_t(1));
            QCOMPARE(reportLocation(env), QStringLiteral("stdBDateOps.fValidDate"));
            // Each refusal in this table carries error number 13 and exactly one box.
            QCOMPARE(reportNumber(env), 13);
        } else {
            QVERIFY(env.msgbox.shown.empty());
        }
    }

    void monthNum_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // Month names match without regard to case, and a three-letter start is enough ("mar",
        // "sep", "mär"). Only the active fake's own language counts, so "March" fails under DE.
        QTest::newRow("US March") << Loc::US << "March" << 3;
        QTest::newRow("US mar") << Loc::US << "mar" << 3;
        QTest::newRow("US DECEMBER") << Loc::US << "DECEMBER" << 12;
        QTest::newRow("US sep") << Loc::US << "sep" << 9;
        // A bare number is not itself the month. Its result follows the regional order: "3" gives
        // 1 under US and YMD but 3 under UK.
        QTest::newRow("US number 3") << Loc::US << "3" << 1; // "1 3 1998" month first
        QTest::newRow("UK number 3") << Loc::UK << "3" << 3;
        QTest::newRow("DE März") << Loc::DE << "März" << 3;
        QTest::newRow("DE mär") << Loc::DE << "mär" << 3;
        QTest::newRow("UK March") << Loc::UK << "March" << 3;
        // 13 is the failure value, returned for a misspelt name, the empty text, a name in another
        // language and "0".
        QTest::newRow("US misspelt") << Loc::US << "Marhc" << 13;
        QTest::newRow("US empty") << Loc::US << "" << 13;
        QTest::newRow("DE English") << Loc::DE << "March" << 13;
        QTest::newRow("US number 13") << Loc::US << "13" << 1; // "1 13 1998" is 13 January
        QTest::newRow("UK number 13") << Loc::UK << "13" << 1; // read with day and month exchanged
        QTest::newRow("US number 0") << Loc::US << "0" << 13;
        QTest::newRow("YMD March") << Loc::YMD << "March" << 3;
        QTest::newRow("YMD dec") << Loc::YMD << "dec" << 12;
        QTest::newRow("YMD number 3") << Loc::YMD << "3" << 1; // "1 3 1998": month before day
        QTest::newRow("DE MÄRZ") << Loc::DE << "MÄRZ" << 3;
    }
    void monthNum()
    {
        QFETCH(Loc, loc);
        QFETCH(QString, text);
        QFETCH(int, expected);
        DtEnv env(loc);
        // fMonthNum receives the spin-window state so that a refusal can stop the Set Date
        // spinners.
        QCOMPARE(fMonthNum(text, env.dateSpin), expected);
        if (expected == 13) {
            QCOMPARE(env.prompts(), QStringList{QStringLiteral("Bad month.  Please try again.")});
            QCOMPARE(env.msgbox.shown[0].style, 48);
            // Under the default DtEnv, each refusal stops the spinners exactly once, and a month
            // that is read stops none.
            QCOMPARE(env.stopSpinnerCalls, 1);
        } else {
            QVERIFY(env.msgbox.shown.empty());
            QCOMPARE(env.stopSpinnerCalls, 0);
        }
    }

    void stopSpinnersOnlyWhenTheMainWindowIsActive()
    {
        DtEnv env;
        // While the main window is inactive, neither a refused month nor a direct StopSpinners
        // call reaches the spinner hook.
        env.mainFormActive = false;
        QCOMPARE(fMonthNum(QStringLiteral("xx"), env.dateSpin), 13);
        QCOMPARE(env.stopSpinnerCalls, 0);
        env.dateSpin.StopSpinners();
        QCOMPARE(env.stopSpinnerCalls, 0);
        env.mainFormActive = true;
        env.dateSpin.StopSpinners();
        QCOMPARE(env.stopSpinnerCalls, 1);
        // A default DateSpinState can be passed. The refusal still returns 13, and the env's count
        // does not move because no window of this env is involved.
        const DateSpinState noWindows;
        QCOMPARE(fMonthNum(QStringLiteral("xx"), noWindows), 13); // nothing to stop
        QCOMPARE(env.stopSpinnerCalls, 1);
        // An exception thrown from the stop hook is caught inside StopSpinners and turned into an
        // error report at "stdBDateOps.StopSpinners". If it escaped, this slot would abort.
        env.onStopSpinners = [] { throw std::runtime_error("spinner gone"); };
        env.dateSpin.StopSpinners(); // reported, not thrown
        QCOMPARE(reportLocation(env), QStringLiteral("stdBDateOps.StopSpinners"));
    }

    // fIntPortion cuts at the first full stop: "1.2.3" gives "1" and ".5" gives the empty text. A
    // text without a full stop, including "12,7" and "-5", comes back unchanged.
    void intPortion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2003.9") << "2003.9"
                                << "2003";
        QTest::newRow("12.7") << "12.7"
                              << "12";
        QTest::newRow("12") << "12"
                            << "12";
        QTest::newRow(".5") << ".5"
                            << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "12,7"
                               << "12,7";
        QTest::newRow("two dots") << "1.2.3"
                                  << "1";
        QTest::newRow("-5") << "-5"
                            << "-5";
    }
    void intPortion()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Called without a DtEnv. The comma row shows that only '.' counts as a cut point here,
        // not a regional decimal sign.
        QCOMPARE(fIntPortion(text), expected);
    }

    // ================= Time and duration texts =================

    void twelveHourTexts_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<SerialDate>("time");
        QTest::addColumn<QString>("formatted");
        // The hour as f12HrSpaceLeading gives it: padded to width three with blanks when it has
        // one digit, two digits otherwise.
        QTest::addColumn<QString>("lead");
        for (Loc l : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            auto row = [l](const char *name, SerialDate t, const char *f, const char *h) {
                QTest::addRow("%s %s", nameOf(l), name)
                    << l << t << QString::fromUtf8(f) << QString::fromUtf8(h);
            };
            // The 24-hour clock maps to 12-hour text with 0 → 12 AM, 12 → 12 PM and 13 → 1 PM.
            // One-digit hours get two leading blanks.
            row("00:05", T(0, 5), "12:05 AM", "12");
            row("09:05", T(9, 5), "  9:05 AM", "  9");
            row("12:00", T(12, 0), "12:00 PM", "12");
            row("13:07", T(13, 7), "  1:07 PM", "  1");
            row("23:59", T(23, 59), "11:59 PM", "11");
            row("10:30", T(10, 30), "10:30 AM", "10");
            row("07:30", T(7, 30), "  7:30 AM", "  7");
            // Only the fraction of the serial counts; the date 5 March 2003 is dropped from the
            // text.
            row("date ignored", D(2003, 3, 5, 22, 1), "10:01 PM", "10");
            // -1.75 reads as 6:00 PM, i.e. the 0.75 of the magnitude (18:00). The floor of -1.75
            // would leave 0.25, which would give 6 AM.
            row("negative date", SerialDate(-1.75), "  6:00 PM", "  6");
        }
    }
    void twelveHourTexts()
    {
        QFETCH(Loc, loc);
        QFETCH(SerialDate, time);
        QFETCH(QString, formatted);
        QFETCH(QString, lead);
        DtEnv env(loc);
        QCOMPARE(f12HrFormattedTime(time), formatted);
        QCOMPARE(f12HrSpaceLeading(time), lead);
        // Without seconds, fDateToStdTimeStr must produce exactly the same text as
        // f12HrFormattedTime for every row.
        QCOMPARE(fDateToStdTimeStr(time, false), formatted);
        // Width check: "  9:05 AM" is 9 characters, with a lead of width 3; "12:05 AM" is 8, with
        // a lead of width 2.
        QCOMPARE(formatted.size(), lead.size() == 3 ? 9 : 8);
    }

    void stdAmPmString_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        for (Loc l : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            auto row = [l](const char *t, const char *e) {
                QTest::addRow("%s [%s]", nameOf(l), t)
                    << l << QString::fromUtf8(t) << QString::fromUtf8(e);
            };
            // Both 24-hour and 12-hour inputs come out in the padded 12-hour form. Seconds are
            // dropped ("23:59:59" → "11:59 PM"), and "0:30" becomes 12:30 AM.
            row("0:30", "12:30 AM");
            row("13:45", "  1:45 PM");
            row("  7:30 PM", "  7:30 PM");
            row("12:00 AM", "12:00 AM");
            row("12:00 PM", "12:00 PM");
            row("23:59:59", "11:59 PM");
            row("10:05", "10:05 AM");
        }
    }
    void stdAmPmString()
    {
        QFETCH(Loc, loc);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // A day whose number is above 12, so that the fixed mm-dd-yyyy text needs
        // the day/month exchange in a day-first system.
        DtEnv env(loc, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        // The same expectation applies under every fake, so the conversion must not depend on the
        // regional date order.
        QCOMPARE(fStdAmPmString(text), expected);
        QVERIFY(env.msgbox.shown.empty());
    }

    void stdAmPmStringOfANonTime()
    {
        DtEnv env;
        // Text that is no time gives the zero time "12:00 AM" together with error report 13. Note
        // the "stdBAlarm" prefix in the location rather than "stdBDateOps".
        QCOMPARE(fStdAmPmString(QStringLiteral("nonsense")), QStringLiteral("12:00 AM"));
        QCOMPARE(reportLocation(env), QStringLiteral("stdBAlarm.fStdAmPmString"));
        QCOMPARE(reportNumber(env), 13);
        // "24:00" also ends as "12:00 AM".
        QCOMPARE(fStdAmPmString(QStringLiteral("24:00")), QStringLiteral("12:00 AM"));
    }

    void dateToStdTimeStr_data()
    {
        QTest::addColumn<SerialDate>("time");
        QTest::addColumn<bool>("withSeconds");
        QTest::addColumn<QString>("expected");
        // With seconds, the text gains ":ss" after the minutes. The hour keeps the same three-wide
        // blank padding.
        QTest::newRow("9:05:07 with seconds") << T(9, 5, 7) << true << "  9:05:07 AM";
        QTest::newRow("9:05:07 without") << T(9, 5, 7) << false << "  9:05 AM";
        QTest::newRow("21:00:00") << T(21, 0, 0) << true << "  9:00:00 PM";
        QTest::newRow("midnight") << T(0, 0, 0) << true << "12:00:00 AM";
        QTest::newRow("11:59:59") << T(11, 59, 59) << true << "11:59:59 AM";
        // A full date with a time of 12:00:01 is shown as 12:00:01 PM; the date part does not
        // change the text.
        QTest::newRow("date part ignored") << D(2026, 12, 12, 12, 0, 1) << true << "12:00:01 PM";
    }
    void dateToStdTimeStr()
    {
        QFETCH(SerialDate, time);
        QFETCH(bool, withSeconds);
        QFETCH(QString, expected);
        DtEnv env;
        QCOMPARE(fDateToStdTimeStr(time, withSeconds), expected);
        QVERIFY(env.msgbox.shown.empty());
    }

    void dateToStdTimeStrOfANonDate()
    {
        DtEnv env;
        // A NaN serial gives the empty text and one report, located under "stdBAlarm" like
        // fStdAmPmString.
        QCOMPARE(fDateToStdTimeStr(SerialDate(std::nan("")), true), QString());
        QCOMPARE(reportLocation(env), QStringLiteral("stdBAlarm.fDateToStdTimeStr"));
    }

    void msToHMSC_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        // The text is hours:minutes:seconds:hundredths, and the hundredths are cut, not rounded: 9
        // ms → 00, 10 ms → 01, 999 ms → 99.
        QTest::newRow("0") << qint64(0) << "00:00:00:00";
        QTest::newRow("999") << qint64(999) << "00:00:00:99";
        // 3723456 ms = 1 h (3600000) + 2 min (120000) + 3 s (3000) + 456 ms, and the 456 ms are
        // cut to 45 hundredths.
        QTest::newRow("3723456") << qint64(3723456) << "01:02:03:45";
        // Hours are not limited to two digits or to one day: 360000000 ms is 100 hours.
        QTest::newRow("360000000") << qint64(360000000) << "100:00:00:00";
        QTest::newRow("9") << qint64(9) << "00:00:00:00";
        QTest::newRow("10") << qint64(10) << "00:00:00:01";
        QTest::newRow("86399999") << qint64(86399999) << "23:59:59:99";
        // 2147483647 ms = 596 h (2145600000) + 31 min (1860000) + 23 s + 647 ms, so 64 hundredths.
        QTest::newRow("max long") << qint64(2147483647) << "596:31:23:64";
        // For -1000 ms, hours and minutes are 0 and the seconds field prints "-1" without padding.
        QTest::newRow("negative") << qint64(-1000) << "00:00:-1:00";
    }
    void msToHMSC()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QCOMPARE(fMsToHMSC(ms), expected);
    }

    void hmsToMs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("reports");
        // reports is the number of error reports the row must raise. A field that fails is
        // reported and counts as zero, while the other fields are still summed.
        QTest::newRow("00:05:00") << "00:05:00" << 300000 << 0;
        QTest::newRow("1:2:3") << "1:2:3" << 3723000 << 0;
        QTest::newRow("00:00:01") << "00:00:01" << 1000 << 0;
        QTest::newRow("23:59:59") << "23:59:59" << 86399000 << 0;
        QTest::newRow("100:00:00") << "100:00:00" << 360000000 << 0;
        // Blanks around each field are ignored.
        QTest::newRow("blanks") << " 1 : 2 : 3 " << 3723000 << 0;
        // Fractional seconds are rounded half to even: 2.5 s → 2 and 3.5 s → 4, i.e. 2000 and 4000
        // ms.
        QTest::newRow("half to even 2.5") << "00:00:2.5" << 2000 << 0;
        QTest::newRow("half to even 3.5") << "00:00:3.5" << 4000 << 0;
        // "xx" in the minutes raises one report; the seconds still count, so the result is 1000.
        QTest::newRow("field not numeric") << "00:xx:01" << 1000 << 1;
        QTest::newRow("empty field") << "1::3" << 3603000 << 1;
        // Texts with fewer than three fields give uneven results: "5" counts as 5 s and "1:2" as 1
        // h only, each with two reports, and the empty text gives 0 with three.
        QTest::newRow("no colon") << "5" << 5000 << 2;
        QTest::newRow("one colon") << "1:2" << 3600000 << 2;
        QTest::newRow("empty") << "" << 0 << 3;
        // 596:31:24 is 2147484000 ms, 353 more than 2147483647, so the result is 0 with one
        // report. One second less is the largest value accepted, the "max long" value of
        // fMsToHMSC.
        QTest::newRow("overflow") << "596:31:24" << 0 << 1;
        QTest::newRow("huge field") << "99999999999:00:00" << 0 << 1;
    }
    void hmsToMs()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(int, reports);
        DtEnv env;
        QCOMPARE(fHMSToMs(text), expected);
        QCOMPARE(fErrorReportCount(), reports);
        // Only the location of the first report is checked.
        if (reports)
            QCOMPARE(reportLocation(env), QStringLiteral("stdBDateOps.fHMSToMs"));
    }

    // ================= Spin steps: time =================

    void timeStep_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QStringList>("in"); // hour, minute, AM/PM
        QTest::addColumn<QString>("list");
        // The start values of "-" show that an output field was not touched.
        QTest::addColumn<QStringList>("out"); // new hour, minute, AM/PM ("-" untouched)
        QTest::addColumn<int>("reports");
        for (Loc l : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            auto row = [l](const char *name, int n, const char *iv, QStringList in, QString list,
                           QStringList out, int reports = 0) {
                QTest::addRow("%s %s", nameOf(l), name)
                    << l << n << QString::fromLatin1(iv) << in << list << out << reports;
            };
            // Stepping past 11:59 PM wraps to 12:00 AM, and 12:30 AM minus an hour gives 11:30 PM,
            // since no date is kept.
            row("min+ 11:59 PM", 1, "n", {"11", "59", "PM"}, "", {"12", "00", "AM"});
            row("hr- 12:30 AM", -1, "h", {"12", "30", "AM"}, "", {"11", "30", "PM"});
            // Returned hours use the three-wide padded form ("  1"), and minutes always have two
            // digits ("00").
            row("min+ 12:59 PM", 1, "n", {"12", "59", "PM"}, "", {"  1", "00", "PM"});
            row("blank hour", 1, "n", {" 9", "30", "AM"}, "", {"  9", "31", "AM"});
            row("hr+ 7:30 PM", 1, "h", {" 7", "30", "PM"}, "", {"  8", "30", "PM"});
            // Stepping an hour forward from 11 AM switches to PM.
            row("hr+ 11:30 AM", 1, "h", {"11", "30", "AM"}, "", {"12", "30", "PM"});
            row("min- 12:00 AM", -1, "n", {"12", "00", "AM"}, "", {"11", "59", "PM"});
            row("hr+ 11 PM", 1, "h", {"11", "15", "PM"}, "", {"12", "15", "AM"});
            // An hour of "0" passes the checks and is read as 12 AM.
            row("0 AM accepted", 1, "n", {"0", "00", "AM"}, "", {"12", "01", "AM"});
            // When a field check fails, nothing is stepped and all three outputs stay "-". The
            // refusal lists the failures in the order minute, AM/PM, hour, as the "all three" row
            // shows.
            row("min 75, XM", 1, "n", {"9", "75", "XM"},
                lines(
                    {"Invalid Min.  Valid Mins are 0 to 59.", "Invalid AMPM.  AMPM must be AM or PM."}),
                {"-", "-", "-"});
            row("min text", 1, "n", {"9", "ab", "AM"}, lines({"Invalid Min.  Mins must be numeric."}),
                {"-", "-", "-"});
            row("min -1", 1, "n", {"9", "-1", "AM"}, lines({"Invalid Min.  Valid Mins are 0 to 59."}),
                {"-", "-", "-"});
            // AM/PM must be upper case; "am" is refused.
            row("lower am", 1, "n", {"9", "30", "am"}, lines({"Invalid AMPM.  AMPM must be AM or PM."}),
                {"-", "-", "-"});
            row("hour 25", 1, "n", {"25", "00", "AM"}, lines({"Invalid Hr.  Valid Hrs are 1 to 24."}),
                {"-", "-", "-"});
            row("all three", 1, "n", {"-3", "", ""},
                lines({"Invalid Min.  Mins must be numeric.", "Invalid AMPM.  AMPM must be AM or PM.",
                       "Invalid Hr.  Valid Hrs are 1 to 24."}),
                {"-", "-", "-"});
            // Passes the checks but is no time: reported, the step starts at the zero date.
            row("hour 24", 1, "n", {"24", "00", "AM"}, "", {"12", "01", "AM"}, 1);
            // Text in the hour slips past the field checks. It is then reported, and the step
            // starts from the zero date, giving 12:01 AM.
            row("hour text", 1, "n", {"abc", "00", "AM"}, "", {"12", "01", "AM"}, 1);
            // An interval the platform does not know is reported, and the outputs show the zero
            // time 12:00 AM with no step applied.
            row("bad interval", 1, "x", {"9", "30", "AM"}, "", {"12", "00", "AM"}, 1);
        }
    }
    void timeStep()
    {
        QFETCH(Loc, loc);
        QFETCH(int, step);
        QFETCH(QString, interval);
        QFETCH(QStringList, in);
        QFETCH(QString, list);
        QFETCH(QStringList, out);
        QFETCH(int, reports);
        DtEnv env(loc, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        QString h = QStringLiteral("-"), m = QStringLiteral("-"), a = QStringLiteral("-");
        // The return value is the refusal text; it is empty when the step was made.
        QCOMPARE(fIncrOrDecrTime(step, interval, in[0], in[1], in[2], h, m, a), list);
        QCOMPARE((QStringList{h, m, a}), out);
        QCOMPARE(fErrorReportCount(), reports);
        if (reports)
            QCOMPARE(reportLocation(env), QStringLiteral("stdBDateOps.fIncrOrDecrTime"));
    }

    // ================= Spin steps: countdown =================

    void countdownStep_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<int>("reports");
        // The countdown's hour message differs from the clock's: it says 0 to 24 and has no
        // closing full stop. The same text is given for every hour failure.
        const QString badHr = lines({"Invalid Hr.  Valid Hrs are 0 to 24"});
        const QStringList same{"-", "-", "-"};
        for (Loc l : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            auto row = [l](const char *name, int n, const char *iv, QStringList in, QString list,
                           QStringList out, int reports = 0) {
                QTest::addRow("%s %s", nameOf(l), name)
                    << l << n << QString::fromLatin1(iv) << in << list << out << reports;
            };
            // Countdown fields are returned unpadded and wrap within a day: 23:59:59 plus one
            // second is 0:0:0, and 0:0:0 minus an hour is 23:0:0.
            row("sec+ 0:0:59", 1, "s", {"0", "0", "59"}, "", {"0", "1", "0"});
            row("sec+ 23:59:59", 1, "s", {"23", "59", "59"}, "", {"0", "0", "0"});
            row("hr- 0:0:0", -1, "h", {"0", "0", "0"}, "", {"23", "0", "0"});
            row("sec+ 0:0:0", 1, "s", {"0", "0", "0"}, "", {"0", "0", "1"});
            row("hr+ 23:0:0", 1, "h", {"23", "0", "0"}, "", {"0", "0", "0"});
            row("min- 5:0:30", -1, "n", {"5", "0", "30"}, "", {"4", "59", "30"});
            // A leading zero is accepted in the minutes ("09"), but the hour rows below refuse
            // "05".
            row("min with zero", 1, "n", {"5", "09", "30"}, "", {"5", "10", "30"});
            // The fraction of the seconds is cut before the step: 5.7 → 5, and the step then gives
            // 6.
            row("sec fraction cut", 1, "s", {"0", "0", "5.7"}, "", {"0", "0", "6"});
            // The hour must be a plain whole number from 0 to 23. "05", " 5", "5.0", text, 24 and
            // 25 are all refused with the same message.
            row("hour 05", 1, "s", {"05", "0", "0"}, badHr, same);
            row("hour 24", 1, "s", {"24", "0", "0"}, badHr, same);
            row("hour 25", 1, "s", {"25", "0", "0"}, badHr, same);
            row("hour text", 1, "s", {"abc", "0", "0"}, badHr, same);
            row("hour blank", 1, "s", {" 5", "0", "0"}, badHr, same);
            row("hour fraction", 1, "s", {"5.0", "0", "0"}, badHr, same);
            row("sec 75", 1, "s", {"0", "0", "75"}, lines({"Invalid Sec.  Highest Sec allowed is 59"}),
                same);
            // A negative second gets the short message "Invalid Sec."
            row("sec -5", 1, "s", {"0", "0", "-5"}, lines({"Invalid Sec."}), same);
            row("sec text", 1, "s", {"0", "0", "x"}, lines({"Invalid Sec.  Secs must be numeric."}),
                same);
            row("min 75", 1, "s", {"0", "75", "0"}, lines({"Invalid Min.  Valid Mins are 0 to 59."}),
                same);
            row("min text", 1, "s", {"0", "", "0"}, lines({"Invalid Min.  Mins must be numeric."}),
                same);
            // With several failures, the messages come in the order minute, second, hour.
            row("min, sec, hour", 1, "s", {"-1", "-1", "60"},
                lines({"Invalid Min.  Valid Mins are 0 to 59.",
                       "Invalid Sec.  Highest Sec allowed is 59", "Invalid Hr.  Valid Hrs are 0 to 24"}),
                same);
            // ".5" is cut to the empty text, whose whole number fails (reported).
            row("sec .5", 1, "s", {"0", "0", ".5"}, lines({"Invalid Sec."}), same, 1);
            // A non-numeric hour is listed before the seconds message, whereas the out-of-range
            // hour "-1" two rows up comes last.
            row("hour text and sec -5", 1, "s", {"x", "0", "-5"},
                lines({"Invalid Hr.  Valid Hrs are 0 to 24", "Invalid Sec."}), same);
            // A minute with a fraction passes the checks but is no time: reported, zero date.
            row("min fraction", 1, "s", {"0", "5.5", "0"}, "", {"0", "0", "1"}, 1);
        }
    }
    void countdownStep()
    {
        QFETCH(Loc, loc);
        QFETCH(int, step);
        QFETCH(QString, interval);
        QFETCH(QStringList, in);
        QFETCH(QString, list);
        QFETCH(QStringList, out);
        QFETCH(int, reports);
        // The start date 13 December matches the other step tests. A countdown keeps no date, but
        // the zero-date fallback still depends on the clock.
        DtEnv env(loc, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        QString h = QStringLiteral("-"), m = QStringLiteral("-"), s = QStringLiteral("-");
        QCOMPARE(fIncrOrDecrCTDN(step, interval, in[0], in[1], in[2], h, m, s), list);
        QCOMPARE((QStringList{h, m, s}), out);
        QCOMPARE(fErrorReportCount(), reports);
        if (reports)
            QCOMPARE(reportLocation(env), QStringLiteral("stdBDateOps.fIncrOrDecrCTDN"));
    }

    // ================= Spin steps: date =================

    void dateStep_data()
    {
        QTest::addColumn<Loc>("loc");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QStringList>("in"); // month ("#n" = name of month n), day, year
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("out");   // new month, day, year
        QTest::addColumn<QStringList>("boxes"); // other message boxes shown during the step
        for (Loc l : {Loc::US, Loc::UK, Loc::DE, Loc::YMD}) {
            auto row = [l](const char *name, int n, const char *iv, QStringList in, QString list,
                           QStringList out, QStringList boxes = {}) {
                QTest::addRow("%s %s", nameOf(l), name)
                    << l << n << QString::fromLatin1(iv) << in << list << out << boxes;
            };
            // A month step keeps the day inside the new month: 31 Jan 2003 plus one month gives 28
            // Feb 2003, and the year row gives 29 Feb 2004 → 28 Feb 2005.
            row("month+ 31 Jan 2003", 1, "m", {"#1", "31", "2003"}, "", {"#2", "28", "2003"});
            row("year+ 29 Feb 2004", 1, "yyyy", {"#2", "29", "2004"}, "", {"#2", "28", "2005"});
            row("day+ 31 Dec 2003", 1, "d", {"#12", "31", "2003"}, "", {"#1", "1", "2004"});
            row("month- 1 Jan 2004", -1, "m", {"#1", "1", "2004"}, "", {"#12", "1", "2003"});
            row("day- 1 Mar 2004", -1, "d", {"#3", "1", "2004"}, "", {"#2", "29", "2004"});
            // 31 Feb 2003 is read by rolling over (February 2003 has 28 days, so 31 − 28 = 3
            // March), and the step then gives 4 March.
            row("31 Feb rolls", 1, "d", {"#2", "31", "2003"}, "", {"#3", "4", "2003"});
            // In year 9997, every year step is refused with kHigh, the downward one too, and the
            // typed fields are written back unchanged.
            row("year- 5 Mar 9997", -1, "yyyy", {"#3", "5", "9997"}, kHigh, {"#3", "5", "9997"});
            row("year+ 5 Mar 9997", 1, "yyyy", {"#3", "5", "9997"}, kHigh, {"#3", "5", "9997"});
            // In December 9997, month steps are refused in both directions, and so are day steps
            // from the 31st. A day step from 30 December and a month step from November are still
            // allowed.
            row("month+ Dec 9997", 1, "m", {"#12", "5", "9997"}, kHigh, {"#12", "5", "9997"});
            row("month- Dec 9997", -1, "m", {"#12", "5", "9997"}, kHigh, {"#12", "5", "9997"});
            row("day+ 31 Dec 9997", 1, "d", {"#12", "31", "9997"}, kHigh, {"#12", "31", "9997"});
            row("day- 31 Dec 9997", -1, "d", {"#12", "31", "9997"}, kHigh, {"#12", "31", "9997"});
            row("day+ 30 Dec 9997", 1, "d", {"#12", "30", "9997"}, "", {"#12", "31", "9997"});
            row("month+ Nov 9997", 1, "m", {"#11", "5", "9997"}, "", {"#12", "5", "9997"});
            // A year of 100 or below refuses every step with kLow. The outputs get January and
            // year 100, so "50" and "0" both become 100. From 1 Jan 101, stepping down into year
            // 100 is allowed.
            row("day+ 5 Mar 100", 1, "d", {"#3", "5", "100"}, kLow, {"#1", "5", "100"});
            row("month- 5 Mar 100", -1, "m", {"#3", "5", "100"}, kLow, {"#1", "5", "100"});
            row("year+ 5 Mar 100", 1, "yyyy", {"#3", "5", "100"}, kLow, {"#1", "5", "100"});
            row("two-digit year", 1, "d", {"#3", "5", "50"}, kLow, {"#1", "5", "100"});
            row("year 0", 1, "d", {"#3", "5", "0"}, kLow, {"#1", "5", "100"});
            row("day+ 1 Jan 101", -1, "d", {"#1", "1", "101"}, "", {"#12", "31", "100"});
            // Field failures still make the step. A non-numeric day becomes 1, and a day out of
            // range becomes 13, the day of the fake clock's start date.
            row("day abc", 1, "d", {"#3", "abc", "2003"}, lines({"Invalid day.  Days must be numeric."}),
                {"#3", "1", "2003"});
            row("day 40", 1, "d", {"#3", "40", "2003"}, lines({"Invalid day.  Valid days are 1 to 31."}),
                {"#3", "13", "2003"});
            row("day 0", 1, "d", {"#3", "0", "2003"}, lines({"Invalid day.  Valid days are 1 to 31."}),
                {"#3", "13", "2003"});
            // A non-numeric year becomes the fake clock's year, 2026, and a year above 9997
            // becomes 9997.
            row("year abc", 1, "d", {"#3", "5", "abc"}, lines({"Invalid year.  Years must be numeric."}),
                {"#3", "5", "2026"});
            row("year 10000", 1, "d", {"#3", "5", "10000"},
                lines({"Invalid year.  Highest legal year is 9997."}), {"#3", "5", "9997"});
            // A month number out of range becomes the fake clock's month, December, so the outputs
            // carry the name of month 12.
            row("month 13", 1, "d", {"13", "5", "2003"},
                lines({"Invalid month.  Valid months are 1 to 12."}), {"#12", "5", "2003"});
            row("month 0", 1, "d", {"0", "5", "2003"},
                lines({"Invalid month.  Valid months are 1 to 12."}), {"#12", "5", "2003"});
            // Several failures are listed in the order day, year, month, and each field gets its
            // own fallback: 12, 1, 2026.
            row("three errors", 1, "d", {"13", "x", "y"},
                lines({"Invalid day.  Days must be numeric.", "Invalid year.  Years must be numeric.",
                       "Invalid month.  Valid months are 1 to 12."}),
                {"#12", "1", "2026"});
            // A typed month number is taken here as the month itself in every fake: "3" is March,
            // unlike fMonthNum's reading of "3" under US.
            row("month number", 1, "d", {"3", "5", "2003"}, "", {"#3", "6", "2003"});
            row("month abbreviation", 1, "d", {l == Loc::DE ? "mär" : "mar", "5", "2003"}, "",
                {"#3", "6", "2003"});
            // The year is cut at the full stop (2003.9 → 2003). The day is not cut: 5.5 stepped by
            // one day ends at 7.
            row("year fraction", 1, "d", {"#3", "5", "2003.9"}, "", {"#3", "6", "2003"});
            row("day fraction", 1, "d", {"#3", "5.5", "2003"}, "", {"#3", "7", "2003"});
            // A negative year is refused with the short "Invalid year." message, and the fields
            // are written back as typed, "-5" included.
            row("negative year", 1, "d", {"#3", "5", "-5"}, lines({"Invalid year."}), {"#3", "5", "-5"});
            // A month that is not recognised is not a refusal. The "Bad month" box appears, the
            // month falls back to January and the day step is still applied.
            row("unknown month", 1, "d", {"Marhc", "5", "2003"}, "", {"#1", "6", "2003"},
                {"Bad month.  Please try again."});
            row("month 3.0", 1, "d", {"3.0", "5", "2003"}, "", {"#1", "6", "2003"},
                {"Bad month.  Please try again."});
        }
        // Rule a needs the exact name (or its three letters) of December.
        QTest::newRow("US Dec month+ 9997") << Loc::US << 1 << "m" << QStringList{"Dec", "5", "9997"}
                                            << kHigh << QStringList{"#12", "5", "9997"} << QStringList{};
        // Upper-case "DEC" escapes the December 9997 refusal for month steps, so the step reaches
        // 1 Jan 9998; "Dec" in the row above is refused.
        QTest::newRow("US DEC month+ 9997") << Loc::US << 1 << "m" << QStringList{"DEC", "5", "9997"}
                                            << "" << QStringList{"#1", "5", "9998"} << QStringList{};
        // The day-31 refusal in December 9997 holds even for "DEC".
        QTest::newRow("US DEC day 31 9997")
            << Loc::US << 1 << "d" << QStringList{"DEC", "31", "9997"} << kHigh
            << QStringList{"#12", "31", "9997"} << QStringList{};
        // Under DE, the German three letters "Dez" trigger the same refusal as "Dec" under US.
        QTest::newRow("DE Dez month+ 9997") << Loc::DE << 1 << "m" << QStringList{"Dez", "5", "9997"}
                                            << kHigh << QStringList{"#12", "5", "9997"} << QStringList{};
        // Typed numbers take the user's decimal sign as well as the full stop;
        // the year is still cut at the full stop only.
        QTest::newRow("DE year 2003,9") << Loc::DE << 1 << "d" << QStringList{"#3", "5", "2003,9"} << ""
                                        << QStringList{"#3", "6", "2004"} << QStringList{};
        // Under DE, the comma is read as a decimal sign, so "5,5" is stepped to 7 like "5.5".
        // "2003,9", which is not cut at the comma, steps to 2004 instead of 2003.
        QTest::newRow("DE day 5,5") << Loc::DE << 1 << "d" << QStringList{"#3", "5,5", "2003"} << ""
                                    << QStringList{"#3", "7", "2003"} << QStringList{};
        // Under US, the comma is no decimal sign, so "2003,9" is not a number and the year falls
        // back to the fake clock's 2026.
        QTest::newRow("US year 2003,9") << Loc::US << 1 << "d" << QStringList{"#3", "5", "2003,9"}
                                        << lines({"Invalid year.  Years must be numeric."})
                                        << QStringList{"#3", "5", "2026"} << QStringList{};
        // An interval the platform does not know: reported, the zero date.
        QTest::newRow("US bad interval") << Loc::US << 1 << "x" << QStringList{"#3", "5", "2003"} << ""
                                         << QStringList{"#12", "30", "1899"} << QStringList{};
    }
    void dateStep()
    {
        QFETCH(Loc, loc);
        QFETCH(int, step);
        QFETCH(QString, interval);
        QFETCH(QStringList, in);
        QFETCH(QString, list);
        QFETCH(QStringList, out);
        QFETCH(QStringList, boxes);
        DtEnv env(loc, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        QString m = QStringLiteral("-"), d = QStringLiteral("-"), y = QStringLiteral("-");
        // month() turns a "#n" input into the active fake's month name before the call, so the
        // same rows work in every language.
        QCOMPARE(fIncrOrDecrDate(step, interval, month(in[0]), in[1], in[2], m, d, y, env.dateSpin),
                 list);
        // The expected month is converted the same way, so "#12" is compared with the localized
        // name of December.
        QCOMPARE((QStringList{m, d, y}), (QStringList{month(out[0]), out[1], out[2]}));
        // Error reports are left out here; they are checked separately below, so boxes holds only
        // ordinary message boxes such as "Bad month".
        QStringList shown;
        for (const auto &b : env.msgbox.shown)
            if (!b.prompt.startsWith(QLatin1String("Error:")))
                shown << b.prompt;
        QCOMPARE(shown, boxes);
        // Only the bad-interval row may raise an error report. Every other row, refusals included,
        // must raise none.
        if (interval == QLatin1String("x"))
            QCOMPARE(reportLocation(env), QStringLiteral("stdBDateOps.fIncrOrDecrDate"));
        else
            QCOMPARE(fErrorReportCount(), 0);
        // Every refusal stops the Set Date window's spinners.
        if (!list.isEmpty())
            QVERIFY(env.stopSpinnerCalls >= 1);
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs the private slots of
// TestDateOps. The .moc include provides the meta-object code that Q_OBJECT needs for a class
// declared in a .cpp file.
QTEST_MAIN(TestDateOps)
#include "test_dateops.moc"
