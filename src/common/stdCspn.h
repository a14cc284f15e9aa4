#pragma once
// stdCspn: turns a plain borderless widget into an up/down spin button. The
// upper half is a scroll-up arrow button, the lower half a scroll-down one.
// While a mouse button is held on either half the object raises SpinUp or
// SpinDn and then Spin(direction): about 10 ms after the press and then every
// 100 ms until the release. Between repeats it does nothing at all: the repeat
// is one timer of the timer component, and the halves are drawn only when their
// state changes.

#include <QObject>
#include <QPointer>
#include <cstdint>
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

    std::int32_t direction() const { return mlDirection; }
    bool spinning() const;
    int halfHeight() const { return mlHalfHeight; }

signals:
    void SpinUp();
    void Spin(std::int32_t Direction);
    void SpinDn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Class_Initialize();
    void pbxSpin_Paint();
    void pbxSpin_MouseDown(int y);
    void pbxSpin_MouseUp();
    void tmrSpin_Timer();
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
    bool mbInTimer = false;
    bool mbDestroyed = false;
};
