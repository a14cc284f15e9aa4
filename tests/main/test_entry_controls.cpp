// The spin-step wrappers on the entry windows' labels and text boxes: which
// controls they write and in what order, what they show, and the year-message
// flags that keep a held spin button from stacking messages.
#include "dialogs/EntryControls.h"
#include "FakeDateSpinWindows.h"
#include "TestServices.h"
#include "datetime/stdBDateOps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <random>

namespace {
// Exact prompts the date wrapper shows at the year limits. The step-2 list form of the high-year
// message ends in CR LF, as in the "year 12000" row, while a step that hits a limit shows the bare
// text (see yearLimitFlags).
const QString kLow = QStringLiteral("Lowest legal year is 100.");
const QString kHigh = QStringLiteral("Invalid year.  Highest legal year is 9997.");

// The fake services with the Set Date window's spinners counted.
struct Env : TestServices, FakeDateSpinWindows {
    // A fixed start time so every run sees the same services. msgbox comes from TestServices;
    // dateSpin and stopSpinnerCalls come from FakeDateSpinWindows.
    Env() : TestServices(QDateTime(QDate(2026, 12, 13), QTime(9, 0))) { }
    // Collects each shown box's prompt in the order recorded, so a test can compare the whole
    // sequence of boxes in one QCOMPARE.
    QStringList prompts() const
    {
        QStringList out;
        for (const auto &b : msgbox.shown)
            out << b.prompt;
        return out;
    }
};

// Reads through fControlText, the reader the wrappers use, so a control kind it does not handle
// reads as empty (the QPushButton case below).
QStringList textsOf(const QWidget &a, const QWidget &b, const QWidget &c)
{
    return {fControlText(&a), fControlText(&b), fControlText(&c)};
}
} // namespace

