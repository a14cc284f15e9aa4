// The alarm and appointment editors: the grid built from row 1, filling from
// the event table, storing on OK, the message-capacity rule, the chime column,
// the loading period, the date column and RefreshAppDates.
#include "common/AccessibleControls.h"
#include "EditorFixture.h"

#include "common/stdBGenlCommon.h"
#include "datetime/TimeTexts.h"
#include "platform/Timers.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

namespace {
// What a key does to a message box in the key table.
enum KeyEffect {
    // Typed means the box gained exactly one character; only the length is checked, since which
    // character went in depends on the key's text.
    Typed,
    // Refused leaves the text as it was, and it is the only effect that must beep once and show
    // the capacity warning.
    Refused,
    FocusMoves,
    // EditorCloses expects the whole editor hidden and the box without focus, its text unchanged.
    EditorCloses,
    // FirstGone is Delete with the cursor put at position 0, so the text loses its first
    // character: "mmm" becomes "mm".
    FirstGone,
    // LastGone is Backspace at the end of the text, so the text loses its last character.
    LastGone,
    // CursorMoves is Left from the end: the text stays the same and the cursor sits one before the
    // end.
    CursorMoves,
    // AllSelected expects the whole text selected and nothing else changed.
    AllSelected
};
// The controls Tab visits in a window, in order, from its first.
std::vector<QWidget *> tabChain(QWidget *window)
{
    std::vector<QWidget *> out;
    // The walk starts at the window's next widget and goes round until it comes back to the window
    // or the chain ends. It keeps only widgets that take Tab focus, are visible within the window
    // and are enabled, so hidden or disabled controls never show up in the order compared.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            out.push_back(w);
    return out;
}

QString spokenName(QWidget *w)
{
    // A widget without an accessible interface gives an empty name, which can then match no
    // expected name in the tab-order test.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}
} // namespace

// Each test builds its own EditorFixture through start, and cleanup destroys it, so no editor,
// table, setting or sound record carries over from one test into the next.
class TestEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> fx;

    EditorFixture &start(QDateTime t = QDateTime(QDate(2026, 12, 12), QTime(9, 5, 30)))
    {
        // The default start of 9:05:30 on 12 December 2026 is where the "09:05 AM", "12/12/2026"
        // and "9:05:30 AM" expectations below come from.
        fx = std::make_unique<EditorFixture>(std::move(t));
        return *fx;
    }
    stdFEventEditor *editorOf(bool appointments)
    {
        // The fixture's accessors advance the fake clock by 100 ms, so the editor returned is past
        // its loading period. The cast to the common base lets one test body run on either editor.
        return appointments ? static_cast<stdFEventEditor *>(fx->appointments())
                            : static_cast<stdFEventEditor *>(fx->alarms());
    }
    // A data column "appointments" with one row for each editor.
    static void bothEditors(const char *alarmRow, const char *appointmentRow)
    {
        // The caller names the two rows, so each data-driven test can say what its two runs differ
        // in, as cancelDuringATestPlay does.
        QTest::addColumn<bool>("appointments");
        QTest::newRow(alarmRow) << false;
        QTest::newRow(appointmentRow) << true;
    }
    // A message text whose width is just at the 97 % mark of its box.
    static QString fullText(QLineEdit *box)
    {
        QString t;
        // Width is measured in twips (pixels times twips per pixel) so it can be compared with the
        // box's twips width, and 'm' is added until the text reaches 97 % of it. For example, with
        // a 3000-twip box and a 150-twip 'm' the mark is 2910: nineteen m's give 2850 and twenty
        // give 3000, so the result has twenty, and one character fewer still lies under the mark.
        const int tpp = fTwipsPerPixelX();
        while (QFontMetrics(box->font()).horizontalAdvance(t) * tpp < 0.97 * TwipsGeometry(box).width())
            t += QLatin1Char('m');
        return t;
    }

private slots:
    // Resetting the fixture ends the editors, the main window and the installed fakes before the
    // next test starts.
    void cleanup() { fx.reset(); }

    // ---- The grid ----

    void gridRowsAreBuiltFromRowOne_data()
    {
        // onLeft and chimeLeft are the twips x ends expected for each row's line from row 2 on.
        // The appointment editor's pair lies 960 twips further right than the alarm editor's.
        QTest::addColumn<bool>("appointments");
        QTest::addColumn<int>("onLeft");
        QTest::addColumn<int>("chimeLeft");
        QTest::newRow("alarms") << false << 1035 << 1290;
        QTest::newRow("appointments") << true << 1995 << 2250;
    }
    void gridRowsAreBuiltFromRowOne()
    {
        QFETCH(bool, appointments);
        QFETCH(int, onLeft);
        QFETCH(int, chimeLeft);
        start();
        stdFEventEditor *e = editorOf(appointments);
        QCOMPARE(e->size(), QSize(633, 395)); // 9495 x 5925 twips at 15 twips a pixel
        for (int i = 1; i <= 10; ++i) {
            const size_t n = size_t(i);
            // Rows are 360 twips apart starting at 1470, so row 2 starts at 1830 and row 10 at
            // 1470 + 9 × 360 = 4710.
            const int y = 1470 + 360 * (i - 1);
            QCOMPARE(e->lblNum[n]->text(), QString::number(i));
            QCOMPARE(TwipsGeometry(e->lblNum[n]).top(), y);
            QCOMPARE(TwipsGeometry(e->lblNum[n]).size(), TwipsGeometry(e->lblNum[1]).size());
            // The time, chime and message boxes all share the row's top and a 360-twip height, so
            // each row's boxes meet the next row's with no gap and no overlap.
            for (QWidget *w :
                 {static_cast<QWidget *>(e->tbxTime[n]), static_cast<QWidget *>(e->tbxChime[n]),
                  static_cast<QWidget *>(e->tbxMsg[n])}) {
                QCOMPARE(TwipsGeometry(w).top(), y);
                QCOMPARE(TwipsGeometry(w).height(), 360);
                QVERIFY(!w->isHidden());
            }
            // Every row copies row 1's left edge for the time box and row 1's width for the
            // message box, so the columns line up.
            QCOMPARE(TwipsGeometry(e->tbxTime[n]).left(), TwipsGeometry(e->tbxTime[1]).left());
            QCOMPARE(TwipsGeometry(e->tbxMsg[n]).width(), TwipsGeometry(e->tbxMsg[1]).width());
            // Row 1's check box is designed 60 twips down, the others are 50.
            QCOMPARE(TwipsGeometry(e->ckbxOn[n]).top(), i == 1 ? 1530 : y + 50);
            QVERIFY(e->ckbxOn[n]->font().bold());
            // On the screen: px = twips / 15, rounded.
            QCOMPARE(e->tbxTime[n]->geometry().top(), int(std::lround(y / 15.0)));
            // Rows 2 to 10 get a visible line, 2 wide, running from the on column to the chime
            // column at the row's bottom edge. Row 10's line lies at 4710 + 350 = 5060 rather than
            // 5070.
            if (i > 1) {
                const LineShape &l = e->linOn[n];
                QVERIFY(l.Visible);
                QCOMPARE(l.BorderWidth, 2);
                QCOMPARE(l.X1, onLeft);
                QCOMPARE(l.X2, chimeLeft);
                QCOMPARE(l.Y1, i < 10 ? y + 360 : y + 350); // row 10's is 10 twips higher
                QCOMPARE(l.Y2, l.Y1);
            }
            // Each date label sits at x 300, 945 twips wide, on its row's top with the row's
            // height, and takes the Base background role.
            if (appointments) {
                QLabel *d = static_cast<stdFSetAppts *>(e)->lblDate[n];
                QCOMPARE(TwipsGeometry(d), QRect(300, y, 945, 360));
                QCOMPARE(d->backgroundRole(), QPalette::Base);
            }
        }
        QCOMPARE(e->linOn[1].BorderWidth, 1); // row 1 keeps its designed line
        // The tooltips of row 1 went to every row.
        QCOMPARE(e->tbxTime[10]->toolTip(), e->tbxTime[1]->toolTip());
        // The non-empty check stops the equality above from passing merely because neither row has
        // a tooltip.
        QVERIFY(!e->tbxTime[10]->toolTip().isEmpty());
    }

