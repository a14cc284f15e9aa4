#pragma once
// stdCspn: turns a plain borderless widget into an up/down spin button. The
// upper half is a scroll-up arrow button, the lower half a scroll-down one.
// While a mouse button is held on either half the object raises SpinUp or
// SpinDn and then Spin(direction): about 10 ms after the press and then every
// 100 ms until the release. Between repeats it does nothing at all: the repeat
// is one timer of the timer component, and the halves are drawn only when their
// state changes.
//
// The display is also a control of its own for the keyboard and for screen
// readers: it takes the focus by Tab (a click leaves the focus where it is),
// shows the focus with a frame, steps once per Up or Down key (and by a larger
// step with Page Up or Page Down where the window gives one), hands typed
// digits to its window (Typed), and appears to assistive technology as a spin
// button with a name, the value its window shows and increase and decrease
// actions.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace platform {
class PeriodicTimer;
}

class stdCspn : public QObject {
    Q_OBJECT
public:
    explicit stdCspn(QObject *parent = nullptr);
    ~stdCspn() override;

    // Binds the object to its display and takes the display's inner size (in
    // pixels) once. Call once, after construction.
    void Create(QWidget *SpinDisplay);
    // Stops the repeat timer and releases it; no event is raised afterwards.
    void Destroy();
    // Draws both halves unpressed.
    void Refresh();
    // A direction (+1 up, -1 down) starts the repeat; 0 stops it and redraws.
    void StartSpin(std::int32_t direction);

    // Stops every spin button of the program that is repeating (a message box
    // is about to open over a held button, which would go on stepping
    // behind it, as the box takes the button's release).
    static void StopAll();

    // What a screen reader calls the control ("Hours", "Day").
    void setSpeakableName(const QString &name);
    // The text of the value the control changes, as its window shows it.
    void setValueSource(std::function<QString()> source);
    QString valueText() const;
    // Page Up and Page Down step by this many units (0: the keys do nothing).
    void setPageStep(std::int32_t units) { mlPageStep = units; }
    std::int32_t pageStep() const { return mlPageStep; }
    // One step at once, as a key or an assistive technology's action asks for
    // it: Spin(units) with units +1 or -1, or the page step. Nothing after
    // Destroy.
    void StepBy(std::int32_t units);
    // Tells assistive technology that the value changed (the window calls it
    // after it showed a new value).
    void NotifyValueChanged();
    QWidget *display() const;

    std::int32_t direction() const { return mlDirection; }
    bool spinning() const;
    int halfHeight() const { return mlHalfHeight; }

signals:
    void SpinUp();
    void Spin(std::int32_t Direction);
    void SpinDn();
    // Digits typed while the control has the focus: the last two typed since
    // it took the focus ("7", then "73", then "31").
    void Typed(const QString &digits);
    // The control took (true) or lost the focus.
    void FocusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Class_Initialize();
    void pbxSpin_Paint();
    void pbxSpin_MouseDown(int y);
    void pbxSpin_MouseUp();
    void tmrSpin_Timer();
    bool pbxSpin_KeyPress(int key, const QString &text);
    void draw(int upState, int downState);

    std::int32_t mlDirection = 0;
    int mlWidth = 0;
    int mlHeight = 0;
    int mlHalfHeight = 0;
    QPointer<QWidget> pbxSpin;
    std::unique_ptr<platform::PeriodicTimer> tmrSpin;
    // The state each half is drawn in (0 normal, 512 pressed).
    int mnUpState = 0;
    int mnDownState = 0;
    std::int32_t mlPageStep = 0;
    std::function<QString()> mfnValue;
    QString msTyped;
    bool mbInTimer = false;
    bool mbDestroyed = false;
};
