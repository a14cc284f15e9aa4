/*
 * Turns a plain widget into a two-half spin button. Create hooks the display through an event
 * filter and a dynamic property; the filter paints the up and down halves with apiScrollButton and
 * turns clicks, arrow and page keys, and digits into SpinUp/SpinDn/Spin and Typed signals. Holding
 * a half runs a periodic timer that fires first after 10 ms and then every 100 ms until release or
 * StopAll. An accessibility factory presents the display as a spin box whose value comes from the
 * value source. Destroy and the timer handler work together so the timer is never released inside
 * its own callback.
 */
#include "stdCspn.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "platform/Services.h"
#include "platform/Timers.h"
#include "stdBGDI.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace {
// The first tick comes almost at once after a press; the handler then switches to the slower
// repeat rate.
constexpr int kFirstRepeatMs = 10;
constexpr int kRepeatMs = 100;
// The property by which a display finds its spin button.
constexpr char kSpinProperty[] = "brimwellSpin";

// Null for a display that Create never registered, or once the destructor has cleared the
// property.
stdCspn *spinOf(const QObject *display)
{
    return qobject_cast<stdCspn *>(display->property(kSpinProperty).value<QObject *>());
}

// The display as assistive technology sees it: a spin button with a name, the
// value its window shows, and increase and decrease actions that step it.
class SpinAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinAccessible(QWidget *display) : QAccessibleWidget(display, QAccessible::SpinBox) { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const stdCspn *spin = spinOf(widget());
            // The value is the value source's text, trimmed, and is empty when no source was set.
            return spin ? spin->valueText().trimmed() : QString();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        // Only these three actions are offered; the base class's other actions are not listed.
        return {increaseAction(), decreaseAction(), setFocusAction()};
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == increaseAction())
            return {QStringLiteral("Up")};
        if (action == decreaseAction())
            return {QStringLiteral("Down")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
    void doAction(const QString &action) override
    {
        stdCspn *spin = spinOf(widget());
        // Increase and decrease each step one unit, as the Up and Down keys do.
        if (spin && action == increaseAction())
            spin->StepBy(1);
        else if (spin && action == decreaseAction())
            spin->StepBy(-1);
        else
            QAccessibleWidget::doAction(action);
    }

    // The value is the window's; a number when it reads as one (a month name
    // is given as its text).
    QVariant currentValue() const override
    {
        const QString v = text(QAccessible::Value);
        bool ok = false;
        const int n = v.toInt(&ok);
        // A trimmed " 7" reads as the number 7; text that is no integer is passed on as a string.
        return ok ? QVariant(n) : QVariant(v);
    }
    // Setting a value does nothing, and no minimum or maximum is reported.
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return QVariant(); }
    QVariant minimumValue() const override { return QVariant(); }
    QVariant minimumStepSize() const override { return QVariant(1); }
};

QAccessibleInterface *spinAccessibleFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    // Only displays registered through Create get this interface; other widgets keep Qt's default.
    if (w && spinOf(w))
        return new SpinAccessible(w);
    return nullptr;
}
} // namespace

namespace {
// Every spin button of the program, as the general services see them: a
// message box stops them before it opens.
class SpinButtons final : public IHeldControls {
public:
    void StopAll() override { stdCspn::StopAll(); }
};
} // namespace

stdCspn::stdCspn(QObject *parent) : QObject(parent)
{
    // The stopper has no state of its own; it is kept to the end of the
    // process, as a box may open while statics go. Each run that makes a spin
    // button learns of it.
    static SpinButtons *const sSpinButtons = new SpinButtons;
    RegisterHeldControls(*sSpinButtons);
    // Without timer or clock services, Class_Initialize raises and tmrSpin stays null, so
    // StartSpin then does nothing.
    Class_Initialize();
}

stdCspn::~stdCspn()
{
    // The display is detached from the filter and its property cleared, so spinOf and the factory
    // no longer reach this object; a display already deleted leaves pbxSpin null.
    if (pbxSpin) {
        pbxSpin->removeEventFilter(this);
        pbxSpin->setProperty(kSpinProperty, QVariant());
    }
    if (tmrSpin)
        tmrSpin->setEnabled(false);
}

void stdCspn::Class_Initialize()
{
    Step("stdCspn.Class_Initialize", [this] {
        auto &s = platform::services();
        if (!s.timers || !s.clock)
            raiseError(ErrorCode::ObjectNotSet);
        // The timer starts disabled and runs only while a half is held.
        tmrSpin = std::make_unique<platform::PeriodicTimer>(*s.timers, *s.clock);
        tmrSpin->setInterval(kRepeatMs);
        tmrSpin->setEnabled(false);
        connect(tmrSpin.get(), &platform::PeriodicTimer::Timer, this, [this] { tmrSpin_Timer(); });
    });
}

