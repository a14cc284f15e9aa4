// The Set Time, Set Date and Set Countdown windows, opened as their callers
// open them (on a row's text, over a fake countdown), driven through their
// spin buttons, keys and Close buttons on the fake clock.
#include "../datetime/DtEnv.h"
#include "dialogs/EntryControls.h"
#include <optional>
#include "common/stdBGenlCommon.h"
#include "common/stdCspn.h"
#include "dialogs/stdFSetCtDn.h"
#include "dialogs/stdFSetDate.h"
#include "dialogs/stdFSetTime.h"
#include "platform/Waiter.h"

#include <QAccessible>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

namespace {
// The ways of closing Set Date.
enum CloseWay {
    // Each value picks one branch of the switch in setDateEveryWayOfClosingChecksTheYear. The data
    // rows store it as an int column and cast it back with CloseWay(way).
    MouseClick,
    AltC,
    ScreenReaderPress,
    TabThenSpace
};

// These are the exact prompt texts the year box raises, double space included. Tests compare whole
// prompt lists against them, so any change to the wording in the window must be made here too.
const QString kLowYearText = QStringLiteral("Lowest legal year is 100.");
const QString kHighYearText = QStringLiteral("Invalid year.  Highest legal year is 9997.");

// The countdown as Set Countdown sees it: the time to count, and what the
// window handed to it.
class FakeCountdownTime final : public ICountdownTime {
public:
    // Set Countdown reads the time through this. openSetCtDn stores the milliseconds here before
    // the window opens, so the labels start on that value.
    std::int32_t timeToCount() const override { return ms; }
    // Every value the window hands over is both stored and logged, so a later read returns what
    // the window last set.
    void setTimeToCount(std::int32_t v) override
    {
        ms = v;
        // Only the first eight characters are logged. The rows compare them as "HH:MM:SS", e.g.
        // "01:00:30".
        sets << fMsToHMSC(v).left(8);
    }
    // Logged in the same list as the set values, so a test sees the order: steps first, then
    // "kept" from Close or Esc.
    void keepTimeToCount() override { sets << QStringLiteral("kept"); }
    std::int32_t ms = 0;
    // Cleared by openSetCtDn on each opening, so it holds only what the current window handed
    // over.
    QStringList sets;
};

// One click on a spin button's upper or lower half, held for its first step.
void spinClick(platform::FakeClock &clock, QWidget *display, bool up)
{
    // The point is 3 pixels in from the left edge. It is 2 from the top for the upper half, or 3
    // above the bottom for the lower half, so it works for any display height.
    const QPoint at(3, up ? 2 : display->height() - 3);
    QTest::mousePress(display, Qt::LeftButton, {}, at);
    // A 10 ms hold on the fake clock gives exactly one step. heldSetTimeSpinStopsUnderAnyBox shows
    // this with 7:30 stepping to 7:31 after the same 10 ms.
    clock.advance(10);
    QTest::mouseRelease(display, Qt::LeftButton, {}, at);
}

// Reads fControlText of each widget in the given order, so a window's labels or boxes compare as
// one QStringList against a row's column.
QStringList texts(std::initializer_list<const QWidget *> ws)
{
    QStringList out;
    for (const QWidget *w : ws)
        out << fControlText(w);
    return out;
}
} // namespace

// Each test calls start(), opens windows through the helpers below and checks what they leave in
// the shared references. After every test function and data row, cleanup deletes the windows and
// the environment.
class TestEntryWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<DtEnv> env;
    // The three references every window receives through refs(). The tests expect the windows to
    // rewrite caller and active: after Close, caller points at the window itself and active at the
    // window that opened it. Being QPointers, they turn null if their widget is deleted.
    QPointer<QWidget> caller, active, mainForm;
    std::unique_ptr<QWidget> editor; // the window that opens Set Time and Set Date
    // Plays the main window. Its geometry is what Set Countdown is placed against, and it is the
    // caller for Set Countdown.
    std::unique_ptr<QWidget> mainStandIn;
    // Shared across all tests in this object. openSetCtDn resets both its time and its log before
    // each window opens on it.
    FakeCountdownTime countdown;
    // Every window passed through shown(). They are kept as QPointers because Set Time deletes
    // itself on Close, and a plain pointer would then be deleted twice in cleanup.
    std::vector<QPointer<QWidget>> windows;
    // The entry windows as the editors' owner holds them.
    QPointer<stdFSetTime> setTimeHeld;
    // Passed by reference to fSetDateWindow on every opening. Set Date is only hidden on Close, so
    // this keeps pointing at it.
    QPointer<stdFSetDate> setDateHeld;

    // Built anew on each opening, from whatever caller, active and mainForm hold at that moment.
    FormRefs refs() { return FormRefs{caller, active, mainForm}; }

    // Must run first in each test. DtEnv supplies the fake clock, prompt log, message box hook and
    // work area used below, under the given locale's date order and month names.
    void start(Loc loc = Loc::US)
    {
        env = std::make_unique<DtEnv>(loc);
        editor = std::make_unique<QWidget>();
        mainStandIn = std::make_unique<QWidget>();
        // The same rectangle as the "centred" placement row, so a window placed without a move
        // lands in a known spot.
        mainStandIn->setGeometry(300, 200, 400, 300);
        mainForm = mainStandIn.get();
        // Active starts at the main window, so a test can see a Close move it elsewhere, e.g. to
        // the editor after Set Time.
        active = mainStandIn.get();
    }
    template <class W>
    W *shown(W *w)
    {
        // Recorded before showing, so cleanup deletes it even if an assertion fails later.
        windows.emplace_back(w);
        w->show();
        // Processing events lets activation handling run before the test looks. That handling
        // includes Set Countdown's placement and its re-reading of the time.
        QCoreApplication::processEvents(); // the window becomes active
        return w;
    }
    // Opened as an editor opens them: the editor the caller, the window on the
    // text of the row's time box or date label.
    stdFSetTime *openSetTime(const QString &callerText)
    {
        // Set before the window is fetched, as a row's click would set it. StandInEditor::pickRow
        // does the same.
        caller = editor.get();
        // Returns the held window or loads one. setTimeCloseHandsTheTimeBackAndUnloads shows a new
        // one after the old was unloaded.
        stdFSetTime *w = fSetTimeWindow(setTimeHeld, refs(), nullptr);
        // Open parses the row's text. Text that is not a time opens on 12:00 AM and prompts
        // "<text> isn't a date".
        w->Open(callerText);
        return shown(w);
    }
    stdFSetDate *openSetDate(const QString &labelCaption)
    {
        // As for Set Time, the editor is the caller for Set Date.
        caller = editor.get();
        stdFSetDate *w = fSetDateWindow(setDateHeld, refs(), nullptr);
        // An empty caption opens on the fake clock's today, as the "new row: today" data row
        // expects.
        w->Open(labelCaption);
        return shown(w);
    }
    stdFSetCtDn *openSetCtDn(const QString &timeToCount)
    {
        // Converts e.g. "00:05:00" into milliseconds.
        countdown.ms = fHMSToMs(timeToCount);
        countdown.sets.clear();
        // Set Countdown is opened by the main window, not by an editor.
        caller = mainStandIn.get();
        // A new window on every call, not held anywhere but in windows, so only cleanup deletes
        // it.
        return shown(new stdFSetCtDn(countdown, refs(), nullptr));
    }