    void dateLabelsStartFromTheHeadingUntilTheWindowIsOpened()
    {
        // Before the first opening only row 1 shows the load date. Rows 2 to 10 still carry the
        // heading's text and no tooltip.
        start();
        stdFSetAppts *e = fx->appointments();
        QCOMPARE(e->lblDate[0]->text(), QStringLiteral("      Date"));
        QCOMPARE(e->lblDate[1]->text(), QStringLiteral("12/12/2026"));
        for (int i = 2; i <= 10; ++i) {
            QCOMPARE(e->lblDate[size_t(i)]->text(), QStringLiteral("      Date"));
            QVERIFY(e->lblDate[size_t(i)]->toolTip().isEmpty());
        }
    }

    void emptyAlarmRowsKeepTheLoadTime()
    {
        start(); // 9:05:30
        stdFSetAlarms *e = fx->alarms();
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(e->tbxTime[size_t(i)]->text(), QStringLiteral("09:05 AM"));
        fx->setTable(
            {EditorFixture::alarm(7, 30, QStringLiteral("Wake")),
             EditorFixture::alarm(12, 0, QStringLiteral("Lunch"), false),
             EditorFixture::alarm(18, 45, QStringLiteral("Tea"), true, QStringLiteral("c.mid"))});
        // Advancing twenty minutes before opening shows which time empty rows take: they keep
        // 09:05, the time the editor loaded, not the time it was opened.
        fx->env.clock.advance(20 * 60 * 1000); // opened twenty minutes later
        // These edits are made before the opening, and the fill from the table wipes them: row 5's
        // message comes back empty and row 6 unchecked.
        e->tbxMsg[5]->setText(QStringLiteral("unsaved"));
        e->ckbxOn[6]->setChecked(true);
        fx->open(e);
        // Rows filled from the table show the hour padded with a space ("  7:30 AM"), while
        // untouched rows keep the zero-padded load-time text "09:05 AM".
        QCOMPARE(e->tbxTime[1]->text(), QStringLiteral("  7:30 AM"));
        QCOMPARE(e->tbxTime[2]->text(), QStringLiteral("12:00 PM"));
        QCOMPARE(e->tbxTime[3]->text(), QStringLiteral("  6:45 PM"));
        QVERIFY(e->ckbxOn[1]->isChecked() && !e->ckbxOn[2]->isChecked());
        // The chime is shown exactly as the table stores it, here a bare file name.
        QCOMPARE(e->tbxChime[3]->text(), QStringLiteral("c.mid"));
        QCOMPARE(e->tbxMsg[2]->text(), QStringLiteral("Lunch"));
        for (int i = 4; i <= 10; ++i) {
            QCOMPARE(e->tbxTime[size_t(i)]->text(), QStringLiteral("09:05 AM"));
            QVERIFY(!e->ckbxOn[size_t(i)]->isChecked());
            QVERIFY(e->tbxChime[size_t(i)]->text().isEmpty());
            QVERIFY(e->tbxMsg[size_t(i)]->text().isEmpty());
        }
    }

    void appointmentRowsAfterTheLastStartAtTodayAndNow()
    {
        start();
        // The table order is Dentist, an alarm, then Eve, and the appointment rows follow that
        // order rather than date order: row 1 is 4 January 2027 and row 2 the earlier 24 December.
        fx->setTable({EditorFixture::appt(QDate(2027, 1, 4), 8, 0, QStringLiteral("Dentist")),
                      EditorFixture::alarm(7, 0, QStringLiteral("Up")),
                      EditorFixture::appt(QDate(2026, 12, 24), 18, 30, QStringLiteral("Eve"), false)});
        stdFSetAppts *e = fx->appointments();
        // Three hours on from 9:05:30 is 12:05:30, so the unused appointment rows show today's
        // date and 12:05 PM when opened, whereas unused alarm rows keep the load time.
        fx->env.clock.advance(3 * 60 * 60 * 1000); // 12:05:30 PM
        fx->open(e);
        QCOMPARE(e->lblDate[1]->text(), QStringLiteral("1/4/2027"));
        QCOMPARE(e->tbxTime[2]->text(), QStringLiteral("  6:30 PM"));
        for (int i = 3; i <= 10; ++i) {
            QCOMPARE(e->lblDate[size_t(i)]->text(), QStringLiteral("12/12/2026"));
            QCOMPARE(e->tbxTime[size_t(i)]->text(), QStringLiteral("12:05 PM"));
            QVERIFY(!e->ckbxOn[size_t(i)]->isChecked());
            QVERIFY(e->tbxMsg[size_t(i)]->text().isEmpty());
        }
        e->cmdOK_Click();
        QVERIFY(e->isHidden());
        const auto appts = fx->rowsOf(QStringLiteral("Appointment"));
        QCOMPARE(appts.size(), size_t(10));
        // The header's message holds the number of rows: ten appointments plus the one alarm make
        // "11".
        QCOMPARE(fx->document.gtEvents()[0].Message, QStringLiteral("11"));
        QCOMPARE(fx->document.gtEvents()[2].Message,
                 QStringLiteral("Up")); // the alarm stays where it was
        // The eight new appointments, appts[2] to appts[9], are stored disabled at today 12:05,
        // with the seconds of the 12:05:30 clock dropped.
        for (size_t k = 2; k < 10; ++k) {
            QCOMPARE(appts[k].Enabled, std::int16_t(0));
            QCOMPARE(QDateTimeFromDate(SerialDate(appts[k].DateTime)),
                     QDateTime(QDate(2026, 12, 12), QTime(12, 5)));
        }
        QCOMPARE(appts[0].DateTime, fDateFromParts(2027, 1, 4, 8, 0).days());
    }

    // ---- OK ----

    void okStoresTenAlarmsAndTheHeaderGrowsBySeven()
    {
        start();
        // The table starts with four event rows. OK adds seven alarms to make ten, so the table
        // grows to twelve rows counting the header, and the header reads "11".
        fx->setTable({EditorFixture::appt(QDate(2027, 1, 4), 8, 0, QStringLiteral("Dentist")),
                      EditorFixture::alarm(7, 30, QStringLiteral("Wake")),
                      EditorFixture::alarm(12, 0, QStringLiteral("Lunch")),
                      EditorFixture::alarm(18, 45, QStringLiteral("Tea"))});
        stdFSetAlarms *e = fx->alarms();
        fx->open(e);
        e->tbxMsg[2]->setText(QStringLiteral("Late lunch"));
        e->tbxTime[6]->setText(QStringLiteral("  4:15 PM"));
        e->cmdOK_Click();
        QCOMPARE(fx->document.gtEvents()[0].Message, QStringLiteral("11"));
        QCOMPARE(fx->document.gtEvents().size(), size_t(12));
        QVERIFY(fx->document.gbCalChanged());
        const auto alarms = fx->rowsOf(QStringLiteral("Alarm"));
        QCOMPARE(alarms.size(), size_t(10));
        QCOMPARE(alarms[1].Message, QStringLiteral("Late lunch"));
        // Alarms carry only a time of day on the serial date's day zero, 30 December 1899. For
        // example, 7:30 is 450 of 1440 minutes, a serial value of 0.3125.
        QCOMPARE(alarms[0].DateTime, fDateFromParts(1899, 12, 30, 7, 30).days());
        // alarms[5] is grid row 6, whose typed 4:15 PM is stored. The other new rows get the 9:05
        // load time with seconds dropped, and are stored off.
        for (size_t k = 3; k < 10; ++k) {
            QCOMPARE(alarms[k].Enabled, std::int16_t(0));
            QCOMPARE(SerialDate(alarms[k].DateTime),
                     k == 5 ? fDateFromParts(1899, 12, 30, 16, 15) : fDateFromParts(1899, 12, 30, 9, 5));
        }
        // Storing ten rows when three are already in the table shows no prompt.
        QVERIFY(fx->prompts().isEmpty());
        QVERIFY(e->isHidden());
    }

