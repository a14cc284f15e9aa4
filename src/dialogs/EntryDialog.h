#pragma once
// What the three entry windows (Set Time, Set Date, Set Countdown) share: what
// they need of the windows that open them, and a dialog base with their common
// behaviour; Set Time and Set Date hand the value chosen back to their caller.

#include "datetime/SerialDate.h"

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class stdCspn;

// The run's window references the entry windows read and set. The session owns
// them; the main window hands them to every entry window it makes.
struct FormRefs {
    QPointer<QWidget> &goCallerForm;     // the window that asked for another
    QPointer<QWidget> &goActiveForm;     // the window last activated
    const QPointer<QWidget> &goMainForm; // the main window, once it is loaded

    bool activeFormIsMain() const { return goActiveForm && goActiveForm == goMainForm; }
};

// The countdown's time to count, as Set Countdown sets it: read when the window
// opens, set at every step (the countdown shows it at once on both of its
// displays and counts it at the next Start), and kept in the settings on Close.
class ICountdownTime {
public:
    virtual ~ICountdownTime() = default;
    virtual std::int32_t timeToCount() const = 0; // milliseconds
    virtual void setTimeToCount(std::int32_t ms) = 0;
    virtual void keepTimeToCount() = 0;
};

// A fixed-size modal window without close box, control menu or taskbar button,
// designed in twips; some cannot be moved by the user either. Form_Activate runs once each time the
// window is shown (a message box closing over it does not make it active anew). Closing it from the
// window manager is refused: each window has its own Close button.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    // How a window is designed: its name and caption, its size inside the frame
    // in twips, whether the user may move it, and its font ("MS Sans Serif"
    // 8.25 pt, bold or not).
    struct Design {
        const char *name;
        const char *caption;
        int widthTwips;
        int heightTwips;
        bool movable;
        bool boldFont;
    };
    EntryDialog(const Design &design, QWidget *parent);
    ~EntryDialog() override;

    virtual void Form_Activate() = 0;
    virtual void cmdOK_Click() = 0;

    // Twips to pixels on the screen the program runs on.
    static QRect twipsRect(int left, int top, int width, int height);
    // The window's width in twips.
    int widthTwips() const;

protected:
    // A value label: single border, window colours, the given point size.
    QLabel *valueLabel(QWidget *parent, const char *name, const QRect &r, qreal pointSize, bool bold,
                       const QString &text);
    // A borderless display in the menu colour for a spin button.
    QWidget *spinDisplay(QWidget *parent, const char *name, const QRect &r);
    // The Close button: not the default button unless `isDefault`.
    QPushButton *closeButton(const QString &text, const QString &tip, const QRect &r, bool isDefault);
    // The fonts every entry window takes at load: the first of "MS Sans Serif",
    // "Arial" and "Arial Narrow" that exists, sizes and boldness kept.
    void SetEntryFonts();
    // Makes a spin button on a display, with its Spin event going to `handler`.
    template <class F>
    stdCspn *makeSpin(QWidget *display, F handler);
    // Lets the pending window events run, twice.
    static void LetPendingEventsRun();
    // Makes a spin button a control of its own for keys and readers: its
    // name, the text of the value it changes, its Page Up/Page Down step (0
    // for none); the value's box is highlighted while the button has the focus.
    void describeSpin(stdCspn *spin, const QString &name, QWidget *valueBox,
                      std::function<QString()> value, std::int32_t pageStep);
    // The value typed digits give: the last two digits when they make a number
    // from `lo` to `hi`, else the last digit alone when it does; none otherwise.
    static std::optional<int> fTypedNumber(const QString &digits, int lo, int hi);
    // The control that has the focus when the window opens.
    void setFirstValue(QWidget *w) { mpFirstValue = w; }

    // Esc closes the window as its Close button does.
    void keyPressEvent(QKeyEvent *e) override;

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override { }

private:
    stdCspn *newSpin(QWidget *display);
    QPointer<QWidget> mpFirstValue;
    bool mbActivatePending = false;
    bool mbMovable = true;
};

// An entry window that sets one value of its caller's (the time or the date of
// an editor row): opened on the caller's text, it hands the value chosen back
// when it is closed with one. The caller owns the row; the window only its
// own value.
class EntryValueDialog : public EntryDialog {
public:
    using EntryDialog::EntryDialog;

    // The text the window opens on at its next showing; no value chosen yet.
    void Open(const QString &callerText)
    {
        msCallerText = callerText;
        mdtChosen.reset();
    }
    // The value of the last Close since Open; none when the window was hidden
    // without one (from the notification area) or is still open.
    std::optional<SerialDate> chosen() const { return mdtChosen; }
    // Open, then the modal show through `showModal`, then the value chosen.
    std::optional<SerialDate> Pick(const QString &callerText,
                                   const std::function<void(QWidget *)> &showModal);

protected:
    QString msCallerText;
    std::optional<SerialDate> mdtChosen;
};

#include "common/stdCspn.h"

template <class F>
stdCspn *EntryDialog::makeSpin(QWidget *display, F handler)
{
    stdCspn *spin = newSpin(display);
    connect(spin, &stdCspn::Spin, this, [handler](std::int32_t n) { handler(n); });
    return spin;
}