void stdCspn::Create(QWidget *SpinDisplay)
{
    Step("stdCspn.Create", [&] {
        if (!SpinDisplay)
            raiseError(ErrorCode::ObjectRequired);
        pbxSpin = SpinDisplay;
        // ScaleMode 3 makes apiTextHightAndWidth measure in pixels for this display.
        pbxSpin->setProperty("ScaleMode", 3);
        // A borderless display: its inner size is its size.
        mlWidth = pbxSpin->width();
        mlHeight = pbxSpin->height();
        // With a height of 21, each half is 10 rows, painted from rows 0 and 10.
        mlHalfHeight = mlHeight / 2;
        // Reached by Tab; a click steps without taking the focus from a box.
        pbxSpin->setFocusPolicy(Qt::TabFocus);
        // The factory is installed once per process, by the first Create.
        static const bool factoryInstalled = [] {
            QAccessible::installFactory(spinAccessibleFactory);
            return true;
        }();
        Q_UNUSED(factoryInstalled);
        pbxSpin->setProperty(kSpinProperty, QVariant::fromValue(static_cast<QObject *>(this)));
        pbxSpin->installEventFilter(this);
        pbxSpin->update();
    });
}

void stdCspn::Destroy()
{
    Step("stdCspn.Destroy", [this] {
        // The flag is set first, so StepBy, StartSpin and the timer handler refuse any further
        // steps.
        mbDestroyed = true;
        if (tmrSpin)
            tmrSpin->setEnabled(false);
        // A timer is not released inside its own event; that event lets it go.
        if (!mbInTimer)
            tmrSpin.reset();
    });
}

bool stdCspn::spinning() const
{
    // Spinning means a timer exists and is running.
    return tmrSpin && tmrSpin->enabled();
}

void stdCspn::Refresh()
{
    Step("stdCspn.Refresh", [this] { draw(0, 0); });
}

void stdCspn::StartSpin(std::int32_t direction)
{
    Step("stdCspn.StartSpin", [&] {
        // A non-zero direction starts repeating; zero stops the timer and draws both halves
        // raised.
        if (direction != 0) {
            if (mbDestroyed || !tmrSpin)
                return;
            mlDirection = direction;
            // The first tick is due after 10 ms; tmrSpin_Timer sets the 100 ms interval for later
            // ones.
            tmrSpin->setInterval(kFirstRepeatMs);
            tmrSpin->setEnabled(true);
        } else {
            if (tmrSpin)
                tmrSpin->setEnabled(false);
            draw(0, 0);
        }
    });
}

void stdCspn::setSpeakableName(const QString &name)
{
    if (pbxSpin)
        pbxSpin->setAccessibleName(name);
}

void stdCspn::setValueSource(std::function<QString()> source)
{
    mfnValue = std::move(source);
}

QString stdCspn::valueText() const
{
    return mfnValue ? mfnValue() : QString();
}

void stdCspn::StepBy(std::int32_t units)
{
    // A zero step, or a destroyed button, emits no signals.
    if (mbDestroyed || units == 0)
        return;
    // The guard notices if a slot of SpinUp or SpinDn deletes this object, so no member is touched
    // afterwards.
    QPointer<stdCspn> self(this);
    Step("stdCspn.StepBy", [&] {
        if (units > 0)
            emit SpinUp();
        else
            emit SpinDn();
        if (!self || mbDestroyed)
            return;
        std::int32_t n = units;
        // Spin carries the signed count and is sent only after the direction signal, and only if
        // the button survived it.
        emit Spin(n);
    });
}