    void emptyTimeIsStoredAsMidnight()
    {
        start();
        stdFSetAlarms *e = fx->alarms();
        fx->open(e);
        e->tbxTime[2]->clear();
        e->cmdOK_Click();
        // Alarm serials hold only the time of day, so midnight is exactly 0.0; alarms[1] is grid
        // row 2.
        QCOMPARE(fx->rowsOf(QStringLiteral("Alarm"))[1].DateTime, 0.0);
        // The box is rewritten from what was stored, and reopening shows the same text.
        QCOMPARE(e->tbxTime[2]->text(), QStringLiteral("12:00 AM"));
        fx->open(e);
        QCOMPARE(e->tbxTime[2]->text(), QStringLiteral("12:00 AM"));
    }

    // A row whose time or date cannot be read keeps what the table has for it
    // (a new row: midnight, or today at midnight), never the row before it.
    void unreadableRowsKeepTheirOwnStoredValue_data()
    {
        // expected is the serial value the row must still hold after OK; message is the single
        // prompt shown for the unreadable row.
        QTest::addColumn<bool>("appointments");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("badDate");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("alarm in the table")
            << false << 2 << false << fDateFromParts(1899, 12, 30, 12, 0).days()
            << QStringLiteral("bad alarm time");
        QTest::newRow("new alarm") << false << 4 << false << 0.0 << QStringLiteral("bad alarm time");
        QTest::newRow("appointment, bad time")
            << true << 2 << false << fDateFromParts(2027, 2, 1, 10, 0).days()
            << QStringLiteral("Bad Date/time");
        QTest::newRow("appointment, bad date")
            << true << 2 << true << fDateFromParts(2027, 2, 1, 10, 0).days()
            << QStringLiteral("Bad Date/time");
        // Row 4 has no appointment in the table, so a bad date leaves it at today's date, 12
        // December 2026, at midnight.
        QTest::newRow("new appointment") << true << 4 << true << fDateFromParts(2026, 12, 12).days()
                                         << QStringLiteral("Bad Date/time");
    }
    void unreadableRowsKeepTheirOwnStoredValue()
    {
        QFETCH(bool, appointments);
        QFETCH(int, row);
        QFETCH(bool, badDate);
        QFETCH(double, expected);
        QFETCH(QString, message);
        start();
        // The table mixes three alarms and three appointments. rowsOf filters by kind, so grid row
        // n is the n-th row of that kind.
        fx->setTable({EditorFixture::alarm(7, 30, QStringLiteral("A1")),
                      EditorFixture::alarm(12, 0, QStringLiteral("A2")),
                      EditorFixture::alarm(19, 0, QStringLiteral("A3")),
                      EditorFixture::appt(QDate(2027, 1, 4), 8, 0, QStringLiteral("P1")),
                      EditorFixture::appt(QDate(2027, 2, 1), 10, 0, QStringLiteral("P2")),
                      EditorFixture::appt(QDate(2027, 3, 1), 11, 0, QStringLiteral("P3"))});
        stdFEventEditor *e = editorOf(appointments);
        fx->open(e);
        // "31/31/2027" reads as a date in neither day-first nor month-first order, so the row's
        // date fails whatever the regional format.
        if (badDate)
            static_cast<stdFSetAppts *>(e)->SetDateCaption(row, QStringLiteral("31/31/2027"));
        else
            e->tbxTime[size_t(row)]->setText(QStringLiteral("half past"));
        e->cmdOK_Click();
        // One bad row gives exactly one prompt, with style 48. The row's message from the table is
        // kept, while new rows stay empty.
        QCOMPARE(fx->prompts(), QStringList{message});
        QCOMPARE(fx->env.msgbox.shown[0].style, 48);
        const auto rows
            = fx->rowsOf(appointments ? QStringLiteral("Appointment") : QStringLiteral("Alarm"));
        // row counts from one in the grid, so grid row 2 is rows[1].
        QCOMPARE(rows[size_t(row - 1)].DateTime, expected);
        QCOMPARE(rows[size_t(row - 1)].Message,
                 row <= 3
                     ? QString(appointments ? QLatin1Char('P') : QLatin1Char('A')) + QString::number(row)
                     : QString());
    }

