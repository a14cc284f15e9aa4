/*
 * Implements the spin button. The constructor builds a periodic timer from the platform services,
 * and Create attaches an event filter to the display, which routes its paint and mouse events to
 * the pbxSpin_ handlers. A press picks a half from its y, draws that half pushed and starts the
 * timer at the short first interval. Each tick sets the normal interval and raises the direction
 * signal and then Spin. A release or StopAll redraws the halves and stops the timer. mbInTimer and
 * mbDestroyed let Destroy, even from a signal handler during a tick, defer releasing the timer
 * until the tick returns.
 */
#include "stdCspn.h"

#include "Guard.h"
#include "platform/Services.h"
#include "platform/Timers.h"
#include "stdBGDI.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {
// The first tick comes 10 ms after a press; tmrSpin_Timer then sets 100 ms for every later tick.
constexpr int kFirstRepeatMs = 10;
constexpr int kRepeatMs = 100;
} // namespace

stdCspn::stdCspn(QObject *parent) : QObject(parent)
{
    Class_Initialize();
}

stdCspn::~stdCspn()
{
    // pbxSpin becomes null when the display is deleted, so the filter is removed only from a
    // display that still exists.
    if (pbxSpin)
        pbxSpin->removeEventFilter(this);
    if (tmrSpin)
        tmrSpin->setEnabled(false);
}

void stdCspn::Class_Initialize()
{
    Step("stdCspn.Class_Initialize", [this] {
        auto &s = platform::services();
        if (!s.timers || !s.clock)
            raiseError(ErrorCode::ObjectNotSet);
        tmrSpin = std::make_unique<platform::PeriodicTimer>(*s.timers, *s.clock);
        tmrSpin->setInterval(kRepeatMs);
        // The timer is made disabled and runs only once StartSpin gives it a direction.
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
        pbxSpin->setProperty("ScaleMode", 3);
        // A borderless display: its inner size is its size.
        mlWidth = pbxSpin->width();
        mlHeight = pbxSpin->height();
        mlHalfHeight = mlHeight / 2;
        // Width and height are read once here, so a later resize of the display does not move the
        // split between the halves.
        pbxSpin->installEventFilter(this);
        pbxSpin->update();
    });
}

void stdCspn::Destroy()
{
    Step("stdCspn.Destroy", [this] {
        // The flag is set first, so a tick that is running stops before it emits Spin.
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
    return tmrSpin && tmrSpin->enabled();
}

void stdCspn::Refresh()
{
    Step("stdCspn.Refresh", [this] { draw(0, 0); });
}

void stdCspn::StartSpin(std::int32_t direction)
{
    Step("stdCspn.StartSpin", [&] {
        if (direction != 0) {
            // After Destroy, or with no timer, a direction is ignored and spinning() stays false.
            if (mbDestroyed || !tmrSpin)
                return;
            mlDirection = direction;
            // Every start restarts at the short first interval, so a press during a repeat gives a
            // quick first step again.
            tmrSpin->setInterval(kFirstRepeatMs);
            tmrSpin->setEnabled(true);
        } else {
            if (tmrSpin)
                tmrSpin->setEnabled(false);
            draw(0, 0);
        }
    });
}

void stdCspn::draw(int upState, int downState)
{
    mnUpState = upState;
    mnDownState = downState;
    // update() only schedules a repaint; the Paint event passes through eventFilter, which draws
    // the stored states.
    if (pbxSpin)
        pbxSpin->update();
}

bool stdCspn::eventFilter(QObject *watched, QEvent *event)
{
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
        pbxSpin_MouseDown(int(static_cast<QMouseEvent *>(event)->position().y()));
        return true;
    case QEvent::MouseButtonRelease:
        pbxSpin_MouseUp();
        return true;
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
                spin->Refresh();
                spin->StartSpin(0);
            }
}

void stdCspn::pbxSpin_Paint()
{
    Step("stdCspn.pbxSpin_Paint", [this] {
        QPainter dc(pbxSpin.data());
        apiScrollButton(dc, 0, 0, mlHalfHeight, mlWidth, mnUpState, kScrollArrowUp);
        apiScrollButton(dc, mlHalfHeight, 0, mlHalfHeight, mlWidth, mnDownState, kScrollArrowDown);
    });
}

void stdCspn::pbxSpin_MouseDown(int y)
{
    // For a height of 20, a press at y 9 gives 18 < 20, the upper half, and at y 10 it gives 20,
    // the lower half.
    Step("stdCspn.pbxSpin_MouseDown", [&] {
        // The middle line belongs to the lower half.
        if (2 * y < mlHeight) {
            draw(kScrollPushed, 0);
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
        Refresh();
        StartSpin(0);
    });
}

void stdCspn::tmrSpin_Timer()
{
    // A handler of the signals may delete this object; self turns null then, and no member is
    // touched afterwards.
    QPointer<stdCspn> self(this);
    mbInTimer = true;
    Step("stdCspn.tmrSpin_Timer", [&] {
        tmrSpin->setInterval(kRepeatMs);
        // Any direction other than 1 raises SpinDn.
        if (mlDirection == 1)
            emit SpinUp();
        else
            emit SpinDn();
        if (!self || mbDestroyed)
            return;
        emit Spin(mlDirection);
    });
    if (!self)
        return;
    mbInTimer = false;
    // This is the deferred release for a Destroy that came during this tick.
    if (mbDestroyed)
        tmrSpin.reset();
}