void stdCspn::NotifyValueChanged()
{
    // No event is sent without a display or while no assistive technology is active.
    if (!pbxSpin || !QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent ev(pbxSpin.data(), QVariant(valueText().trimmed()));
    QAccessible::updateAccessibility(&ev);
}

bool stdCspn::pbxSpin_KeyPress(int key, const QString &text)
{
    switch (key) {
    case Qt::Key_Up:
        StepBy(1);
        return true;
    case Qt::Key_Down:
        StepBy(-1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Page keys step only when a page step has been set; otherwise they pass on.
        if (mlPageStep <= 0)
            return false;
        StepBy(key == Qt::Key_PageUp ? mlPageStep : -mlPageStep);
        return true;
    default:
        break;
    }
    // Only single ASCII digits count, and the last two are kept: typing 1, 2, 3 gives "1", "12",
    // then "23".
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        msTyped = msTyped.right(1) + text[0];
        emit Typed(msTyped);
        return true;
    }
    return false;
}

void stdCspn::draw(int upState, int downState)
{
    // draw only records the states and schedules a repaint; pbxSpin_Paint does the painting.
    mnUpState = upState;
    mnDownState = downState;
    if (pbxSpin)
        pbxSpin->update();
}

bool stdCspn::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other watched object go to the base class.
    if (watched != pbxSpin.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        // The display draws its background first; the halves go on top.
        static_cast<QObject *>(pbxSpin.data())->event(event);
        pbxSpin_Paint();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a quick double click
        // The press's y position, in display coordinates, decides which half was hit.
        pbxSpin_MouseDown(int(static_cast<QMouseEvent *>(event)->position().y()));
        return true;
    case QEvent::MouseButtonRelease:
        pbxSpin_MouseUp();
        return true;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        // Keys with Ctrl, Alt or Meta pass on untouched, so shortcuts still work.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QObject::eventFilter(watched, event);
        return pbxSpin_KeyPress(k->key(), k->text());
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // A focus change forgets the typed digits and repaints to add or remove the focus frame,
        // and the event still passes on.
        msTyped.clear();
        pbxSpin->update();
        emit FocusChanged(event->type() == QEvent::FocusIn);
        return QObject::eventFilter(watched, event);
    default:
        return QObject::eventFilter(watched, event);
    }
}

void stdCspn::StopAll()
{
    // Each spin button belongs to the window it sits in.
    for (QWidget *top : QApplication::topLevelWidgets())
        for (stdCspn *spin : top->findChildren<stdCspn *>())
            if (spin->spinning()) {
                // Refresh draws both halves raised, and StartSpin(0) stops the timer; only spin
                // buttons that descend from a top-level widget are reached.
                spin->Refresh();
                spin->StartSpin(0);
            }
}

void stdCspn::pbxSpin_Paint()
{
    Step("stdCspn.pbxSpin_Paint", [this] {
        QPainter dc(pbxSpin.data());
        // The up half starts at the top and the down half at mlHalfHeight; both are mlHalfHeight
        // tall.
        apiScrollButton(dc, 0, 0, mlHalfHeight, mlWidth, mnUpState, kScrollArrowUp);
        apiScrollButton(dc, mlHalfHeight, 0, mlHalfHeight, mlWidth, mnDownState, kScrollArrowDown);
        if (pbxSpin->hasFocus()) {
            // The focus: a frame of the style's focus rectangle round both halves.
            QStyleOptionFocusRect focus;
            focus.initFrom(pbxSpin.data());
            // The focus frame covers both halves, so with an odd height it leaves out the bottom
            // row.
            focus.rect = QRect(0, 0, mlWidth, 2 * mlHalfHeight);
            pbxSpin->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &dc, pbxSpin.data());
            dc.setPen(QPen(pbxSpin->palette().color(QPalette::Highlight), 2));
            dc.setBrush(Qt::NoBrush);
            // A 2-pixel rectangle in the highlight colour is drawn inside the style's frame as
            // well.
            dc.drawRect(QRect(1, 1, mlWidth - 2, 2 * mlHalfHeight - 2));
        }
    });
}

void stdCspn::pbxSpin_MouseDown(int y)
{
    Step("stdCspn.pbxSpin_MouseDown", [&] {
        // The middle line belongs to the lower half.
        if (2 * y < mlHeight) {
            draw(kScrollPushed, 0);
            // The press only shows the half pushed and starts the timer; the first step comes from
            // the timer's first tick.
            StartSpin(1);
        } else {
            draw(0, kScrollPushed);
            StartSpin(-1);
        }
    });
}

void stdCspn::pbxSpin_MouseUp()
{
    Step("stdCspn.pbxSpin_MouseUp", [this] {
        // Both halves are drawn raised, then StartSpin(0) stops the timer and draws them once
        // more.
        Refresh();
        StartSpin(0);
    });
}

void stdCspn::tmrSpin_Timer()
{
    QPointer<stdCspn> self(this);
    // While this flag is set, Destroy leaves the timer for this handler to release.
    mbInTimer = true;
    Step("stdCspn.tmrSpin_Timer", [&] {
        // After the fast first tick, later ticks come at the repeat rate.
        tmrSpin->setInterval(kRepeatMs);
        // Direction 1 steps up; any other value steps down, and Spin carries the direction itself.
        if (mlDirection == 1)
            emit SpinUp();
        else
            emit SpinDn();
        if (!self || mbDestroyed)
            return;
        emit Spin(mlDirection);
    });
    // If a slot deleted the object, nothing of it may be touched from here on.
    if (!self)
        return;
    mbInTimer = false;
    // A Destroy that came during the handler deferred the release to this point.
    if (mbDestroyed)
        tmrSpin.reset();
}

QWidget *stdCspn::display() const
{
    // Null before Create, or once the display has been deleted.
    return pbxSpin.data();
}
