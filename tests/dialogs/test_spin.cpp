// The spin button: when its events come while a half is held, which half a
// press lands in, stopping by release, by StartSpin 0 and by Destroy, and what
// it paints; and the text measure of the drawing module.
#include "TestServices.h"
#include "common/stdBGDI.h"
#include "common/stdCspn.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
const QColor kBackground(255, 0, 255); // a colour no arrow button is drawn in

// A borderless display as the dialogs make them, in a colour the buttons never use.
std::unique_ptr<QWidget> makeDisplay(int w, int h)
{
    // The display paints itself in kBackground because autofill is on with the Window role, so any
    // pixel the spin button leaves undrawn keeps that exact colour in a grab. Without autofill,
    // the unpainted rows could not be told apart from drawn ones.
    auto d = std::make_unique<QWidget>();
    d->setFixedSize(w, h);
    d->setAutoFillBackground(true);
    QPalette p = d->palette();
    p.setColor(QPalette::Window, kBackground);
    d->setPalette(p);
    d->setBackgroundRole(QPalette::Window);
    return d;
}

// True only when every pixel of row y is exactly kBackground. The comparison is exact, so one
// partly painted pixel makes the row count as painted. A zero-width image gives true.
bool rowIsBackground(const QImage &img, int y)
{
    for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) != kBackground)
            return false;
    return true;
}
} // namespace

// init gives each test a fresh TestServices, whose fake clock drives the spin button's timers.
// make builds the display and the spin button. events records the signals as strings in the order
// they arrive, so a test compares whole sequences such as {"up", "spin1"}.
class TestSpin : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> env;
    std::unique_ptr<QWidget> display;
    std::unique_ptr<stdCspn> spin;
    QStringList events;

    // The default 20 x 27 matches the dialogs' displays. Calling make again within a test replaces
    // both the display and the spin button and empties the record, as
    // buttonsCoverTwiceTheHalfHeight does.
    void make(int w = 20, int h = 27)
    {
        display = makeDisplay(w, h);
        spin = std::make_unique<stdCspn>();
        spin->Create(display.get());
        display->show();
        events.clear();
        // SpinUp becomes "up" and SpinDn "dn". Spin carries its signed step ("spin1", "spin-10"),
        // and Typed carries its digits ("typed73"). The lambdas use this as context, so they are
        // dropped with the test object.
        connect(spin.get(), &stdCspn::SpinUp, this, [this] { events << QStringLiteral("up"); });
        connect(spin.get(), &stdCspn::SpinDn, this, [this] { events << QStringLiteral("dn"); });
        connect(spin.get(), &stdCspn::Spin, this,
                [this](std::int32_t d) { events << QStringLiteral("spin%1").arg(d); });
        connect(spin.get(), &stdCspn::Typed, this,
                [this](const QString &d) { events << QStringLiteral("typed") + d; });
    }
    QAccessibleInterface *accessible() const
    {
        // The interface is asked for on the display, the widget the spin button was created on.
        // The role, name, value and actions are all read through it.
        return QAccessible::queryAccessibleInterface(display.get());
    }
    // One input of a script: "key:Up", "key:Ctrl+Up", "text:7", "action:increase",
    // "focus:out".
    void perform(const QString &input)
    {
        // section splits at the first colon only, so "key:Ctrl+Up" gives "key" and "Ctrl+Up".
        // Everything after that first colon stays in arg.
        const QString what = input.section(QLatin1Char(':'), 0, 0);
        const QString arg = input.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("key")) {
            // QKeySequence parses the portable names ("PgUp", "Alt+Down"). Only one chord is
            // allowed, and its key and modifiers are sent apart, so Ctrl+Up arrives as Up with the
            // Control modifier.
            const QKeySequence seq(arg);
            QVERIFY2(seq.count() == 1, qPrintable(input));
            const QKeyCombination k = seq[0];
            QTest::keyClick(display.get(), k.key(), k.keyboardModifiers());
        } else if (what == QLatin1String("text")) {
            // One key event per character, so "731" is three digits in turn and "a+" is 'a' then
            // '+'.
            QTest::keyClicks(display.get(), arg);
        } else if (what == QLatin1String("action")) {
            QAccessibleActionInterface *a = accessible()->actionInterface();
            // QVERIFY and QFAIL inside this helper return only from perform. The calling test goes
            // on, with the failure already recorded.
            QVERIFY(a);
            a->doAction(arg == QLatin1String("increase") ? QAccessibleActionInterface::increaseAction()
                                                         : QAccessibleActionInterface::decreaseAction());
        } else if (what == QLatin1String("focus")) {
            // The focus event is sent straight to the display and focus is not moved for real.
            // This way no window has to be active for the digit reset to be tested.
            QFocusEvent ev(arg == QLatin1String("in") ? QEvent::FocusIn : QEvent::FocusOut);
            QCoreApplication::sendEvent(display.get(), &ev);
        } else {
            QFAIL(qPrintable(input));
        }
    }
    // x = 5 lies inside every display width used here; y alone picks the half.
    void press(int y) { QTest::mousePress(display.get(), Qt::LeftButton, {}, QPoint(5, y)); }
    void release(int y) { QTest::mouseRelease(display.get(), Qt::LeftButton, {}, QPoint(5, y)); }