class TestEntryControls : public QObject {
    Q_OBJECT
private slots:
    // Each wrapper writes its three controls in its own order on success.
    void writeOrder_data()
    {
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QStringList>("order"); // controls by index, as written
        // 11:59 PM plus one minute wraps to 12:00 AM. All three texts change, and they are written
        // minute (1), hour (0), then AM/PM (2).
        QTest::newRow("time") << "time"
                              << "n" << QStringList{"11", "59", "PM"} << QStringList{"12", "00", "AM"}
                              << QStringList{"1", "0", "2"};
        // 23:59:59 plus one second rolls every field to 0, written in the same 1, 0, 2 order. In
        // the date row, day 5 becomes 6 and month "3" becomes "March": the day is written first,
        // and the year stays "2003", so it sends no signal.
        QTest::newRow("countdown") << "ctdn"
                                   << "s" << QStringList{"23", "59", "59"} << QStringList{"0", "0", "0"}
                                   << QStringList{"1", "0", "2"};
        // The date wrapper's first control is the month, then day and year.
        QTest::newRow("date") << "date"
                              << "d" << QStringList{"3", "5", "2003"}
                              << QStringList{"March", "6", "2003"} << QStringList{"1", "0"};
    }
    // Each box reports its own index on textChanged, so the recorded list shows both which
    // controls were rewritten and in what order.
    void writeOrder()
    {
        QFETCH(QString, wrapper);
        QFETCH(QString, interval);
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        QFETCH(QStringList, order);
        Env env;
        QLineEdit a(in[0]), b(in[1]), c(in[2]);
        QStringList written;
        const QLineEdit *boxes[] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i)
            connect(boxes[i], &QLineEdit::textChanged, this,
                    [&written, i] { written << QString::number(i); });
        bool ok = false;
        if (wrapper == QLatin1String("time"))
            ok = fChangeTime(1, interval, &a, &b, &c);
        else if (wrapper == QLatin1String("ctdn"))
            ok = fChangeCTDN(1, interval, &a, &b, &c);
        else
            ok = fChangeDate(1, interval, &a, &b, &c, env.dateSpin);
        // Success is a true result with no message box shown.
        QVERIFY(ok);
        QCOMPARE(textsOf(a, b, c), out);
        QCOMPARE(written, order); // an unchanged text sends no signal
        QVERIFY(env.msgbox.shown.empty());
    }

    // On labels, hour " 7" stepped by one hour reads "  8". Then a bad minute and a bad AM/PM are
    // both reported in a single box, one CR LF line each, and the refused step writes nothing
    // back.
    void timeOnLabelsAndRefusal()
    {
        Env env;
        QLabel hr(QStringLiteral(" 7")), mi(QStringLiteral("30")), ap(QStringLiteral("PM"));
        QVERIFY(fChangeTime(1, QStringLiteral("h"), &hr, &mi, &ap));
        QCOMPARE(hr.text(), QStringLiteral("  8"));
        mi.setText(QStringLiteral("75"));
        ap.setText(QStringLiteral("XM"));
        QVERIFY(!fChangeTime(1, QStringLiteral("n"), &hr, &mi, &ap));
        QCOMPARE(env.msgbox.shown.size(), size_t(1));
        QCOMPARE(
            env.msgbox.shown[0].prompt,
            QStringLiteral(
                "Invalid Min.  Valid Mins are 0 to 59.\r\nInvalid AMPM.  AMPM must be AM or PM.\r\n"));
        QCOMPARE(env.msgbox.shown[0].style, 48);
        QCOMPARE(env.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
        QCOMPARE(textsOf(hr, mi, ap), (QStringList{"  8", "75", "XM"}));
    }

    // A refused countdown step leaves each box with its text exactly as typed, "05" included, and
    // shows only the hour line.
    void countdownRefusalLeavesTheControls()
    {
        Env env;
        QLineEdit hr(QStringLiteral("05")), mi(QStringLiteral("0")), se(QStringLiteral("0"));
        QVERIFY(!fChangeCTDN(1, QStringLiteral("s"), &hr, &mi, &se));
        QCOMPARE(textsOf(hr, mi, se), (QStringList{"05", "0", "0"}));
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("Invalid Hr.  Valid Hrs are 0 to 24\r\n")});
    }

    // A button in the first slot, or null pointers, makes every wrapper return false without a
    // box. fControlText reads the button as "", but its own text stays "11".
    void wrappersRefuseOtherControls()
    {
        Env env;
        QPushButton b(QStringLiteral("11"));
        QLabel mi(QStringLiteral("59")), ap(QStringLiteral("PM"));
        QVERIFY(!fChangeTime(1, QStringLiteral("n"), &b, &mi, &ap));
        QVERIFY(!fChangeCTDN(1, QStringLiteral("s"), &b, &mi, &ap));
        QVERIFY(!fChangeDate(1, QStringLiteral("d"), &b, &mi, &ap, env.dateSpin));
        QVERIFY(!fChangeTime(1, QStringLiteral("n"), nullptr, nullptr, nullptr));
        QCOMPARE(textsOf(b, mi, ap), (QStringList{"", "59", "PM"})); // a button has no text of ours
        QCOMPARE(b.text(), QStringLiteral("11"));
        QVERIFY(env.msgbox.shown.empty());
    }

    // A refused date step still writes its corrected texts, then shows the list.
    void dateWritesEvenWhenRefused_data()
    {
        // out is what the wrapper writes into the controls even though it returns false. A
        // non-numeric day becomes "1", and an over-large year is clamped to 9997.
        QTest::addColumn<QStringList>("in"); // month, day, year
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("day 40") << QStringList{"March", "40", "2003"}
                                << QStringList{"March", "13", "2003"}
                                << "Invalid day.  Valid days are 1 to 31.\r\n";
        QTest::newRow("day abc") << QStringList{"March", "abc", "2003"}
                                 << QStringList{"March", "1", "2003"}
                                 << "Invalid day.  Days must be numeric.\r\n";
        QTest::newRow("year 12000") << QStringList{"March", "5", "12000"}
                                    << QStringList{"March", "5", "9997"}
                                    << kHigh + QStringLiteral("\r\n");
    }
    // Each row expects exactly one box, and the corrected texts are already in place when it is
    // checked.
    void dateWritesEvenWhenRefused()
    {
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        QFETCH(QString, prompt);
        Env env;
        QLineEdit mo(in[0]), dy(in[1]), yr(in[2]);
        QVERIFY(!fChangeDate(1, QStringLiteral("d"), &mo, &dy, &yr, env.dateSpin));
        QCOMPARE(textsOf(mo, dy, yr), out);
        QCOMPARE(env.prompts(), QStringList{prompt});
        QCOMPARE(env.msgbox.shown[0].style, 48);
        QCOMPARE(env.stopSpinnerCalls, 3); // the step, and before and after the box
    }

    // While a year-limit message is on the screen, a further failing step at
    // the same limit shows no second copy; its flag is up only meanwhile.
    void yearLimitFlags_data()
    {
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QStringList>("out");
        QTest::newRow("lowest year")
            << true << "m" << QStringList{"March", "5", "100"} << QStringList{"January", "5", "100"};
        QTest::newRow("highest year")
            << false << "yyyy" << QStringList{"March", "5", "9997"} << QStringList{"March", "5", "9997"};
    }
    // flag is a reference to the matching dateSpin field, so each read sees its live value, both
    // inside the box hook and after the wrapper returns.
    void yearLimitFlags()
    {
        QFETCH(bool, low);
        QFETCH(QString, interval);
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        Env env;
        const bool &flag = low ? env.dateSpin.gbLowYrMsgShown : env.dateSpin.gbHighYrMsgShown;
        QLabel mo(in[0]), dy(in[1]), yr(in[2]);
        int nested = 0;
        bool flagWhileShown = false;
        // Runs while the outer limit box is showing. It records the flag, then runs one more
        // failing step on fresh labels. That step must add no second box, since the prompts list
        // ends with a single entry.
        env.msgbox.onShow = [&](const auto &) {
            flagWhileShown = flag;
            // The counter lets only the first box shown start a nested step, so the hook cannot
            // recurse.
            if (nested++ == 0) {
                QLabel m2(in[0]), d2(in[1]), y2(in[2]);
                QVERIFY(!fChangeDate(1, interval, &m2, &d2, &y2, env.dateSpin));
                QCOMPARE(textsOf(m2, d2, y2), out);
            }
        };
        // The outer step goes down (-1), and the nested step goes up (+1). Both leave the same
        // texts, and the flag is down again once the outer call returns.
        QVERIFY(!fChangeDate(-1, interval, &mo, &dy, &yr, env.dateSpin));
        QCOMPARE(env.prompts(), QStringList{low ? kLow : kHigh});
        QVERIFY(flagWhileShown);
        QVERIFY(!flag);
        QCOMPARE(textsOf(mo, dy, yr), out);
    }

    // The high flag is forced up here. A step-2 failure at year 12000 is still shown, still in its
    // CR LF list form, and the year is still clamped to 9997.
    void aRaisedFlagHoldsBackOnlyItsOwnMessage()
    {
        // The step-2 form of the high-year message ends in CR LF and is shown.
        Env env;
        env.dateSpin.gbHighYrMsgShown = true;
        QLabel mo(QStringLiteral("March")), dy(QStringLiteral("5")), yr(QStringLiteral("12000"));
        QVERIFY(!fChangeDate(1, QStringLiteral("d"), &mo, &dy, &yr, env.dateSpin));
        QCOMPARE(env.prompts(), QStringList{kHigh + QStringLiteral("\r\n")});
        QCOMPARE(yr.text(), QStringLiteral("9997"));
    }

    // The fixed seed makes every failing round reproducible. Return values are ignored; only
    // exceptions and the two flags are checked.
    void randomTextsNeverEscape()
    {
        // Whatever the boxes hold, the wrappers neither throw nor leave a flag up.
        Env env;
        std::mt19937 rng(4242);
        const char *const pieces[] = {"",   "0",  "5", "12",    "59",   "99",  "-1", "1.5", "2,5",
                                      "AM", "PM", "x", "March", "9997", "100", " ",  "24",  "1e9"};
        auto text = [&] { return QString::fromUtf8(pieces[rng() % std::size(pieces)]); };
        const QString intervals[]
            = {QStringLiteral("h"), QStringLiteral("n"),    QStringLiteral("s"), QStringLiteral("d"),
               QStringLiteral("m"), QStringLiteral("yyyy"), QStringLiteral("x")};
        // All three wrappers run on the same boxes each round, so a later wrapper sees whatever
        // texts an earlier one rewrote.
        for (int i = 0; i < 2000; ++i) {
            QLineEdit x(text()), y(text()), z(text());
            const int step = rng() % 2 ? 1 : -1;
            const QString &iv = intervals[rng() % std::size(intervals)];
            try {
                fChangeTime(step, iv, &x, &y, &z);
                fChangeCTDN(step, iv, &x, &y, &z);
                fChangeDate(step, iv, &x, &y, &z, env.dateSpin);
            } catch (...) {
                QFAIL("a wrapper threw");
            }
            // Dropping the recorded boxes keeps the recorder from growing over 2000 rounds; only
            // the flags have to hold at the end.
            env.msgbox.shown.clear();
        }
        QVERIFY(!env.dateSpin.gbLowYrMsgShown);
        QVERIFY(!env.dateSpin.gbHighYrMsgShown);
    }
};

// Creates the application object and runs each private slot in turn, feeding every slot the rows
// from the _data slot of the same name.
QTEST_MAIN(TestEntryControls)
#include "test_entry_controls.moc"