private slots:
    void cleanup()
    {
        // A window that already deleted itself gives data() null, and deleting null does nothing.
        for (auto &w : windows)
            delete w.data();
        windows.clear();
        editor.reset();
        mainStandIn.reset();
        env.reset();
    }

    // ---- Set Time ----

    void setTimeOpensOnTheCallersTime_data()
    {
        // "box" is the caller's text. "labels" are the hour, minute and AM/PM labels the window
        // opens on. "messages" are the prompts raised while opening.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("messages");
        // The hour label is padded to two characters: "  7:30 PM" opens as " 7".
        QTest::newRow("evening") << "  7:30 PM" << QStringList{" 7", "30", "PM"} << QStringList{};
        QTest::newRow("midnight") << "12:00 AM" << QStringList{"12", "00", "AM"} << QStringList{};
        QTest::newRow("noon") << "12:05 PM" << QStringList{"12", "05", "PM"} << QStringList{};
        // The empty text still yields a prompt: an empty text followed by " isn't a date". The
        // labels fall back to 12:00 AM.
        QTest::newRow("empty box") << "" << QStringList{"12", "00", "AM"}
                                   << QStringList{" isn't a date"};
        QTest::newRow("not a time") << "half past" << QStringList{"12", "00", "AM"}
                                    << QStringList{"half past isn't a date"};
    }
    void setTimeOpensOnTheCallersTime()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, messages);
        start();
        auto *w = openSetTime(box);
        QCOMPARE(texts({w->lblHr, w->lblMin, w->lblAMPM}), labels);
        QCOMPARE(env->prompts(), messages);
        // Opening makes the window the active one in the shared references.
        QCOMPARE(active.data(), w);
    }

    void setTimeCloseHandsTheTimeBackAndUnloads()
    {
        start();
        auto *w = openSetTime(QStringLiteral("  7:30 PM"));
        // chosen() stays empty until Close succeeds, so an editor can tell a Close from a window
        // that was never confirmed.
        QVERIFY(!w->chosen()); // nothing before Close
        w->cmdOK->click();
        QVERIFY(w->chosen());
        QCOMPARE(*w->chosen(), D(1899, 12, 30, 19, 30)); // a time of day alone
        // Set Time hides and unloads on Close. Set Date, in
        // setDateCloseStoresTheDateInTheSystemsOrder, only hides.
        QVERIFY(!w->isVisible());
        // Close leaves the window itself as caller, and hands active back to the editor it was
        // opened from.
        QCOMPARE(caller.data(), w);
        QCOMPARE(active.data(), editor.get());
        QVERIFY(!fIsLoaded(w));
        // What the editor's time box shows of it.
        QCOMPARE(f12HrFormattedTime(*w->chosen()), QStringLiteral("  7:30 PM"));
        // The next opening loads a new window; the old one is gone.
        QPointer<stdFSetTime> old(w);
        // The held QPointer is null now, so fSetTimeWindow loads a fresh window.
        stdFSetTime *next = openSetTime(QStringLiteral("8:00 AM"));
        QVERIFY(old.isNull());
        QVERIFY(fIsLoaded(next));
        // values() reports the labels as shown, with the same one-space padding for a one-digit
        // hour.
        QCOMPARE(next->values(), (QStringList{" 8", "00", "AM"}));
    }

    void setTimeStepsAcrossNoonAndMidnight_data()
    {
        // hourSpin picks the hour or the minute spin button. "up" picks the button's upper or
        // lower half.
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("hourSpin");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("labels");
        // After a step the hour label carries two leading spaces ("  8"), where opening pads with
        // one (" 7"). texts() and values() both expect that.
        QTest::newRow("hour up in the evening")
            << "7:30 PM" << true << true << QStringList{"  8", "30", "PM"};
        // The hour step from 11 to 12 also flips AM to PM.
        QTest::newRow("hour up to noon") << "11:30 AM" << true << true << QStringList{"12", "30", "PM"};
        // The minute step down from 12:00 AM wraps to the previous evening, 11:59 PM.
        QTest::newRow("minute down past midnight")
            << "12:00 AM" << false << false << QStringList{"11", "59", "PM"};
        // 59 minutes up carries into the hour. 12 PM becomes 1 PM without flipping the half of the
        // day.
        QTest::newRow("minute up into the hour")
            << "12:59 PM" << false << true << QStringList{"  1", "00", "PM"};
        // The hour step down from 12 AM goes to 11 PM, flipping the half of the day.
        QTest::newRow("hour down past midnight")
            << "12:30 AM" << true << false << QStringList{"11", "30", "PM"};
    }
    void setTimeStepsAcrossNoonAndMidnight()
    {
        QFETCH(QString, box);
        QFETCH(bool, hourSpin);
        QFETCH(bool, up);
        QFETCH(QStringList, labels);
        start();
        auto *w = openSetTime(box);
        spinClick(env->clock, hourSpin ? w->pbxSpinHr : w->pbxSpinMin, up);
        QCOMPARE(texts({w->lblHr, w->lblMin, w->lblAMPM}), labels);
        QCOMPARE(w->values(), labels);
        QVERIFY(env->prompts().isEmpty());
        // The stepped time is what Close hands back.
        w->cmdOK->click();
        // The padding is trimmed to match FormatDate's "h:nn" hour, which has no leading zero.
        // E.g. "  8", "30", "PM" gives "8:30 PM".
        const QString t
            = labels[0].trimmed() + QLatin1Char(':') + labels[1] + QLatin1Char(' ') + labels[2];
        QVERIFY(w->chosen());
        QCOMPARE(FormatDate(*w->chosen(), QStringLiteral("h:nn AM/PM")), t);
    }

    void setTimeRefusesLabelsThatAreNoTime()
    {
        start();
        auto *w = openSetTime(QStringLiteral("9:15 AM"));
        // setValues writes the labels directly, so the window holds text it cannot read as a time.
        w->setValues(QStringLiteral(" 9"), QStringLiteral("15"), QStringLiteral("XM"));
        QCOMPARE(w->lblAMPM->text(), QStringLiteral("XM"));
        // Close parses the labels. "XM" fails, so one "Bad Date/time" prompt is raised and the
        // window stays visible and loaded, with nothing chosen.
        w->cmdOK->click();
        QCOMPARE(env->prompts(), QStringList{"Bad Date/time"});
        QVERIFY(w->isVisible());
        QVERIFY(fIsLoaded(w));
        QVERIFY(!w->chosen());
        // A step cannot use them either: the step's list, then "Not success".
        spinClick(env->clock, w->pbxSpinMin, true);
        // Only the last prompt is checked, since the step may raise others before "Not success".
        QCOMPARE(env->prompts().last(), QStringLiteral("Not success"));
        // The failed step leaves the minute label as it was.
        QCOMPARE(w->lblMin->text(), QStringLiteral("15"));
    }

    // ---- Set Date ----

    void setDateOpensOnTheEditorsDate_data()
    {
        // The locale decides the order of the caption. The boxes are always day, month name, year.
        QTest::addColumn<int>("loc");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("US") << int(Loc::US) << "3/5/2003" << QStringList{"5", "March", "2003"};
        QTest::newRow("UK") << int(Loc::UK) << "5/3/2003" << QStringList{"5", "March", "2003"};
        // Under the German locale the month box shows the German month name.
        QTest::newRow("German") << int(Loc::DE) << "5.3.2003" << QStringList{"5", "März", "2003"};
        // The empty caption of a new row opens on the fake clock's date.
        QTest::newRow("new row: today") << int(Loc::US) << "" << QStringList{"12", "December", "2026"};
    }
    void setDateOpensOnTheEditorsDate()
    {
        QFETCH(int, loc);
        QFETCH(QString, label);
        QFETCH(QStringList, boxes);
        start(Loc(loc));
        auto *w = openSetDate(label);
        QCOMPARE(texts({w->tbxDay, w->tbxMonth, w->tbxYr}), boxes);
        QVERIFY(env->prompts().isEmpty());
        // Opening on a valid date leaves the window not waiting.
        QVERIFY(!w->waitingForDate());
    }

    void setDateMonthBoxEnter_data()
    {
        // "typed" goes into the month box before Enter. "month" is what the box and gsMonthText
        // hold afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("month");
        QTest::newRow("three letters") << "sep"
                                       << "September";
        QTest::newRow("capitals") << "OCTOBER"
                                  << "October";
        // Text that names no month is replaced by the last accepted month, March from "3/5/2003",
        // without a prompt.
        QTest::newRow("misspelt: back to the last accepted") << "Septembr"
                                                             << "March";
        // Under the month-first US locale, "7" typed here is expected to become January.
        QTest::newRow("a number in a month-first order") << "7"
                                                         << "January";
    }
    void setDateMonthBoxEnter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, month);
        start();
        auto *w = openSetDate(QStringLiteral("3/5/2003"));
        w->tbxMonth->setText(typed);
        // Enter is what makes the month box accept its text.
        QTest::keyClick(w->tbxMonth, Qt::Key_Return);
        QCOMPARE(w->tbxMonth->text(), month);
        // gsMonthText is the last accepted month text. It is what a later refusal puts back into
        // the box.
        QCOMPARE(w->gsMonthText, month);
        QVERIFY(env->prompts().isEmpty());
    }

    void setDateWaitsUntilTheDayFitsTheMonth()
    {
        start();
        // 31 March is valid. Changing the month to April makes day 31 invalid.
        auto *w = openSetDate(QStringLiteral("3/31/2003"));
        w->tbxMonth->setText(QStringLiteral("April"));
        // What the user does while the window waits.
        bool waitingAtClose = false;
        // A timer on the fake clock. Its callback runs when the clock advances, which the window's
        // wait does.
        auto close = env->clock.createRawTimer();
        close->setCallback([&] {
            // Records whether the window was still waiting 500 ms into the wait.
            waitingAtClose = w->waitingForDate();
            // This Close arrives during the wait. The test expects it neither to close the window
            // nor to add a second prompt.
            w->cmdOK->click();
            // The month box losing the focus meanwhile waits too, inside the first wait.
            w->tbxMonth_LostFocus();
        });
        // Due 500 ms after start, inside the wait begun by Enter below.
        close->start(500, true);
        auto fix = env->clock.createRawTimer();
        // Day 30 makes 30 April valid. The test expects this to end both the outer and the nested
        // wait.
        fix->setCallback([&] { w->tbxDay->setText(QStringLiteral("30")); });
        fix->start(2000, true);
        const auto t0 = env->clock.monotonicMs();
        // Enter accepts April, finds day 31 invalid, prompts once and waits for the date to become
        // valid.
        QTest::keyClick(w->tbxMonth, Qt::Key_Return);
        // The wait returns only at the 2000 ms mark, when the day is changed, and not when Close
        // was clicked at 500 ms.
        QCOMPARE(env->clock.monotonicMs() - t0, 2000); // returned once the day was fixed
        QVERIFY(waitingAtClose);
        QVERIFY(!w->waitingForDate());
        QCOMPARE(env->prompts(), QStringList{"Bad Date/time"});
        QCOMPARE(texts({w->tbxDay, w->tbxMonth, w->tbxYr}), (QStringList{"30", "April", "2003"}));
        QVERIFY(w->isVisible());
        // With the date valid, a second Close succeeds and returns 30 April.
        w->cmdOK->click();
        QVERIFY(w->chosen());
        QCOMPARE(*w->chosen(), D(2003, 4, 30));
    }

    void setDateWaitOnTheRealEventLoop()
    {
        // The same wait on the program's own waiter: posted events run inside it,
        // and it ends with the change that makes the date valid.
        start();
        auto *w = openSetDate(QStringLiteral("2/28/2003"));
        platform::EventLoopWaiter real;
        // Kept in an optional so the scope can be ended with reset() before the assertions.
        std::optional<platform::ServicesScope> withRealWaiter;
        {
            // A copy of the current services with only the waiter replaced. The other services
            // stay those of DtEnv.
            platform::Services s = platform::services();
            s.waiter = &real;
            withRealWaiter.emplace(s);
        }
        // 29 February 2003 is invalid, so the Enter below starts a wait.
        w->tbxDay->setText(QStringLiteral("29"));
        QStringList seen;
        // Posted with a zero delay, so it can run only inside the wait's event loop. Seeing it run
        // proves the wait processes posted events.
        QTimer::singleShot(0, w, [&] {
            seen << QStringLiteral("waiting=%1").arg(w->waitingForDate());
            // This Close arrives during the wait. It then posts the year change, which runs on a
            // later pass of the same loop.
            w->cmdOK->click();
            QTimer::singleShot(0, w, [&] { w->tbxYr->setText(QStringLiteral("2004")); });
        });
        // Enter in the year box accepts 2003 and waits. 2004 makes 29 February valid and ends the
        // wait.
        QTest::keyClick(w->tbxYr, Qt::Key_Return);
        // The waiter in force before this test is restored before anything is compared.
        withRealWaiter.reset();
        QCOMPARE(seen, QStringList{"waiting=1"});
        QCOMPARE(env->prompts(), QStringList{"Bad Date/time"});
        QCOMPARE(texts({w->tbxDay, w->tbxMonth, w->tbxYr}), (QStringList{"29", "February", "2004"}));
        QVERIFY(!w->waitingForDate());
    }

    void setDateYearBoxLimits_data()
    {
        // "typed" goes into the year box before Enter. "year" is the box's text afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("year");
        // Below 100 the box returns to the last accepted year, 2003, after the low-year prompt.
        QTest::newRow("50") << "50" << QStringList{kLowYearText} << "2003";
        // An empty box is refused as too low, like 50.
        QTest::newRow("empty") << "" << QStringList{kLowYearText} << "2003";
        // Above 9997 the box is set to 9997 itself, not back to 2003.
        QTest::newRow("9999") << "9999" << QStringList{kHighYearText} << "9997";
        QTest::newRow("1999") << "1999" << QStringList{} << "1999";
    }
    void setDateYearBoxLimits()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(QString, year);
        start();
        auto *w = openSetDate(QStringLiteral("3/5/2003"));
        w->tbxYr->setText(typed);
        QTest::keyClick(w->tbxYr, Qt::Key_Return);
        QCOMPARE(env->prompts(), messages);
        QCOMPARE(w->tbxYr->text(), year);
        // The shown-message flags are set only while a message is up, and are clear again once
        // Enter returns.
        QVERIFY(!w->dateSpin.gbLowYrMsgShown && !w->dateSpin.gbHighYrMsgShown);
    }

    void setDateKeyFilters()
    {
        start();
        auto *w = openSetDate(QStringLiteral("3/12/2003"));
        // Year box: letters are refused, Backspace works.
        w->tbxYr->setCursorPosition(4);
        // The letters and the minus sign are all refused, and the text stays "2003".
        QTest::keyClicks(w->tbxYr, QStringLiteral("ab-"));
        QCOMPARE(w->tbxYr->text(), QStringLiteral("2003"));
        QTest::keyClick(w->tbxYr, Qt::Key_Backspace);
        // Backspace is allowed in the year box: "2003" becomes "200".
        QCOMPARE(w->tbxYr->text(), QStringLiteral("200"));
        QTest::keyClicks(w->tbxYr, QStringLiteral("4"));
        QCOMPARE(w->tbxYr->text(), QStringLiteral("2004"));
        // Day box: letters and Backspace are undone, Delete works, digits pass.
        w->tbxDay->setCursorPosition(2);
        // The letter is undone in the day box.
        QTest::keyClicks(w->tbxDay, QStringLiteral("x"));
        QCOMPARE(w->tbxDay->text(), QStringLiteral("12"));
        // In the day box Backspace is undone too, unlike in the year box.
        QTest::keyClick(w->tbxDay, Qt::Key_Backspace);
        QCOMPARE(w->tbxDay->text(), QStringLiteral("12"));
        QTest::keyClick(w->tbxDay, Qt::Key_Escape); // changes nothing, leaves no undo behind
        // Home moves the cursor to the start, so Delete removes the "1" of "12".
        QTest::keyClick(w->tbxDay, Qt::Key_Home);
        QTest::keyClick(w->tbxDay, Qt::Key_Delete);
        QCOMPARE(w->tbxDay->text(), QStringLiteral("2"));
        // The digit goes in at the start: "2" becomes "12", so no leftover undo reverts it.
        QTest::keyClicks(w->tbxDay, QStringLiteral("1"));
        QCOMPARE(w->tbxDay->text(), QStringLiteral("12"));
        QVERIFY(env->prompts().isEmpty());
    }

    // The day and year boxes with keys as the X11 keyboard sends them: a
    // character other than a digit (a paste too) is refused, and so is
    // Backspace in the day box; Tab, Esc, Delete, arrows and other shortcuts
    // pass, though they carry a text of their own.
    void setDateKeyFiltersPassKeysThatTypeNothing_data()
    {
        // yearBox picks the box. "key", "modifiers" and "text" make up the hand-built key event.
        QTest::addColumn<bool>("yearBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("after");   // the box's text afterwards
        QTest::addColumn<bool>("focusMoves"); // the focus left the box
        QTest::addColumn<bool>("selectsAll");
        QTest::addColumn<bool>("closes"); // the key closes the window (Esc)
        // For each box, each row sends one key with the text that key carries on X11.
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        for (bool yearBox : {false, true}) {
            // Both starting texts are short enough to take one more digit. That lets the follow-up
            // check prove a digit is still accepted.
            const QString start = yearBox ? QStringLiteral("200") : QStringLiteral("12");
            const int end = int(start.size());
            // Returns a pointer, since a deduced return type would drop the reference that newRow
            // returns. The name reads e.g. "day, Delete".
            auto row = [&](const char *name) {
                return &QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(yearBox ? "year" : "day", QLatin1String(name))));
            };
            *row("digit") << yearBox << int(Qt::Key_4) << none << "4" << end << start + "4" << false
                          << false << false;
            *row("letter") << yearBox << int(Qt::Key_X) << none << "x" << end << start << false << false
                           << false;
            *row("paste") << yearBox << int(Qt::Key_V) << ctrl << "\x16" << end << start << false
                          << false << false;
            *row("Backspace") << yearBox << int(Qt::Key_Backspace) << none << "\b" << end
                              << (yearBox ? start.chopped(1) : start) << false << false << false;
            *row("Delete") << yearBox << int(Qt::Key_Delete) << none << "\x7f" << 0 << start.mid(1)
                           << false << false << false;
            *row("Esc") << yearBox << int(Qt::Key_Escape) << none << "\x1b" << end << start << false
                        << false << true;
            *row("Tab") << yearBox << int(Qt::Key_Tab) << none << "\t" << end << start << true << false
                        << false;
            *row("Left") << yearBox << int(Qt::Key_Left) << none << "" << end << start << false << false
                         << false;
            *row("Ctrl+A") << yearBox << int(Qt::Key_A) << ctrl << "\x01" << end << start << false
                           << true << false;
        }
    }
    void setDateKeyFiltersPassKeysThatTypeNothing()
    {
        QFETCH(bool, yearBox);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, after);
        QFETCH(bool, focusMoves);
        QFETCH(bool, selectsAll);
        QFETCH(bool, closes);
        start();
        auto *w = openSetDate(QStringLiteral("3/12/2003"));
        // The clipboard holds a digit. A paste that got through would then change the box, even
        // though digits themselves are allowed.
        QApplication::clipboard()->setText(QStringLiteral("7"));
        QLineEdit *box = yearBox ? w->tbxYr : w->tbxDay;
        // The box needs real focus so Tab can move it away and Ctrl+A can select.
        QApplication::setActiveWindow(w);
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        // Set after opening, so the text does not depend on the caption "3/12/2003".
        box->setText(yearBox ? QStringLiteral("200") : QStringLiteral("12"));
        box->setCursorPosition(cursor);
        // Built by hand, so the box receives exactly the row's text with the key.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
        // Both press and release are sent, so a filter acting on either one is exercised.
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        QCOMPARE(box->text(), after);
        // Esc passes the box and reaches the window, which it closes as Close does.
        QCOMPARE(w->isVisible(), !closes);
        if (closes) {
            QVERIFY(w->chosen());
            // Esc closes on what the boxes hold. In the year-box rows that is "200", so the chosen
            // year is 200, which is at least 100 and so accepted. The day-box rows keep 2003.
            QCOMPARE(fDatePartsOf(*w->chosen()).year, yearBox ? 200 : 2003);
            return;
        }
        // Only Tab is expected to move the focus out of the box.
        QCOMPARE(!box->hasFocus(), focusMoves);
        QCOMPARE(box->selectedText() == box->text(), selectsAll);
        // No undo is left behind: the next digit is taken.
        if (!focusMoves && after.size() < box->maxLength()) {
            box->setCursorPosition(0);
            // Typed at the start, so a leftover undo that reverted the box would show as a text
            // without the leading "1".
            QTest::keyClicks(box, QStringLiteral("1"));
            QCOMPARE(box->text(), QStringLiteral("1") + after);
        }
        QVERIFY(env->prompts().isEmpty());
    }

    void setDateMonthBoxKeepsItsSelectionWithoutTheFocus()
    {
        start();
        auto *w = openSetDate(QStringLiteral("3/5/2003"));
        QApplication::setActiveWindow(w);
        w->tbxMonth->setFocus(Qt::TabFocusReason);
        QVERIFY(w->tbxMonth->hasFocus());
        // Selects "Mar" of "March" while the month box has focus.
        w->tbxMonth->setSelection(0, 3);
        w->tbxDay->setFocus(Qt::TabFocusReason);
        QVERIFY(w->tbxDay->hasFocus());
        // The selection survives the focus moving to the day box.
        QCOMPARE(w->tbxMonth->selectedText(), QStringLiteral("Mar"));
        QCOMPARE(w->tbxMonth->text(), QStringLiteral("March"));
    }

    void setDateCloseStoresTheDateInTheSystemsOrder_data()
    {
        QTest::addColumn<int>("loc");
        QTest::addColumn<QString>("label");
        QTest::newRow("month first") << int(Loc::US) << "3/5/2003";
        QTest::newRow("day first") << int(Loc::UK) << "5/3/2003";
    }
    void setDateCloseStoresTheDateInTheSystemsOrder()
    {
        QFETCH(int, loc);
        QFETCH(QString, label);
        start(Loc(loc));
        // It opens on another date, and the three boxes are changed without Enter. Close must read
        // the boxes as they stand.
        auto *w = openSetDate(QStringLiteral("1/1/2010"));
        w->tbxDay->setText(QStringLiteral("5"));
        w->tbxMonth->setText(QStringLiteral("March"));
        w->tbxYr->setText(QStringLiteral("2003"));
        w->cmdOK->click();
        QVERIFY(w->chosen());
        QCOMPARE(*w->chosen(), D(2003, 3, 5));
        // The same 5 March 2003 is shown month-first under US and day-first under UK.
        QCOMPARE(fDispDMY(*w->chosen()), label); // what the editor's label shows
        QVERIFY(!w->isVisible());
        QVERIFY(fIsLoaded(w)); // hidden, not unloaded
        QCOMPARE(caller.data(), w);
        // Set Date hands active back to the main window, whereas Set Time hands it back to the
        // editor.
        QCOMPARE(active.data(), mainStandIn.get());
    }

    // Every way of closing applies the year limits that leaving the year box
    // would: a year below 100 or above 9997 never reaches the row.
    void setDateEveryWayOfClosingChecksTheYear_data()
    {
        // "way" is a CloseWay as an int. "closes" says whether the window hides with a date
        // chosen.
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");   // empty: none
        QTest::addColumn<QString>("yearAfter"); // the year box afterwards
        QTest::addColumn<bool>("closes");
        const std::pair<CloseWay, const char *> ways[] = {{MouseClick, "mouse"},
                                                          {AltC, "Alt+C"},
                                                          {ScreenReaderPress, "press action"},
                                                          {TabThenSpace, "Tab, Space"}};
        // Each way gets three rows: a year too low, a year too high, and a valid year.
        for (const auto &[way, name] : ways) {
            // The focus leaves the year box before the button is pressed with
            // the mouse or Tab, so the window closes on the corrected year; an
            // accelerator or a screen reader's press leaves it where it is,
            // and the window stays open on the corrected year.
            const bool focusLeaves = way == MouseClick || way == TabThenSpace;
            // Year 50 prompts, and the box goes back to 2003.
            QTest::newRow(qPrintable(QStringLiteral("%1, year 50").arg(QLatin1String(name))))
                << int(way) << "50" << kLowYearText << "2003" << focusLeaves;
            // Year 9999 prompts, and the box is set to 9997.
            QTest::newRow(qPrintable(QStringLiteral("%1, year 9999").arg(QLatin1String(name))))
                << int(way) << "9999" << kHighYearText << "9997" << focusLeaves;
            // A valid year raises no prompt and closes every way, since no check stops it.
            QTest::newRow(qPrintable(QStringLiteral("%1, year 2004").arg(QLatin1String(name))))
                << int(way) << "2004" << QString() << "2004" << true;
        }
    }
    void setDateEveryWayOfClosingChecksTheYear()
    {
        QFETCH(int, way);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, yearAfter);
        QFETCH(bool, closes);
        start();
        auto *w = openSetDate(QStringLiteral("3/5/2003"));
        w->activateWindow();
        // Alt+C below only works once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(w)); // shortcuts go to the active window
        w->tbxYr->setFocus(Qt::TabFocusReason);
        // The year is typed without Enter, so it is unchecked until the focus leaves the box or
        // Close runs.
        w->tbxYr->setText(typed);
        switch (CloseWay(way)) {
        case MouseClick:
            QTest::mouseClick(w->cmdOK, Qt::LeftButton);
            break;
        case AltC:
            // Through the window, as the keyboard sends it, so that the
            // shortcut map sees it first.
            QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::AltModifier);
            // The accelerator pressed the button, the focus still in the year
            // box; the toolkit lets the button go (and clicks it) after its
            // own short animation, which is waited for here.
            QVERIFY(w->cmdOK->isDown());
            // Pressing by accelerator moves no focus, so the year box has not yet been left when
            // the click arrives.
            QVERIFY(w->tbxYr->hasFocus());
            // The release comes from the toolkit's own timer, so the test polls for it for up to
            // five seconds.
            QTRY_VERIFY_WITH_TIMEOUT(!w->cmdOK->isDown(), 5000);
            break;
        case ScreenReaderPress:
            // What a screen reader's press action comes to, without its
            // animation's delay: a click that moves no focus.
            w->cmdOK->click();
            break;
        case TabThenSpace:
            // Moving the focus to the button makes the year box lose it first, which checks the
            // year before the Space click.
            w->cmdOK->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w->cmdOK, Qt::Key_Space);
            break;
        }
        // An empty message column means no prompt at all.
        QCOMPARE(env->prompts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(w->tbxYr->text(), yearAfter);
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(bool(w->chosen()), closes);
        if (closes)
            QCOMPARE(*w->chosen(), D(yearAfter.toInt(), 3, 5));
        // Whichever way was used, no message flag is left set.
        QVERIFY(!w->dateSpin.gbLowYrMsgShown && !w->dateSpin.gbHighYrMsgShown);
    }

    void setDateSpinSteps_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("spin"); // 0 day, 1 month, 2 year
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("messages");
        // Month up from 31 January lands on 28 February 2003, the last day of that month.
        QTest::newRow("month end") << "1/31/2003" << 1 << true << QStringList{"28", "February", "2003"}
                                   << QStringList{};
        // Day up from 31 December carries into January and the next year.
        QTest::newRow("new year") << "12/31/2003" << 0 << true << QStringList{"1", "January", "2004"}
                                  << QStringList{};
        // Year up from 29 February 2004 gives 28 February 2005, since 2005 has no leap day.
        QTest::newRow("leap day, year up")
            << "2/29/2004" << 2 << true << QStringList{"28", "February", "2005"} << QStringList{};
        // At 9997, the year up step is refused with the high-year prompt.
        QTest::newRow("year up from 9997 refused")
            << "3/5/9997" << 2 << true << QStringList{"5", "March", "9997"}
            << QStringList{kHighYearText};
        // The step down from 9997 is expected to be refused with the same prompt.
        QTest::newRow("year down from 9997 refused")
            << "3/5/9997" << 2 << false << QStringList{"5", "March", "9997"}
            << QStringList{kHighYearText};
    }
    void setDateSpinSteps()
    {
        QFETCH(QString, label);
        QFETCH(int, spin);
        QFETCH(bool, up);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, messages);
        start();
        auto *w = openSetDate(label);
        // The array is indexed by the "spin" column: 0 day, 1 month, 2 year.
        QWidget *display[] = {w->pbxSpinDay, w->pbxSpinMo, w->pbxSpinYr};
        spinClick(env->clock, display[spin], up);
        QCOMPARE(texts({w->tbxDay, w->tbxMonth, w->tbxYr}), boxes);
        QCOMPARE(env->prompts(), messages);
        // gbSpinning is expected to be clear again once the click's step has finished.
        QVERIFY(!w->gbSpinning);
    }

    void setDateFailedYearStepPutsBackTheAcceptedTexts()
    {
        start();
        auto *w = openSetDate(QStringLiteral("3/5/9997"));
        // Typed but not accepted (no Enter): a failed step puts back the
        // month and year that were last accepted.
        w->tbxMonth->setText(QStringLiteral("dec"));
        // Year up from 9997 is refused, so the month and year boxes are put back to their accepted
        // texts.
        spinClick(env->clock, w->pbxSpinYr, true);
        QCOMPARE(env->prompts(), QStringList{kHighYearText});
        QCOMPARE(texts({w->tbxMonth, w->tbxYr}), (QStringList{"March", "9997"}));
    }

    // A message box that opens while a spin button is held stops every spin
    // button first: the held one does not step on behind the box, whichever
    // window is the active one (after a Set Time pick the main window is not).
    void heldSpinStopsUnderAMessageBox_data()
    {
        // True opens and closes Set Time first, which leaves the editor as the active window.
        QTest::addColumn<bool>("afterSetTimePick");
        QTest::newRow("main window active") << false;
        QTest::newRow("after a Set Time pick") << true;
    }
    void heldSpinStopsUnderAMessageBox()
    {
        QFETCH(bool, afterSetTimePick);
        start();
        if (afterSetTimePick) {
            auto *t = openSetTime(QStringLiteral("  7:30 PM"));
            t->cmdOK->click();
            // Confirms the Set Time pick moved active off the main window.
            QVERIFY(active != mainStandIn.get());
        }
        // Year 101 lets one step down reach 100. The next step is refused with the low-year
        // prompt.
        auto *w = openSetDate(QStringLiteral("3/5/101"));
        int repeatsDuringBox = 0;
        // Counts year steps that fire while the low-year message is still up. The test expects
        // none.
        connect(w->spnYr, &stdCspn::Spin, this, [&] {
            if (w->dateSpin.gbLowYrMsgShown)
                ++repeatsDuringBox;
        });
        // The box stays up for two seconds while the button is still held.
        env->msgbox.onShow = [&](const auto &) { env->clock.advance(2000); };
        const QPoint lower(3, w->pbxSpinYr->height() - 3);
        QTest::mousePress(w->pbxSpinYr, Qt::LeftButton, {}, lower);
        env->clock.advance(110); // 101 -> 100, then the step refused at 100
        // Removed, so nothing shown later advances the clock by itself.
        env->msgbox.onShow = nullptr;
        QCOMPARE(env->prompts(), QStringList{kLowYearText});
        QCOMPARE(repeatsDuringBox, 0);
        // The held button is no longer spinning after the box, though the mouse is still down.
        QVERIFY(!w->spnYr->spinning());
        // Dismissed, the box does not come back while the button is still down.
        env->clock.advance(1000);
        // The extra second of holding raised no second prompt.
        QCOMPARE(env->prompts(), QStringList{kLowYearText});
        QTest::mouseRelease(w->pbxSpinYr, Qt::LeftButton, {}, lower);
        // The flag is clear after the release.
        QVERIFY(!w->dateSpin.gbLowYrMsgShown);
    }

    // Any box, not only the date steps' own: an alarm's pop-up over a held
    // Set Time button stops it too.
    void heldSetTimeSpinStopsUnderAnyBox()
    {
        start();
        auto *t = openSetTime(QStringLiteral("  7:30 PM"));
        // The point 2 pixels from the top presses the upper half, stepping the minutes up.
        QTest::mousePress(t->pbxSpinMin, Qt::LeftButton, {}, QPoint(3, 2));
        env->clock.advance(10); // the first step: 7:31
        QCOMPARE(t->lblMin->text(), QStringLiteral("31"));
        // A message box raised from outside the date steps, as an alarm's would be.
        fMsgBoxSafe(QStringLiteral("Tea"), platform::MsgBoxStyle::Information,
                    QStringLiteral("NoTitle"));
        env->clock.advance(1000);
        // A further second of holding gives no more steps.
        QCOMPARE(t->lblMin->text(), QStringLiteral("31"));
        QVERIFY(!t->spnMin->spinning());
        QTest::mouseRelease(t->pbxSpinMin, Qt::LeftButton, {}, QPoint(3, 2));
    }

    // ---- Set Countdown ----

    void setCountdownOpensOnTheTimeToCount_data()
    {
        QTest::addColumn<QString>("toCount");
        QTest::addColumn<QStringList>("labels");
        // Countdown labels carry no padding: "00:05:00" shows as "0", "5", "0".
        QTest::newRow("five minutes") << "00:05:00" << QStringList{"0", "5", "0"};
        QTest::newRow("long") << "23:59:58" << QStringList{"23", "59", "58"};
        QTest::newRow("one second") << "00:00:01" << QStringList{"0", "0", "1"};
    }
    void setCountdownOpensOnTheTimeToCount()
    {
        QFETCH(QString, toCount);
        QFETCH(QStringList, labels);
        start();
        auto *w = openSetCtDn(toCount);
        QCOMPARE(texts({w->lblHr, w->lblMin, w->lblSec}), labels);
        // The accessors report the same text as the labels.
        QCOMPARE((QStringList{w->hours(), w->minutes(), w->seconds()}), labels);
        // Opening is expected to log no error report.
        QCOMPARE(fErrorReportCount(), 0);
        QVERIFY(countdown.sets.isEmpty()); // opening hands nothing over
    }

    void setCountdownStepsGoToTheCountdown_data()
    {
        QTest::addColumn<QString>("toCount");
        QTest::addColumn<int>("spin"); // 0 hours, 1 minutes, 2 seconds
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("handed");
        // Seconds down from one second does not reach zero. The window still hands the unchanged
        // time over once.
        QTest::newRow("never zero") << "00:00:01" << 2 << false << QStringList{"0", "0", "1"}
                                    << "00:00:01";
        // Hours down from 0 wrap to 23. Minutes and seconds are kept.
        QTest::newRow("hour below zero")
            << "00:05:00" << 0 << false << QStringList{"23", "5", "0"} << "23:05:00";
        // 59 minutes up carries into the hour: 00:59:30 becomes 01:00:30.
        QTest::newRow("minute carries")
            << "00:59:30" << 1 << true << QStringList{"1", "0", "30"} << "01:00:30";
        // 23:59:59 plus one second wraps past the day. The window is expected to end on one second
        // rather than zero.
        QTest::newRow("second wraps the day")
            << "23:59:59" << 2 << true << QStringList{"0", "0", "1"} << "00:00:01";
    }
    void setCountdownStepsGoToTheCountdown()
    {
        QFETCH(QString, toCount);
        QFETCH(int, spin);
        QFETCH(bool, up);
        QFETCH(QStringList, labels);
        QFETCH(QString, handed);
        start();
        auto *w = openSetCtDn(toCount);
        QWidget *display[] = {w->pbxSpinHr, w->pbxSpinMin, w->pbxSpinSec};
        spinClick(env->clock, display[spin], up);
        QCOMPARE(texts({w->lblHr, w->lblMin, w->lblSec}), labels);
        // Each step hands exactly one value to the countdown.
        QCOMPARE(countdown.sets, QStringList{handed});
        QVERIFY(env->prompts().isEmpty());
    }

    void setCountdownCloseKeepsTheTimeAndReopensOnIt()
    {
        start();
        auto *w = openSetCtDn(QStringLiteral("00:59:30"));
        // The same carry as the "minute carries" row, handing over 01:00:30.
        spinClick(env->clock, w->pbxSpinMin, true);
        w->cmdOK->click();
        // Close adds "kept" after the stepped value, and hands over no further time.
        QCOMPARE(countdown.sets, (QStringList{"01:00:30", "kept"}));
        QVERIFY(!w->isVisible());
        QVERIFY(fIsLoaded(w));
        // Shown again: activation reads the countdown's time anew.
        countdown.ms = fHMSToMs(QStringLiteral("00:00:07"));
        shown(w);
        QCOMPARE(texts({w->lblHr, w->lblMin, w->lblSec}), (QStringList{"0", "0", "7"}));
    }

    void setCountdownPlacedInsideTheWorkArea_data()
    {
        QTest::addColumn<QRect>("mainWindow");
        QTest::addColumn<QString>("edge");
        QTest::newRow("centred") << QRect(300, 200, 400, 300) << "centre";
        QTest::newRow("near the right edge") << QRect(900, 200, 400, 300) << "right";
        QTest::newRow("near the bottom") << QRect(300, 650, 400, 300) << "bottom";
        QTest::newRow("off the top left") << QRect(-300, -250, 400, 300) << "topleft";
    }
    void setCountdownPlacedInsideTheWorkArea()
    {
        QFETCH(QRect, mainWindow);
        QFETCH(QString, edge);
        start();
        // Moved to the corner first, so the first showing is placed elsewhere. The placement
        // checked below must then come from the second activation.
        mainStandIn->setGeometry(QRect(0, 0, 100, 100));
        auto *w = openSetCtDn(QStringLiteral("00:00:05"));
        // Hidden so that shown() activates it again after the main window moves.
        w->hide();
        // Placed anew every time it becomes active.
        mainStandIn->setGeometry(mainWindow);
        shown(w);
        const QRect f = w->frameGeometry();
        const QRect area = env->desktop.workArea; // 1024 x 738
        if (edge == QLatin1String("centre")) {
            // Centred on the main window within a pixel, allowing for rounding of odd sizes.
            QVERIFY(qAbs(f.center().x() - mainWindow.center().x()) <= 1);
            QVERIFY(qAbs(f.center().y() - mainWindow.center().y()) <= 1);
        } else if (edge == QLatin1String("right")) {
            // 900 + 400 reaches past the 1024-wide work area, so the frame's right edge is pulled
            // in to the area's right edge.
            QCOMPARE(f.right(), area.right());
        } else if (edge == QLatin1String("bottom")) {
            // 650 + 300 reaches past the area's height of 738, so the frame's bottom is pulled up
            // to the area's bottom.
            QCOMPARE(f.bottom(), area.bottom());
        } else {
            // Negative coordinates are pulled to the area's top-left corner.
            QCOMPARE(f.topLeft(), QPoint(0, 0));
        }
    }

    // ---- Keys on the spin buttons ----

    // Keys typed on one spin button of an opened window: "Up", "PgDown", or
    // "text:12" (digits typed).
    static void typeOn(QWidget *display, const QStringList &keys)
    {
        // Tab-reason focus on the spin button's display, so the keys go to it.
        display->setFocus(Qt::TabFocusReason);
        for (const QString &k : keys) {
            if (k.startsWith(QLatin1String("text:"))) {
                // Everything after the five-character prefix is typed, one key per digit.
                QTest::keyClicks(display, k.mid(5));
            } else {
                // Parses names such as "PgUp". Only the first key of the sequence and its
                // modifiers are sent.
                const QKeySequence seq(k);
                QTest::keyClick(display, seq[0].key(), seq[0].keyboardModifiers());
            }
        }
    }

    void setTimeByKeys_data()
    {
        // "keys" go to the hour or minute spin button. "chosen" is the time Close then returns.
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("hourSpin");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("hour Up") << "7:30 PM" << true << QStringList{"Up"} << "8:30 PM";
        QTest::newRow("hour Down past midnight")
            << "12:30 AM" << true << QStringList{"Down"} << "11:30 PM";
        // Page Up adds ten minutes, carrying into the hour: 7:55 becomes 8:05.
        QTest::newRow("minutes Page Up by ten")
            << "7:55 AM" << false << QStringList{"PgUp"} << "8:05 AM";
        QTest::newRow("minutes Page Down by ten")
            << "7:05 AM" << false << QStringList{"PgDown"} << "6:55 AM";
        // Page keys on the hour button are expected to change nothing.
        QTest::newRow("hour Page keys do nothing")
            << "7:05 AM" << true << QStringList{"PgUp"} << "7:05 AM";
        QTest::newRow("typed minutes") << "7:05 AM" << false << QStringList{"text:31"} << "7:31 AM";
        // "7" then "4": 74 is no minute, so only the last digit is kept, giving 7:04.
        QTest::newRow("typed minutes out of range keep the last digit")
            << "7:05 AM" << false << QStringList{"text:74"} << "7:04 AM";
        QTest::newRow("typed hour") << "7:05 PM" << true << QStringList{"text:11"} << "11:05 PM";
        // A typed 0 is no hour on the 12-hour clock and is refused.
        QTest::newRow("typed zero hour is refused")
            << "7:05 PM" << true << QStringList{"text:0"} << "7:05 PM";
        // Typed 59, then one step up, carries into the hour: 8:00.
        QTest::newRow("typed then stepped")
            << "7:05 AM" << false << QStringList{"text:59", "Up"} << "8:00 AM";
    }
    void setTimeByKeys()
    {
        QFETCH(QString, box);
        QFETCH(bool, hourSpin);
        QFETCH(QStringList, keys);
        QFETCH(QString, chosen);
        start();
        auto *w = openSetTime(box);
        typeOn(hourSpin ? w->pbxSpinHr : w->pbxSpinMin, keys);
        QVERIFY(env->prompts().isEmpty());
        w->cmdOK->click();
        QVERIFY(w->chosen());
        QCOMPARE(FormatDate(*w->chosen(), QStringLiteral("h:nn AM/PM")), chosen);
    }

    void setCountdownByKeys_data()
    {
        QTest::addColumn<QString>("toCount");
        QTest::addColumn<int>("spin"); // 0 hours, 1 minutes, 2 seconds
        QTest::addColumn<QStringList>("keys");
        // Every value handed over, in order. Typing hands over one value per key.
        QTest::addColumn<QStringList>("handed");
        QTest::newRow("seconds Up") << "00:00:01" << 2 << QStringList{"Up"} << QStringList{"00:00:02"};
        QTest::newRow("seconds Down never reaches zero")
            << "00:00:01" << 2 << QStringList{"Down"} << QStringList{"00:00:01"};
        QTest::newRow("minutes Page Up")
            << "00:55:00" << 1 << QStringList{"PgUp"} << QStringList{"01:05:00"};
        // The "0" alone would make the countdown zero, so 00:00:01 is handed first. The "5" then
        // gives 00:00:05.
        QTest::newRow("typed seconds")
            << "00:00:01" << 2 << QStringList{"text:05"} << QStringList{"00:00:01", "00:00:05"};
        // "2" gives 02:10:00. 25 is beyond the hours' range, so only the "5" is kept, giving
        // 05:10:00.
        QTest::newRow("typed hours keep the last digit in range")
            << "00:10:00" << 0 << QStringList{"text:25"} << QStringList{"02:10:00", "05:10:00"};
        // A zero in the seconds with hours and minutes already zero gives one second instead.
        QTest::newRow("typed zero everywhere gives one second")
            << "00:00:09" << 2 << QStringList{"text:0"} << QStringList{"00:00:01"};
    }
    void setCountdownByKeys()
    {
        QFETCH(QString, toCount);
        QFETCH(int, spin);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, handed);
        start();
        auto *w = openSetCtDn(toCount);
        QWidget *display[] = {w->pbxSpinHr, w->pbxSpinMin, w->pbxSpinSec};
        typeOn(display[spin], keys);
        QCOMPARE(countdown.sets, handed);
        QVERIFY(env->prompts().isEmpty());
    }

    void setDateUpAndDownInABoxStepIt_data()
    {
        // Index into the day, month and year boxes, and into the matching spin buttons below.
        QTest::addColumn<int>("box"); // 0 day, 1 month, 2 year
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("day Up") << 0 << "Up" << QStringList{"6", "March", "2003"};
        QTest::newRow("month Down") << 1 << "Down" << QStringList{"5", "February", "2003"};
        QTest::newRow("year Up") << 2 << "Up" << QStringList{"5", "March", "2004"};
    }
    void setDateUpAndDownInABoxStepIt()
    {
        QFETCH(int, box);
        QFETCH(QString, key);
        QFETCH(QStringList, boxes);
        start();
        auto *w = openSetDate(QStringLiteral("3/5/2003"));
        QLineEdit *b[] = {w->tbxDay, w->tbxMonth, w->tbxYr};
        // Up or Down typed in the box itself steps its value by one: e.g. day 5 to 6.
        QTest::keyClick(b[box], QKeySequence(key)[0].key());
        QCOMPARE(texts({w->tbxDay, w->tbxMonth, w->tbxYr}), boxes);
        // The spin button of the same value steps it back with the other key.
        QWidget *spins[] = {w->pbxSpinDay, w->pbxSpinMo, w->pbxSpinYr};
        // The opposite key on the spin button for the same value should undo the box's step
        // exactly.
        typeOn(spins[box], {key == QLatin1String("Up") ? QStringLiteral("Down") : QStringLiteral("Up")});
        QCOMPARE(texts({w->tbxDay, w->tbxMonth, w->tbxYr}), (QStringList{"5", "March", "2003"}));
    }

    void spinButtonsAreNamedForReaders_data()
    {
        // Selects the window in the ternary below: 0 Set Time, 1 Set Date, 2 Set Countdown.
        QTest::addColumn<int>("window"); // 0 Set Time, 1 Set Date, 2 Set CountDown
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values");
        // Set Time has only two spin buttons, and the value is given unpadded: "7", not " 7".
        QTest::newRow("Set Time") << 0 << QStringList{"Hours", "Minutes"} << QStringList{"7", "30"};
        QTest::newRow("Set Date") << 1 << QStringList{"Day", "Month", "Year"}
                                  << QStringList{"5", "March", "2003"};
        QTest::newRow("Set CountDown")
            << 2 << QStringList{"Hours", "Minutes", "Seconds"} << QStringList{"1", "2", "3"};
    }
    void spinButtonsAreNamedForReaders()
    {
        QFETCH(int, window);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        start();
        // Each branch is cast to QWidget because the three helpers return different pointer types.
        QWidget *w = window == 0 ? static_cast<QWidget *>(openSetTime(QStringLiteral("7:30 PM")))
            : window == 1        ? static_cast<QWidget *>(openSetDate(QStringLiteral("3/5/2003")))
                                 : static_cast<QWidget *>(openSetCtDn(QStringLiteral("01:02:03")));
        QStringList seenNames, seenValues;
        // Child order decides the order of names and values, so the rows list them in that order.
        for (stdCspn *spin : w->findChildren<stdCspn *>()) {
            // Each spin button's accessible interface is taken from its display() widget.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(spin->display());
            QCOMPARE(a->role(), QAccessible::SpinBox);
            seenNames << a->text(QAccessible::Name);
            seenValues << a->text(QAccessible::Value);
            // The increase action steps the window's value.
            const QString before = a->text(QAccessible::Value);
            a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
            // The increase action must change the value. The failure message names the spin.
            QVERIFY2(a->text(QAccessible::Value) != before, qPrintable(seenNames.last()));
            a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
            // Decreasing after increasing must give back the value from before.
            QCOMPARE(a->text(QAccessible::Value), before);
        }
        QCOMPARE(seenNames, names);
        QCOMPARE(seenValues, values);
        QVERIFY(env->prompts().isEmpty());
    }

    void windowsOpenOnTheirFirstValueAndCloseWithEsc()
    {
        start();
        auto *t = openSetTime(QStringLiteral("7:30 PM"));
        // Set Time opens with the focus on its hour spin button.
        QCOMPARE(t->focusWidget(), t->pbxSpinHr);
        // Esc closes as Close does, so a time is chosen.
        QTest::keyClick(t->pbxSpinHr, Qt::Key_Escape);
        QVERIFY(t->chosen());
        QVERIFY(!t->isVisible());

        auto *d = openSetDate(QStringLiteral("3/5/2003"));
        // Set Date opens with the focus on the day box.
        QCOMPARE(d->focusWidget(), d->tbxDay);
        QTest::keyClick(d->tbxDay, Qt::Key_Escape);
        QVERIFY(d->chosen());
        QVERIFY(!d->isVisible());

        auto *c = openSetCtDn(QStringLiteral("00:00:05"));
        QCOMPARE(c->focusWidget(), c->pbxSpinHr);
        QTest::keyClick(c->pbxSpinHr, Qt::Key_Escape);
        // Esc on Set Countdown hands over only "kept", because no step happened before it.
        QCOMPARE(countdown.sets, QStringList{"kept"});
        QVERIFY(!c->isVisible());
    }

    // The HH, MM and SS headings are whole above their values in the font the
    // window ends up with.
    void setCountdownHeadingsSitAboveTheirValues()
    {
        start();
        auto *c = openSetCtDn(QStringLiteral("00:00:05"));
        const std::pair<QLabel *, QLabel *> headed[] = {
            {c->lblHrHeading, c->lblHr}, {c->lblMinHeading, c->lblMin}, {c->lblSecHeading, c->lblSec}};
        for (const auto &[heading, value] : headed) {
            const QFontMetrics fm(heading->font());
            // The heading's bottom lies strictly above its value's top. The failure message names
            // the heading.
            QVERIFY2(heading->geometry().bottom() < value->geometry().top(),
                     qPrintable(heading->text()));
            // Tall and wide enough for the heading's text in the font it ends up with, so no part
            // is clipped.
            QVERIFY(heading->height() >= fm.height());
            QVERIFY(heading->width() >= fm.horizontalAdvance(heading->text()));
            // The heading does not sit above the window's top edge.
            QVERIFY(heading->geometry().top() >= 0);
        }
    }

    void windowsHaveTheirDesignedSizes()
    {
        start();
        auto *t = openSetTime(QStringLiteral("7:00 AM"));
        auto *d = openSetDate(QStringLiteral("3/5/2003"));
        auto *c = openSetCtDn(QStringLiteral("00:00:05"));
        // The three windows keep fixed sizes, whatever fonts or locale are in use.
        QCOMPARE(t->size(), QSize(164, 88));
        QCOMPARE(d->size(), QSize(426, 72));
        QCOMPARE(c->size(), QSize(196, 106));
        QCOMPARE(t->pbxSpinHr->geometry(), QRect(37, 9, 20, 27));
        QCOMPARE(c->pbxSpinSec->geometry(), QRect(136, 28, 20, 24));
        // The Close button of Set Date is centred horizontally in the 426-pixel window.
        QCOMPARE(d->cmdOK->geometry().center().x(), 426 / 2);
        QCOMPARE(t->lblHr->font().pointSizeF(), 12.0);
        QCOMPARE(d->tbxMonth->font().pointSizeF(), 18.0);
        // The month box holds nine characters and the year box four.
        QCOMPARE(d->tbxMonth->maxLength(), 9);
        QCOMPARE(d->tbxYr->maxLength(), 4);
        for (QWidget *w :
             {static_cast<QWidget *>(t), static_cast<QWidget *>(d), static_cast<QWidget *>(c)}) {
            // None of the three windows offers a title-bar close button or a system menu.
            QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(w->windowFlags() & Qt::WindowSystemMenuHint));
        }
        // A close request from the window manager (a close event for the native
        // window) is refused.
        QCloseEvent wmClose;
        // Sent to the native window, as a window manager's close request would arrive, rather than
        // through QWidget::close.
        QCoreApplication::sendEvent(c->windowHandle(), &wmClose);
        QVERIFY(c->isVisible());
        QVERIFY(fIsLoaded(c));
    }
};

// Creates the application and runs each private slot in turn, with cleanup after every one. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEntryWindows)
#include "test_entry_windows.moc"