private slots:
    // Runs before every test function and every data row, so each starts with a new clock and no
    // timers left from the one before.
    void init() { env = std::make_unique<TestServices>(); }
    void cleanup()
    {
        // The spin button goes before the display it was created on. The services go last, after
        // everything made under them.
        spin.reset();
        display.reset();
        env.reset();
    }

    // The first step comes 10 ms after the press, then one every 100 ms. Within the next 1000 ms
    // the steps at 110, 210 … 1010 add ten pairs, giving 2 + 20 = 22 events.
    void heldUpperHalfRepeatsTenTimesASecondUntilReleased()
    {
        make();
        press(3);
        env->clock.advance(9);
        QVERIFY(events.isEmpty());
        env->clock.advance(1);
        QCOMPARE(events, (QStringList{"up", "spin1"}));
        env->clock.advance(1000);
        QCOMPARE(events.size(), 2 + 2 * 10);
        for (int i = 0; i < events.size(); i += 2)
            QCOMPARE(events.mid(i, 2), (QStringList{"up", "spin1"}));
        release(3);
        QVERIFY(!spin->spinning());
        env->clock.advance(5000);
        QCOMPARE(events.size(), 22);
        QCOMPARE(env->clock.activeTimers(), 0);
        QCOMPARE(spin->direction(), 1); // kept after the release
    }

    // A message box takes the mouse button's release, so it stops a held spin
    // button before it opens; also one made before the run's start-up (the
    // main window's load) ran.
    void aBoxStopsAHeldButton_data()
    {
        QTest::addColumn<bool>("startedAfterMade");
        QTest::newRow("made in a started run") << false;
        QTest::newRow("made before the start-up") << true;
    }
    void aBoxStopsAHeldButton()
    {
        QFETCH(bool, startedAfterMade);
        // As in the windows: the spin button belongs to the window it sits in.
        const std::unique_ptr<QWidget> window = makeDisplay(20, 27);
        // The window owns the spin button, as in the dialogs, so the window's unique_ptr deletes
        // it. cleanup does not touch it.
        auto *held = new stdCspn(window.get());
        held->Create(window.get());
        window->show();
        int steps = 0;
        connect(held, &stdCspn::Spin, this, [&steps] { ++steps; });
        // With true, InitCommon runs after the spin button exists. The box must still stop a spin
        // button made before the start-up.
        if (startedAfterMade)
            InitCommon();
        // Row 3 is in the upper half. After 10 ms the first step has come and the button is
        // spinning.
        QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(5, 3));
        env->clock.advance(10);
        QVERIFY(held->spinning());
        int stepsWhileShown = -1;
        // onShow runs while the box is up. If the spin were still running, advancing 1000 ms there
        // would yield about ten steps; zero proves it stopped before the box opened.
        env->msgbox.onShow = [&](const auto &) {
            const int before = steps;
            env->clock.advance(1000);
            stepsWhileShown = steps - before;
        };
        fMsgBoxSafe(QStringLiteral("Tea"), platform::MsgBoxStyle::Exclamation,
                    QStringLiteral("NoTitle"));
        QVERIFY(!held->spinning());
        QCOMPARE(stepsWhileShown, 0);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(5, 3));
    }

    void pressLandsInTheHalfItIsIn_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("y");
        QTest::addColumn<QStringList>("first");
        // The halves split at height / 2: for 26, row 13 is already the lower half; for 27 the
        // middle is 13.5, so row 13 is upper and row 14 lower. The bare last row of 27 still
        // counts as lower.
        QTest::newRow("top row") << 26 << 0 << QStringList{"up", "spin1"};
        QTest::newRow("just above the middle line") << 26 << 12 << QStringList{"up", "spin1"};
        QTest::newRow("middle line of 26") << 26 << 13 << QStringList{"dn", "spin-1"};
        QTest::newRow("row 13 of 27 is above 13.5") << 27 << 13 << QStringList{"up", "spin1"};
        QTest::newRow("row 14 of 27") << 27 << 14 << QStringList{"dn", "spin-1"};
        QTest::newRow("unpainted last row") << 27 << 26 << QStringList{"dn", "spin-1"};
    }
    void pressLandsInTheHalfItIsIn()
    {
        QFETCH(int, height);
        QFETCH(int, y);
        QFETCH(QStringList, first);
        make(20, height);
        press(y);
        env->clock.advance(10);
        QCOMPARE(events, first);
        release(y);
    }

    void keysAndActionsStepAtOnce_data()
    {
        QTest::addColumn<int>("pageStep");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Up") << 0 << QStringList{"key:Up"} << QStringList{"up", "spin1"};
        QTest::newRow("Down") << 0 << QStringList{"key:Down"} << QStringList{"dn", "spin-1"};
        QTest::newRow("Up twice") << 0 << QStringList{"key:Up", "key:Up"}
                                  << QStringList{"up", "spin1", "up", "spin1"};
        // With a page step of 10, Page keys step by 10. A page step of 0 makes them do nothing at
        // all.
        QTest::newRow("Page Up by the page step")
            << 10 << QStringList{"key:PgUp"} << QStringList{"up", "spin10"};
        QTest::newRow("Page Down by the page step")
            << 10 << QStringList{"key:PgDown"} << QStringList{"dn", "spin-10"};
        QTest::newRow("no page step: Page keys do nothing")
            << 0 << QStringList{"key:PgUp", "key:PgDown"} << QStringList{};
        QTest::newRow("Ctrl+Up is no step") << 0 << QStringList{"key:Ctrl+Up"} << QStringList{};
        QTest::newRow("Alt+Down is no step") << 0 << QStringList{"key:Alt+Down"} << QStringList{};
        QTest::newRow("letters are no step") << 0 << QStringList{"text:a+"} << QStringList{};
        // Typed carries the digits since the focus came, cut to the last two: 7, 73, then 731
        // gives 31.
        QTest::newRow("digits: the last two")
            << 0 << QStringList{"text:731"} << QStringList{"typed7", "typed73", "typed31"};
        // The focus going out and in again drops the 4, so the 5 is sent alone, not as 45.
        QTest::newRow("digits start afresh with the focus")
            << 0 << QStringList{"text:4", "focus:out", "focus:in", "text:5"}
            << QStringList{"typed4", "typed5"};
        QTest::newRow("increase action")
            << 0 << QStringList{"action:increase"} << QStringList{"up", "spin1"};
        // The decrease action steps by one even with a page step of 10.
        QTest::newRow("decrease action")
            << 10 << QStringList{"action:decrease"} << QStringList{"dn", "spin-1"};
    }
    void keysAndActionsStepAtOnce()
    {
        QFETCH(int, pageStep);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        make();
        spin->setPageStep(pageStep);
        for (const QString &input : inputs)
            perform(input);
        // At once: no repeat timer runs for a key or an action.
        QCOMPARE(events, expected);
        // No timer runs right after the inputs, and 1000 ms later the record is unchanged. Keys
        // and actions step only once.
        QCOMPARE(env->clock.activeTimers(), 0);
        env->clock.advance(1000);
        QCOMPARE(events, expected);
    }

    void aDestroyedSpinButtonIgnoresKeysAndActions()
    {
        make();
        // Destroyed before any input: neither the key nor the action may emit anything.
        spin->Destroy();
        perform(QStringLiteral("key:Up"));
        perform(QStringLiteral("action:decrease"));
        QVERIFY(events.isEmpty());
    }

    void readersSeeASpinButtonWithNameValueAndActions()
    {
        make();
        // The lambda holds value by reference, so the later assignment is what the next query
        // sees. The leading space of " 7" is gone in the Value text, and currentValue gives the
        // int 7.
        QString value = QStringLiteral(" 7");
        spin->setSpeakableName(QStringLiteral("Hours"));
        spin->setValueSource([&value] { return value; });
        QAccessibleInterface *a = accessible();
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::SpinBox);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Hours"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("7"));
        QVERIFY(a->state().focusable);
        QAccessibleValueInterface *v = a->valueInterface();
        QVERIFY(v);
        QCOMPARE(v->currentValue(), QVariant(7));
        value = QStringLiteral("March"); // a value that is no number is given as text
        QCOMPARE(v->currentValue(), QVariant(QStringLiteral("March")));
        const QStringList actions = a->actionInterface()->actionNames();
        QVERIFY(actions.contains(QAccessibleActionInterface::increaseAction()));
        QVERIFY(actions.contains(QAccessibleActionInterface::decreaseAction()));
    }

    void tabTakesTheFocusAClickDoesNot()
    {
        make();
        QCOMPARE(display->focusPolicy(), Qt::TabFocus);
        QLineEdit box;
        box.show();
        box.setFocus();
        // The press lands on the display while the line edit holds the focus. With TabFocus, a
        // click must not take it away.
        press(3);
        release(3);
        QVERIFY(!display->hasFocus());
    }

    void theFocusIsDrawn()
    {
        // A window of its own, not make: the focus can only be drawn in an active window. The line
        // edit holds the focus first, so `without` shows the unfocused drawing.
        QWidget window;
        auto *d = new QWidget(&window);
        d->setGeometry(0, 0, 20, 27);
        auto *other = new QLineEdit(&window);
        other->setGeometry(0, 40, 50, 20);
        stdCspn s;
        s.Create(d);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        const QImage without = d->grab().toImage();
        d->setFocus(Qt::TabFocusReason);
        QVERIFY(d->hasFocus());
        QVERIFY(d->grab().toImage() != without);
    }

    void secondPressOfADoubleClickStepsToo()
    {
        make();
        // Row 20 of 27 is in the lower half. A double-click event with no press before it still
        // steps down after 10 ms.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 20), QPointF(5, 20), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(display.get(), &dbl);
        env->clock.advance(10);
        QCOMPARE(events, (QStringList{"dn", "spin-1"}));
        release(20);
    }

    void destroyWhileSpinningStopsAtOnce()
    {
        make();
        // Destroyed by the handler of SpinUp: not even the Spin of that repeat comes.
        connect(spin.get(), &stdCspn::SpinUp, this, [this] {
            // make's lambda is connected first, so the second repeat's "up" is already recorded
            // when this one runs. Size 3 therefore means that repeat, and Destroy here keeps its
            // Spin from coming.
            if (events.size() == 3)
                spin->Destroy();
        });
        press(2);
        env->clock.advance(10);
        QCOMPARE(events, (QStringList{"up", "spin1"}));
        env->clock.advance(100);
        QCOMPARE(events, (QStringList{"up", "spin1", "up"}));
        env->clock.advance(2000);
        QCOMPARE(events.size(), 3);
        QCOMPARE(env->clock.activeTimers(), 0);
        // After Destroy, StartSpin(1) starts nothing: no events follow and no timer runs.
        spin->StartSpin(1); // a destroyed spin button does not start again
        env->clock.advance(1000);
        QCOMPARE(events.size(), 3);
    }

    void startSpinZeroStopsAndRedrawsUnpressed()
    {
        make();
        const QImage idle = display->grab().toImage();
        // When idle, StartSpin(0) only redraws, and the image is unchanged.
        spin->StartSpin(0); // idle: only a redraw
        env->clock.advance(1000);
        QVERIFY(events.isEmpty());
        QCOMPARE(display->grab().toImage(), idle);

        press(2);
        const QImage pressed = display->grab().toImage();
        QVERIFY(pressed != idle);
        env->clock.advance(10);
        // Held and already stepped once: StartSpin(0) brings back the idle drawing at once, and
        // the next 1000 ms add nothing to the first pair.
        spin->StartSpin(0); // as the date steps stop a held button
        QCOMPARE(display->grab().toImage(), idle);
        env->clock.advance(1000);
        QCOMPARE(events.size(), 2);
        release(2);
    }

    void buttonsCoverTwiceTheHalfHeight()
    {
        // 300 x 405 twips: 20 x 27 pixels, two 13-pixel buttons, the last row bare.
        make(20, 27);
        // 27 / 2 rounds down to 13. Two buttons cover rows 0 to 25, so row 26 stays kBackground.
        // For a height of 26, the buttons reach row 25, the last one.
        QCOMPARE(spin->halfHeight(), 13);
        const QImage img = display->grab().toImage();
        // SPIN_DUMP, when set, names a file for a tenfold enlarged image of the drawing to look
        // at.
        if (qEnvironmentVariableIsSet("SPIN_DUMP"))
            img.scaled(200, 270).save(qEnvironmentVariable("SPIN_DUMP"));
        QCOMPARE(img.height(), 27);
        for (int y = 0; y < 26; ++y)
            QVERIFY2(!rowIsBackground(img, y), qPrintable(QStringLiteral("row %1 unpainted").arg(y)));
        QVERIFY(rowIsBackground(img, 26));

        make(20, 26);
        const QImage even = display->grab().toImage();
        QVERIFY(!rowIsBackground(even, 25));
    }

    void textMeasureInTheSourceFontAndTheTargetScale_data()
    {
        QTest::addColumn<int>("scaleMode");
        QTest::addColumn<int>("factor");
        // Each ScaleMode is paired with the factor the measure in pixels is multiplied by: 1 for 3
        // and 15 for 1.
        QTest::newRow("pixels") << 3 << 1;
        QTest::newRow("twips") << 1 << 15;
    }
    void textMeasureInTheSourceFontAndTheTargetScale()
    {
        QFETCH(int, scaleMode);
        QFETCH(int, factor);
        QWidget target;
        target.setProperty("ScaleMode", scaleMode);
        QFont small = target.font();
        small.setPointSize(8);
        target.setFont(small);
        QLineEdit source;
        QFont big = source.font();
        big.setPointSize(24);
        big.setBold(true);
        source.setFont(big);
        const QString text = QStringLiteral("Take the bread out");
        QSize size;
        // The text is measured in the source's font on the target. The size comes back in the
        // target's scale, and afterwards the target's own 8-point font is still in place.
        apiTextHightAndWidth(text, &target, size, &source);
        const QFontMetrics fm(big, &target);
        QCOMPARE(size, QSize(fm.horizontalAdvance(text) * factor, fm.height() * factor));
        QCOMPARE(target.font().pointSize(), 8); // the target's own font is back
        QVERIFY(!target.font().bold());

        // With no source, the target's own small font is measured instead.
        apiTextHightAndWidth(text, &target, size, nullptr); // no source: the target's font
        const QFontMetrics own(small, &target);
        QCOMPARE(size.width(), own.horizontalAdvance(text) * factor);
    }
};

// QTEST_MAIN makes the application object the widgets need. The moc include is needed because the
// Q_OBJECT class sits in this .cpp.
QTEST_MAIN(TestSpin)
#include "test_spin.moc"