    void appointmentOnTheTwentyNinthOfFebruaryComesBackUnchanged_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("caption");
        QTest::newRow("month first") << QStringLiteral("us") << QStringLiteral("2/29/2028");
        QTest::newRow("day first") << QStringLiteral("uk") << QStringLiteral("29/2/2028");
    }
    void appointmentOnTheTwentyNinthOfFebruaryComesBackUnchanged()
    {
        QFETCH(QString, locale);
        QFETCH(QString, caption);
        start();
        // The fake regional setting is installed after start, so the editors write their dates in
        // this run's order: 2/29/2028 month first, 29/2/2028 day first.
        platform::FakeRegional regional(locale == QLatin1String("us") ? platform::FakeRegional::us()
                                                                      : platform::FakeRegional::uk());
        fx->env.services.regional = &regional;
        fx->env.install();
        // 29 February exists because 2028 is a leap year, and 23:59 is the last minute the grid
        // can show.
        const SerialDate when = fDateFromParts(2028, 2, 29, 23, 59);
        fx->setTable({makeEvent(QStringLiteral("Appointment"), when.days(), QStringLiteral("Leap"))});
        stdFSetAppts *e = fx->appointments();
        fx->open(e);
        QCOMPARE(e->lblDate[1]->text(), caption);
        // OK with the date untouched must read the caption back in the same order and store the
        // same instant, without a prompt.
        e->cmdOK_Click();
        QVERIFY(fx->prompts().isEmpty());
        QCOMPARE(QDateTimeFromDate(SerialDate(fx->document.gtEvents()[1].DateTime)),
                 QDateTimeFromDate(when));
        QCOMPARE(fx->document.gtEvents()[1].Message, QStringLiteral("Leap"));
        // Seconds are lost: the grid shows hours and minutes only.
        {
            std::vector<EventRecord> rows = fx->document.gtEvents();
            // Forty-two seconds are written straight into the table. Opening and pressing OK again
            // must store 23:59:00, the value compared with when.
            rows[1].DateTime = fDateFromParts(2028, 2, 29, 23, 59, 42).days();
            fx->document.setEvents(std::move(rows));
        }
        fx->open(e);
        e->cmdOK_Click();
        QCOMPARE(QDateTimeFromDate(SerialDate(fx->document.gtEvents()[1].DateTime)),
                 QDateTimeFromDate(when));
    }

    void okSharesTheChimeOptionWithTheOtherEditor_data()
    {
        bothEditors("alarm editor", "appointment editor");
    }
    void okSharesTheChimeOptionWithTheOtherEditor()
    {
        QFETCH(bool, appointments);
        const bool fromAppointments = appointments;
        start();
        // The optChime setting under "1" is set to "3" before opening, so the editor starts with
        // option 3 chosen; OK then writes "2".
        fx->env.setSetting(QStringLiteral("optChime"), QStringLiteral("1"), QStringLiteral("3"));
        stdFEventEditor *e = editorOf(fromAppointments);
        fx->open(e);
        QVERIFY(e->optChime[3]->isChecked());
        e->optChime[2]->setChecked(true);
        e->cmdOK_Click();
        QCOMPARE(fx->env.setting(QStringLiteral("optChime"), QStringLiteral("1")), QStringLiteral("2"));
        // The editor that was not opened must pick up the option. The loaded accessor is used
        // because it gives null when that editor is not loaded, as checked in the refresh test.
        stdFEventEditor *other = fromAppointments
            ? static_cast<stdFEventEditor *>(fx->editors->loadedAlarms())
            : static_cast<stdFEventEditor *>(fx->editors->loadedAppointments());
        QVERIFY(other); // loaded, hidden, to take the option
        QVERIFY(other->isHidden());
        QVERIFY(other->optChime[2]->isChecked());
    }

    // ---- Re-arming ----

    void changingATimeOrDateRearmsItsPosition()
    {
        start();
        stdFSetAlarms *a = fx->alarms();
        stdFSetAppts *p = fx->appointments();
        // Every sounded flag starts true, and only the edited positions may turn false.
        fx->tk.gbAlarmSounded.fill(true);
        fx->tk.gbApptSounded.fill(true);
        // Text edits alone clear the flags, without opening the editors or pressing OK: alarm row
        // 4, appointment row 7 by its date and row 9 by its time.
        a->tbxTime[4]->setText(QStringLiteral("  8:00 AM"));
        p->SetDateCaption(7, QStringLiteral("1/1/2027"));
        p->tbxTime[9]->setText(QStringLiteral("  8:00 AM"));
        for (int n = 1; n <= 10; ++n) {
            // Index 0 is not checked; positions 1 to 10 match grid rows.
            QCOMPARE(fx->tk.gbAlarmSounded[size_t(n)], n != 4);
            QCOMPARE(fx->tk.gbApptSounded[size_t(n)], n != 7 && n != 9);
        }
    }

    // ---- Messages ----

    void messageCapacity()
    {
        start();
        stdFSetAlarms *e = fx->alarms();
        QLineEdit *box = e->tbxMsg[3];
        // full is the first all-'m' text at or past the 97 % mark, so the text one character
        // shorter is still under it and takes one more.
        const QString full = fullText(box);
        box->setText(full.left(full.size() - 1));
        QTest::keyClick(box, Qt::Key_M); // still room: taken
        QCOMPARE(box->text(), full);
        QVERIFY(e->lblWarning1->isHidden());

        // beeps counts across the whole test: 1 here, 2 after the refused key on a one-character
        // selection, and still 2 after the accepted two-character replace.
        QTest::keyClick(box, Qt::Key_X); // full: refused with a beep and the warning
        QCOMPARE(box->text(), full);
        QCOMPARE(fx->env.desktop.beeps, 1);
        QVERIFY(!e->lblWarning1->isHidden());
        QCOMPARE(e->lblWarning1->text(), QStringLiteral("You have reached message capacity"));

        // A one-character selection does not make room: the key is still refused and beeps a
        // second time.
        box->setSelection(0, 1); // one character selected: still refused
        QTest::keyClick(box, Qt::Key_X);
        QCOMPARE(box->text(), full);
        QCOMPARE(fx->env.desktop.beeps, 2);

        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace); // Backspace is taken and hides the warning
        QCOMPARE(box->text(), full.left(full.size() - 1));
        QVERIFY(e->lblWarning1->isHidden());

        box->setText(full);
        // With two characters selected, the typed key replaces them and the text gets one
        // character shorter, so it is taken without a beep: "x" plus the text from index 2.
        box->setSelection(0, 2); // two characters selected: a typed key replaces them
        QTest::keyClick(box, Qt::Key_X);
        QCOMPARE(box->text(), QStringLiteral("x") + full.mid(2));
        QCOMPARE(fx->env.desktop.beeps, 2);

        box->setText(full); // Enter on a full box drops the last character
        // Enter is passed as key code 13 to tbxMsg_KeyPress, which takes the key by reference; on
        // a full box the test expects the last character removed.
        int key = 13;
        e->tbxMsg_KeyPress(3, key);
        QCOMPARE(box->text(), full.left(full.size() - 1));
    }

    // Keys as the X11 keyboard sends them, with the texts they carry: only the
    // keys that put a character in a full box are refused; Tab, Esc, Delete,
    // Backspace, arrows and shortcuts do their own work whether it is full or not.
    void messageBoxKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("effect");
        // Each key appears twice, once against a short box of "mmm" and once against a full one,
        // and the row names end in ", short" or ", full".
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        for (bool full : {false, true}) {
            const char *box = full ? "full" : "short";
            // row returns a pointer to the new test row so the stream operators can chain onto
            // *row(...).
            auto row = [&](const char *name) {
                return &QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(box))));
            };
            *row("letter") << int(Qt::Key_X) << none << "x" << full << int(full ? Refused : Typed);
            *row("capital") << int(Qt::Key_X) << int(Qt::ShiftModifier) << "X" << full
                            << int(full ? Refused : Typed);
            *row("AltGr euro") << int(Qt::Key_E) << int(Qt::GroupSwitchModifier)
                               << QStringLiteral("\u20ac") << full << int(full ? Refused : Typed);
            *row("paste") << int(Qt::Key_V) << ctrl << "\x16" << full << int(full ? Refused : Typed);
            *row("Tab") << int(Qt::Key_Tab) << none << "\t" << full << int(FocusMoves);
            *row("Esc") << int(Qt::Key_Escape) << none << "\x1b" << full << int(EditorCloses);
            *row("Delete") << int(Qt::Key_Delete) << none << "\x7f" << full << int(FirstGone);
            *row("Backspace") << int(Qt::Key_Backspace) << none << "\b" << full << int(LastGone);
            *row("Left") << int(Qt::Key_Left) << none << "" << full << int(CursorMoves);
            *row("Ctrl+A") << int(Qt::Key_A) << ctrl << "\x01" << full << int(AllSelected);
        }
    }
    void messageBoxKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, full);
        QFETCH(int, effect);
        start();
        stdFSetAlarms *e = fx->alarms();
        QLineEdit *box = e->tbxMsg[3];
        // The short case uses three 'm's, far below the mark; the full case uses fullText, so any
        // key that adds a character is refused.
        const QString before = full ? fullText(box) : QStringLiteral("mmm");
        // The clipboard holds "z", so a paste into the short box adds exactly one character, as
        // Typed expects.
        QApplication::clipboard()->setText(QStringLiteral("z"));
        // The editor is shown and made the active window so that Tab really moves the focus and
        // Esc really hides the editor.
        e->show();
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        box->setFocus();
        box->setText(before); // after the opening has filled the grid
        // Delete works at the start of the text, everything else at its end.
        box->setCursorPosition(effect == FirstGone ? 0 : int(before.size()));

        // Press and release are sent straight to the box, each carrying both the key code and its
        // text, so the editor sees the same pair a real key would bring.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);

        // Only Refused may beep and show the warning; every other effect must leave both
        // untouched, whether the box is full or short.
        QCOMPARE(fx->env.desktop.beeps, effect == Refused ? 1 : 0);
        QCOMPARE(e->lblWarning1->isHidden(), effect != Refused);
        switch (KeyEffect(effect)) {
        case Typed:
            QCOMPARE(box->text().size(), before.size() + 1);
            break;
        case Refused:
        case CursorMoves:
        case AllSelected:
        case FocusMoves:
        case EditorCloses:
            QCOMPARE(box->text(), before);
            break;
        case FirstGone:
            QCOMPARE(box->text(), before.mid(1));
            break;
        case LastGone:
            QCOMPARE(box->text(), before.chopped(1));
            break;
        }
        QCOMPARE(box->hasFocus(), effect != FocusMoves && effect != EditorCloses);
        QCOMPARE(e->isHidden(), effect == EditorCloses);
        // This is true only after Left. Backspace also leaves the cursor one before the old end,
        // but it shortens the text; the other effects keep the cursor at the end or at the start.
        QCOMPARE(box->cursorPosition() == before.size() - 1 && box->text() == before,
                 effect == CursorMoves);
        QCOMPARE(box->selectedText() == before, effect == AllSelected);
    }

    void carriageReturnsAndLineFeedsGoWhenTheBoxLosesTheFocus()
    {
        start();
        stdFSetAppts *e = fx->appointments();
        // Carriage returns and line feeds are removed, not turned into spaces: the spaces in "Pay
        // rent now" are the ones already in the text.
        e->tbxMsg[2]->setText(QStringLiteral("\r\nPay\r rent\n\n now\r\n"));
        e->lblWarning1->setVisible(true);
        // Calling the handler directly also hides a capacity warning that was left showing.
        e->tbxMsg_LostFocus(2);
        QCOMPARE(e->tbxMsg[2]->text(), QStringLiteral("Pay rent now"));
        QVERIFY(e->lblWarning1->isHidden());
        // Through the focus itself.
        e->show();
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        // Moving the focus from box 4 to box 5 through the real focus system must run the same
        // clean-up on box 4.
        e->tbxMsg[4]->setFocus();
        e->tbxMsg[4]->setText(QStringLiteral("a\nb"));
        e->tbxMsg[5]->setFocus();
        QCOMPARE(e->tbxMsg[4]->text(), QStringLiteral("ab"));
    }

    // ---- The loading period ----

    void clicksOnTimeBoxesDuringLoadingAreIgnored()
    {
        start();
        // The entry-window maker returns null, so no window is ever shown; the test watches the
        // timer and goCallerForm instead.
        fx->setTimeWindow = [](QWidget *) -> stdFSetTime * { return nullptr; };
        // The editor is taken from the editors directly, not through the fixture's accessor, so
        // the clock is not advanced and the editor is still loading.
        stdFSetAlarms *e = fx->editors->alarms();
        QVERIFY(e->mbLoading);
        // At 99 ms the loading period has not ended, so the click must change neither the timer
        // nor goCallerForm.
        fx->env.clock.advance(99);
        QTest::mouseClick(e->tbxTime[2], Qt::LeftButton);
        QVERIFY(!e->tmrSetTime->enabled());
        QVERIFY(fx->goCallerForm.isNull());
        // One more millisecond makes 100: the loading flag goes off and its timer stops.
        fx->env.clock.advance(1);
        QVERIFY(!e->mbLoading);
        QVERIFY(!e->tmrLoadingFlagOff->enabled());
        QTest::mouseClick(e->tbxTime[2], Qt::LeftButton);
        QVERIFY(e->tmrSetTime->enabled());
        QCOMPARE(fx->goCallerForm.data(), static_cast<QWidget *>(e));
        QCOMPARE(e->editRow(), 2);
        fx->env.clock.advance(1); // the timer fires once and switches itself off
        QVERIFY(!e->tmrSetTime->enabled());
    }

    // The real Set Time and Set Date windows, opened from a row of the real
    // editor, hand the value chosen back to that row when they are closed with
    // one; one hidden from outside (the notification area) leaves the row as it
    // was. The rows' other edits stay either way.
    void pickedValuesGoToTheirRowAndOtherEditsStay_data()
    {
        QTest::addColumn<bool>("appointments");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("closed");
        QTest::newRow("alarm time, closed") << false << false << true;
        QTest::newRow("alarm time, hidden") << false << false << false;
        QTest::newRow("appointment time, closed") << true << false << true;
        QTest::newRow("appointment time, hidden") << true << false << false;
        QTest::newRow("appointment date, closed") << true << true << true;
        QTest::newRow("appointment date, hidden") << true << true << false;
    }
    void pickedValuesGoToTheirRowAndOtherEditsStay()
    {
        QFETCH(bool, appointments);
        QFETCH(bool, date);
        QFETCH(bool, closed);
        start();
        QPointer<QWidget> active;
        QPointer<QWidget> entry;
        // Both entry windows are made through fSetTimeWindow and fSetDateWindow with the fixture's
        // held pointers and form references, and entry records whichever one was made.
        fx->setTimeWindow = [&](QWidget *editor) -> stdFSetTime * {
            auto *w = fSetTimeWindow(fx->setTimeHeld, FormRefs{fx->goCallerForm, active, fx->goMainForm},
                                     editor);
            entry = w;
            return w;
        };
        fx->setDateWindow = [&](QWidget *editor) -> stdFSetDate * {
            auto *w = fSetDateWindow(fx->setDateHeld, FormRefs{fx->goCallerForm, active, fx->goMainForm},
                                     editor);
            entry = w;
            return w;
        };
        // In the window: an hour or a day up, then Close (or only hidden).
        fx->whileModal = [&](QWidget *w) {
            // When the window is only hidden it comes back with nothing chosen, the same as when
            // it is hidden from outside.
            QCoreApplication::processEvents(); // it becomes active and reads the row
            if (!closed)
                return;
            if (auto *t = qobject_cast<stdFSetTime *>(w)) {
                t->spnHr_Spin(1);
                t->cmdOK->click();
            } else if (auto *d = qobject_cast<stdFSetDate *>(w)) {
                d->spnDay_Spin(1);
                d->cmdOK->click();
            }
        };
        stdFEventEditor *e = editorOf(appointments);
        fx->open(e);
        // The move fixes the editor's frame, so the entry window's position can be worked out from
        // it.
        e->move(100, 50);
        e->tbxMsg[2]->setText(QStringLiteral("draft"));
        e->ckbxOn[6]->setChecked(true);
        auto *appts = qobject_cast<stdFSetAppts *>(e);
        const QString timeBefore = e->tbxTime[4]->text();
        const QString dateBefore = appts ? appts->lblDate[4]->text() : QString();
        if (date)
            QTest::mouseClick(appts->lblDate[4], Qt::LeftButton);
        else
            QTest::mouseClick(e->tbxTime[4], Qt::LeftButton);
        QCOMPARE(fx->goCallerForm.data(), static_cast<QWidget *>(e));
        QCOMPARE(e->editRow(), 4);
        fx->env.clock.advance(1);
        QVERIFY(entry);
        // open() shows the editor without the modal show, so the entry window is the only one
        // recorded.
        QCOMPARE(fx->modalShows, std::vector<QWidget *>{entry.data()});
        // Set Date opens at the editor's corner, Set Time centred over it at its top.
        const QRect g = e->frameGeometry();
        // Set Time's x is the editor frame's centre minus half the entry window's width, rounded.
        // For example, a frame at x 100 and 640 wide, with a 200-wide window, gives 100 + 320 −
        // 100 = 320, at the frame's top.
        QCOMPARE(
            entry->pos(),
            date ? g.topLeft()
                 : QPoint(int(std::lround(g.left() + g.width() / 2.0 - entry->width() / 2.0)), g.top()));
        // One hour up adds 1/24 of a day to the serial value of the old time text, so 9:05 AM
        // would become 10:05 AM.
        const QString timeAfter
            = f12HrFormattedTime(SerialDate(CDateText(timeBefore).days() + 1.0 / 24));
        QCOMPARE(e->tbxTime[4]->text(), !date && closed ? timeAfter : timeBefore);
        if (appts)
            QCOMPARE(appts->lblDate[4]->text(),
                     date && closed ? QStringLiteral("12/13/2026") : dateBefore);
        // Back from the entry window the grid is not filled again.
        e->Form_Activate();
        // After a close the draft and row 6's check survive Form_Activate; after a hide the grid
        // is refilled from the empty table and both are lost.
        QCOMPARE(e->tbxMsg[2]->text(), closed ? QStringLiteral("draft") : QString());
        QVERIFY(e->ckbxOn[6]->isChecked() == closed);
    }

    // On the real timers the 1 ms timer opens Set Time once, even though the
    // window's nested loop would let a periodic timer fire again meanwhile.
    void realTimersOpenTheEntryWindowOnce()
    {
        start();
        // With real timers installed, tmrSetTime fires from the event loop, and the loops below
        // are what let it run.
        platform::QtTimerSource realTimers;
        fx->env.services.timers = &realTimers;
        fx->env.install();
        QPointer<QWidget> active;
        int opened = 0;
        fx->setTimeWindow = [&](QWidget *editor) -> stdFSetTime * {
            ++opened;
            return fSetTimeWindow(fx->setTimeHeld, FormRefs{fx->goCallerForm, active, fx->goMainForm},
                                  editor);
        };
        fx->whileModal = [&](QWidget *w) {
            QEventLoop nested; // the entry window's modal loop, 30 ms long
            QTimer::singleShot(30, &nested, &QEventLoop::quit);
            nested.exec();
            // Raising the minute by one and pressing OK brings 6:44 AM back as 6:45 AM.
            auto *t = qobject_cast<stdFSetTime *>(w);
            QVERIFY(t);
            t->spnMin_Spin(1);
            t->cmdOK->click();
        };
        stdFSetAlarms *e = fx->editors->alarms();
        // The loading period is ended by calling its timer handler directly, so the click below is
        // not ignored.
        e->tmrLoadingFlagOff_Timer();
        e->tbxTime[3]->setText(QStringLiteral("  6:44 AM"));
        e->tbxTime_Click(3);
        // The outer loop runs for 80 ms, long enough for the 1 ms timer, the 30 ms entry loop and
        // any second firing; opened must still be 1.
        QEventLoop outer;
        QTimer::singleShot(80, &outer, &QEventLoop::quit);
        outer.exec();
        QCOMPARE(opened, 1);
        QCOMPARE(e->tbxTime[3]->text(), QStringLiteral("  6:45 AM"));
        QVERIFY(!e->tmrSetTime->enabled());
    }

    // ---- Keyboard and screen reader ----

    // A row's time box or date opens its entry window by Enter, Space,
    // Alt+Down or a screen reader's Press, the focus staying where it is;
    // Enter there never closes the editor. Other keys open nothing.
    void timeAndDateOpenByKeys_data()
    {
        QTest::addColumn<bool>("appointments");
        QTest::addColumn<bool>("date");
        QTest::addColumn<QString>("key"); // a key sequence, or "press" for the action
        QTest::addColumn<bool>("opens");
        // Three targets times four keys that open and two that do not make eighteen rows.
        for (const auto &[appts, date, what] :
             {std::tuple{false, false, "alarm time"}, std::tuple{true, false, "appointment time"},
              std::tuple{true, true, "appointment date"}}) {
            for (const char *key : {"Return", "Space", "Alt+Down", "press"})
                QTest::addRow("%s, %s", what, key) << appts << date << QString::fromLatin1(key) << true;
            for (const char *key : {"Down", "Tab"})
                QTest::addRow("%s, %s", what, key) << appts << date << QString::fromLatin1(key) << false;
        }
    }
    void timeAndDateOpenByKeys()
    {
        QFETCH(bool, appointments);
        QFETCH(bool, date);
        QFETCH(QString, key);
        QFETCH(bool, opens);
        start();
        QPointer<QWidget> active;
        fx->setTimeWindow = [&](QWidget *editor) {
            return fSetTimeWindow(fx->setTimeHeld, FormRefs{fx->goCallerForm, active, fx->goMainForm},
                                  editor);
        };
        fx->setDateWindow = [&](QWidget *editor) {
            return fSetDateWindow(fx->setDateHeld, FormRefs{fx->goCallerForm, active, fx->goMainForm},
                                  editor);
        };
        // In the window, by keys alone: its first value one up, then Esc.
        fx->whileModal = [&](QWidget *w) {
            QCoreApplication::processEvents();
            // The entry window's focus widget holds its first value. Up raises it by one and Esc
            // then leaves the window, and the row is expected to receive the raised value.
            QWidget *first = w->focusWidget();
            QVERIFY(first);
            QTest::keyClick(first, Qt::Key_Up);
            QTest::keyClick(first, Qt::Key_Escape);
        };
        stdFEventEditor *e = editorOf(appointments);
        fx->open(e);
        auto *appts = qobject_cast<stdFSetAppts *>(e);
        QWidget *control = date ? static_cast<QWidget *>(appts->lblDate[4]) : e->tbxTime[4];
        const QString timeBefore = e->tbxTime[4]->text();
        const QString dateBefore = appts ? appts->lblDate[4]->text() : QString();
        // The editor is made the active window, so the focus set next is real and key clicks reach
        // the control.
        QApplication::setActiveWindow(e);
        control->setFocus(Qt::TabFocusReason);
        if (key == QLatin1String("press")) {
            // "press" drives the accessible Press action that a screen reader would call, instead
            // of a key.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
            QVERIFY(a->actionInterface());
            QVERIFY(
                a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            // The sequence's first combination is split into key and modifiers, so "Alt+Down"
            // sends Down with Alt held.
            const QKeyCombination k = QKeySequence(key)[0];
            QTest::keyClick(control, k.key(), k.keyboardModifiers());
        }
        fx->env.clock.advance(1);
        QCOMPARE(fx->modalShows.size(), size_t(opens ? 1 : 0));
        QVERIFY(e->isVisible()); // Enter did not reach OK
        // Nothing of this kind has been stored, so the key did not reach OK.
        QVERIFY(fx->rowsOf(QString::fromLatin1(e->design().kind)).empty());
        // Down and Tab must open nothing and leave the row's time as it was.
        if (!opens) {
            QCOMPARE(e->tbxTime[4]->text(), timeBefore);
            return;
        }
        QCOMPARE(e->editRow(), 4);
        if (date) {
            QCOMPARE(appts->lblDate[4]->text(), QStringLiteral("12/13/2026"));
            QVERIFY(appts->lblDate[4]->text() != dateBefore);
        } else {
            QCOMPARE(e->tbxTime[4]->text(),
                     f12HrFormattedTime(SerialDate(CDateText(timeBefore).days() + 1.0 / 24)));
        }
        QCOMPARE(e->focusWidget(), control); // the focus stayed on the row's control
    }

    // Tab visits the chime options and the mode, then rows 1 to 10 left to
    // right, then OK and Cancel; a screen reader hears each by its row.
    void tabOrderAndNamesFollowTheRows_data() { bothEditors("alarms", "appointments"); }
    void tabOrderAndNamesFollowTheRows()
    {
        QFETCH(bool, appointments);
        start();
        stdFEventEditor *e = editorOf(appointments);
        fx->open(e);
        const QString kind = QString::fromLatin1(e->design().kind);
        // Of the chime options Tab stops on the chosen one (the arrow keys move
        // between them).
        const int chosen = e->selectedChimeOption();
        // chosen indexes the option group: 0 to 3 are named "Chime 1" to "Chime 4", and 4 is
        // "Custom chime".
        QStringList expected{chosen < 4 ? QStringLiteral("Chime %1").arg(chosen + 1)
                                        : QStringLiteral("Custom chime"),
                             "Define Chime", "Test Play", "Stop test play"};
        // Each row adds "<kind> <n> " plus a column name, with the date first in the appointment
        // editor. The full chain is 4 + 40 + 2 = 46 names for alarms and 4 + 50 + 2 = 56 for
        // appointments.
        for (int n = 1; n <= stdFEventEditor::kRows; ++n) {
            const QString row = QStringLiteral("%1 %2 ").arg(kind).arg(n);
            if (appointments)
                expected << row + QStringLiteral("date");
            for (const char *column : {"time", "on", "chime", "message"})
                expected << row + QLatin1String(column);
        }
        expected << QStringLiteral("OK") << QStringLiteral("Cancel");
        QStringList seen;
        for (QWidget *w : tabChain(e))
            seen << spokenName(w);
        QCOMPARE(seen, expected);
        // Left edges must rise along each row, so the Tab order follows the row on screen from
        // left to right.
        for (int n = 1; n <= stdFEventEditor::kRows; ++n) {
            auto *appts = qobject_cast<stdFSetAppts *>(e);
            std::vector<QWidget *> row;
            if (appts)
                row.push_back(appts->lblDate[size_t(n)]);
            for (QWidget *w : {static_cast<QWidget *>(e->tbxTime[size_t(n)]),
                               static_cast<QWidget *>(e->ckbxOn[size_t(n)]),
                               static_cast<QWidget *>(e->tbxChime[size_t(n)]),
                               static_cast<QWidget *>(e->tbxMsg[size_t(n)])})
                row.push_back(w);
            for (size_t k = 1; k < row.size(); ++k)
                QVERIFY(row[k]->geometry().left() > row[k - 1]->geometry().left());
        }
    }

    // Moving the focus through the chime column changes nothing, in every
    // mode; a click, Space or Enter in a box acts on it.
    void movingTheFocusChangesNoChime_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("testPlay");
        QTest::addColumn<QString>("key");
        QTest::newRow("define chime 1, Space") << 0 << false << "Space";
        QTest::newRow("define custom, Enter") << 4 << false << "Return";
        QTest::newRow("test play, Space") << 0 << true << "Space";
        QTest::newRow("test play, Enter") << 0 << true << "Return";
    }
    void movingTheFocusChangesNoChime()
    {
        QFETCH(int, option);
        QFETCH(bool, testPlay);
        QFETCH(QString, key);
        start();
        stdFSetAlarms *e = fx->alarms();
        fx->open(e);
        QApplication::setActiveWindow(e);
        // The chosen option decides what a defined box is filled with; optChimeAction 0 selects
        // defining and 1 selects test play.
        e->optChime[size_t(option)]->setChecked(true);
        e->optChimeAction[testPlay ? 1 : 0]->setChecked(true);
        const QString path = fStandardChimePath(2);
        EditorFixture::shipChime(path);
        e->tbxChime[3]->setText(path);
        const QString bell = fx->customChime();
        // Any file dialog would answer with the custom bell, so an unwanted one would show both in
        // requests and in a changed box.
        fx->fileDialogs.defaultAnswer = platform::FakeFileDialogs::choose(bell);
        const size_t soundBefore = fx->sound.commands.size();
        // Forwards and back through every chime box.
        for (int n = 1; n <= stdFEventEditor::kRows; ++n) {
            e->tbxChime[size_t(n)]->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        }
        for (int n = stdFEventEditor::kRows; n >= 1; --n) {
            e->tbxChime[size_t(n)]->setFocus(Qt::BacktabFocusReason);
            QCoreApplication::processEvents();
        }
        // After moving through every box both ways only row 3 holds a path, no dialog was asked
        // for and no sound command went out.
        for (int n = 1; n <= stdFEventEditor::kRows; ++n)
            QCOMPARE(e->tbxChime[size_t(n)]->text(), n == 3 ? path : QString());
        QVERIFY(fx->fileDialogs.requests.empty());
        QCOMPARE(fx->sound.commands.size(), soundBefore);

        // The key acts on the box that has the focus.
        const int row = testPlay ? 3 : 5;
        e->tbxChime[size_t(row)]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(e->tbxChime[size_t(row)], QKeySequence(key)[0].key());
        QCoreApplication::processEvents();
        if (testPlay) {
            QCOMPARE(fx->sound.commands.back(), QStringLiteral("Play ") + fGetShortPath(path));
            QCOMPARE(e->tbxChime[size_t(row)]->text(), path); // no blank typed
        } else {
            // Option 4 fills the box with the file the dialog returned; options 0 to 3 fill it
            // with the standard chime path of that number.
            QCOMPARE(e->tbxChime[size_t(row)]->text(), option == 4 ? bell : fStandardChimePath(option));
        }
        QVERIFY(e->isVisible()); // Enter did not reach OK
    }

    // On a dark theme the message boxes keep the theme's text colour, as every
    // other box does: no colour of their own against the theme's background.
    void messageBoxesTakeTheThemesTextColour()
    {
        // The palette is changed before start so the editors are built under the dark theme. It is
        // restored after the fixture goes, so later tests see the normal one.
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        start();
        for (bool appointments : {false, true}) {
            stdFEventEditor *e = editorOf(appointments);
            for (int n = 1; n <= stdFEventEditor::kRows; ++n) {
                const QPalette p = e->tbxMsg[size_t(n)]->palette();
                QCOMPARE(p.color(QPalette::Text), QColor(230, 230, 230));
                QCOMPARE(p.color(QPalette::Text),
                         e->tbxTime[size_t(n)]->palette().color(QPalette::Text));
            }
        }
        fx.reset();
        QApplication::setPalette(before);
    }

    // The option buttons are tall and wide enough for their circle and text.
    void optionButtonsAreNotCut_data() { bothEditors("alarms", "appointments"); }
    void optionButtonsAreNotCut()
    {
        QFETCH(bool, appointments);
        start();
        stdFEventEditor *e = editorOf(appointments);
        // Every radio button in the editor, the chime options and the mode buttons alike, must
        // reach its size hint in both directions and lie inside its parent.
        for (QRadioButton *o : e->findChildren<QRadioButton *>()) {
            QVERIFY2(o->height() >= o->sizeHint().height(), qPrintable(o->text()));
            QVERIFY2(o->width() >= o->sizeHint().width(), qPrintable(o->text()));
            QVERIFY(o->parentWidget()->rect().contains(o->geometry()));
        }
    }

    // The capacity warning is announced as an alert when it appears.
    void capacityWarningIsAnAlert()
    {
        start();
        stdFSetAlarms *e = fx->alarms();
        QLineEdit *box = e->tbxMsg[2];
        box->setText(fullText(box));
        // The spy records the object each alert names; one refused key must give exactly one
        // alert, naming the warning label.
        QSignalSpy alerts(&e->mAlerts, &Announcer::alerted);
        QTest::keyClick(box, Qt::Key_X);
        QVERIFY(!e->lblWarning1->isHidden());
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0][0].value<QObject *>(), static_cast<QObject *>(e->lblWarning1));
    }

    // ---- Chime column ----

    void testPlay()
    {
        start();
        stdFSetAlarms *e = fx->alarms();
        e->optChimeAction[1]->setChecked(true);
        // A chime already recorded as playing must be stopped before a new test play starts.
        fx->tk.gsCurrentChime = QStringLiteral("/old.mid");
        // An empty box and a missing file send no command at all, not even the Stop for the old
        // chime.
        e->tbxChime_Click(1); // empty box: nothing
        e->tbxChime[2]->setText(fx->env.appDir.path() + QStringLiteral("/missing.mid"));
        e->tbxChime_Click(2); // missing file: nothing
        QVERIFY(fx->sound.commands.empty());
        const QString path = fStandardChimePath(3);
        EditorFixture::shipChime(path);
        e->tbxChime[3]->setText(path);
        e->tbxChime_Click(3);
        // Playing stops the old chime first and then plays the short path of the new one, which
        // becomes the current chime.
        QCOMPARE(fx->sound.commands,
                 (std::vector<QString>{QStringLiteral("Stop /old.mid"),
                                       QStringLiteral("Play ") + fGetShortPath(path)}));
        QCOMPARE(fx->tk.gsCurrentChime, fGetShortPath(path));
        e->cmdStop_Click();
        QCOMPARE(fx->sound.commands.back(), QStringLiteral("Stop ") + fGetShortPath(path));
        QVERIFY(fx->sound.playing.isEmpty());
    }

    void defineChime_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("pick");
        // "std" for the standard chime's path, "custom" for the file picked
        QTest::addColumn<QString>("expected");
        // Option 1 is the second standard chime; option 4 is the custom one, which asks a file
        // dialog.
        QTest::newRow("standard chime 2") << 1 << false << QStringLiteral("std");
        QTest::newRow("custom, picked") << 4 << true << QStringLiteral("custom");
        QTest::newRow("custom, cancelled") << 4 << false << QString();
    }
    void defineChime()
    {
        QFETCH(int, option);
        QFETCH(bool, pick);
        QFETCH(QString, expected);
        start();
        stdFSetAppts *e = fx->appointments();
        e->optChime[size_t(option)]->setChecked(true);
        e->tbxChime[5]->setText(QStringLiteral("before.mid"));
        // customChime writes the same file at the same path on every call, so its later call in
        // the comparison names the chosen file.
        fx->fileDialogs.defaultAnswer = pick ? platform::FakeFileDialogs::choose(fx->customChime())
                                             : platform::FakeFileDialogs::cancel();
        e->tbxChime_Click(5);
        // A cancelled dialog leaves the box empty: "before.mid" is not kept.
        QCOMPARE(e->tbxChime[5]->text(),
                 expected == QLatin1String("std")          ? fStandardChimePath(option)
                     : expected == QLatin1String("custom") ? fx->customChime()
                                                           : expected);
        QCOMPARE(fx->fileDialogs.requests.size(), size_t(option == 4 ? 1 : 0));
    }

    void cancelDuringATestPlay_data()
    {
        bothEditors("alarm editor: the chime plays on", "appointment editor: the chime stops");
    }
    void cancelDuringATestPlay()
    {
        QFETCH(bool, appointments);
        start();
        stdFEventEditor *e = editorOf(appointments);
        fx->open(e);
        const QString path = fStandardChimePath(0);
        EditorFixture::shipChime(path);
        QVERIFY(!fx->sound.isPrepared());
        // Choosing test play prepares the sound device ahead of time, and the single test play
        // below uses that preparation, so prepares stays at 1.
        e->optChimeAction[1]->setChecked(true);
        QVERIFY(fx->sound.isPrepared()); // loaded ahead for the test play
        e->tbxChime[1]->setText(path);
        e->tbxMsg[1]->setText(QStringLiteral("edited"));
        e->tbxChime_Click(1);
        QCOMPARE(fx->sound.playing, fGetShortPath(path));
        QCOMPARE(fx->sound.prepares, 1);
        // Cancel on the alarm editor leaves the chime playing and the device prepared; on the
        // appointment editor both stop.
        QTest::keyClick(e, Qt::Key_Escape); // Esc is Cancel
        QVERIFY(e->isHidden());
        QCOMPARE(fx->sound.playing.isEmpty(), appointments);
        QCOMPARE(fx->sound.isPrepared(), !appointments);     // a chime sounding keeps it
        // The table still holds only its header, so the edited message was never stored and
        // reopening refills the row empty.
        QCOMPARE(fx->document.gtEvents().size(), size_t(1)); // nothing stored
        fx->open(e);
        QVERIFY(e->tbxMsg[1]->text().isEmpty());
    }

    // ---- Date column ----

    void aClickOnTheDateHeadingOpensNothing()
    {
        start();
        int opened = 0;
        fx->setDateWindow = [&opened](QWidget *) -> stdFSetDate * {
            ++opened;
            return nullptr;
        };
        stdFSetAppts *e = fx->appointments();
        // Label 0 is the heading: clicking it neither asks for a window nor sets goCallerForm.
        QTest::mouseClick(e->lblDate[0], Qt::LeftButton);
        fx->env.clock.advance(10);
        QCOMPARE(opened, 0);
        QVERIFY(fx->goCallerForm.isNull());
        // Row 3's date opens the window once and records row 3, and its timer switches itself off
        // after firing.
        QTest::mouseClick(e->lblDate[3], Qt::LeftButton);
        fx->env.clock.advance(10);
        QCOMPARE(opened, 1);
        QCOMPARE(e->editRow(), 3);
        QVERIFY(!e->tmrSetDate->enabled());
    }

    // ---- More than ten of a kind ----

    void elevenAlarmsShowTheFirstTenAndOneMessagePerOpening()
    {
        start();
        std::vector<EventRecord> rows;
        // Twelve alarms at 6:00 to 6:11, named A1 to A12, are two more than the grid's ten rows.
        for (int i = 0; i < 12; ++i)
            rows.push_back(EditorFixture::alarm(6, i, QStringLiteral("A%1").arg(i + 1)));
        fx->setTable(rows);
        stdFSetAlarms *e = fx->alarms();
        fx->open(e);
        // Opening says once, with style 64, that there are too many, and rows past the tenth are
        // not shown.
        QCOMPARE(fx->prompts(), QStringList{QStringLiteral("Too many alarms")});
        QCOMPARE(fx->env.msgbox.shown[0].style, 64);
        QCOMPARE(e->tbxMsg[10]->text(), QStringLiteral("A10"));
        e->tbxMsg[10]->setText(QStringLiteral("ten"));
        e->cmdOK_Click();
        // OK rewrites the first ten alarm rows in place, index 10 being the tenth after the
        // header, and leaves A11 and A12 untouched behind them; the table keeps its 13 rows.
        QCOMPARE(fx->document.gtEvents().size(), size_t(13));
        QCOMPARE(fx->document.gtEvents()[10].Message, QStringLiteral("ten"));
        QCOMPARE(fx->document.gtEvents()[11].Message, QStringLiteral("A11"));
        QCOMPARE(fx->document.gtEvents()[12].Message, QStringLiteral("A12"));
        fx->open(e);
        // The message comes again on every opening, making two in all.
        QCOMPARE(fx->prompts().size(), 2);
    }

    // ---- A changed system setting ----

    void refreshAppDatesLoadsTheEditorAndRewritesTheGrid()
    {
        start();
        platform::FakeRegional regional(platform::FakeRegional::us());
        fx->env.services.regional = &regional;
        fx->env.install();
        fx->setTable({EditorFixture::appt(QDate(2027, 3, 5), 8, 0, QStringLiteral("Dentist"))});
        // The appointment editor is not loaded yet; the accessor below loads it and ends its
        // loading period.
        QVERIFY(!fx->editors->loadedAppointments());
        stdFSetAppts *e = fx->appointments();
        e->ckbxOn[1]->setChecked(true);
        e->ckbxOn[4]->setChecked(true);
        // Before any opening, RefreshAppDates fills the time boxes with full date-and-time text
        // including seconds, row 1 from the table and row 4 from the load time, and writes the
        // dates in the current order.
        e->RefreshAppDates();
        QCOMPARE(e->tbxMsg[1]->text(), QStringLiteral("Dentist"));
        QCOMPARE(e->tbxTime[1]->text(), QStringLiteral("3/5/2027 8:00:00 AM"));
        QCOMPARE(e->lblDate[1]->text(), QStringLiteral("3/5/2027"));
        QCOMPARE(e->tbxTime[4]->text(), QStringLiteral("9:05:30 AM"));
        QCOMPARE(e->lblDate[4]->text(), QStringLiteral("12/12/2026"));
        QVERIFY(e->ckbxOn[1]->isChecked() && e->ckbxOn[4]->isChecked()); // check boxes untouched

        // The user switches to day-first dates while the editor is open: the
        // date is rewritten in the new order and OK keeps the appointment's day.
        fx->open(e);
        // With day first, row 1's 3/5/2027 is written 5/3/2027, and reading it back in the new
        // order gives 5 March, not 3 May.
        regional.format = platform::FakeRegional::uk();
        e->RefreshAppDates();
        QCOMPARE(e->lblDate[1]->text(), QStringLiteral("5/3/2027"));
        e->cmdOK_Click();
        QVERIFY(fx->prompts().isEmpty());
        QCOMPARE(QDateTimeFromDate(SerialDate(fx->document.gtEvents()[1].DateTime)),
                 QDateTime(QDate(2027, 3, 5), QTime(8, 0)));
    }
};

// QTEST_MAIN builds the application and runs every private slot in turn, each followed by cleanup.
// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestEditors)
#include "test_editors.moc"
