#pragma once
// The options window "Tollbrook Options": the colours of the four LCD displays
// (digits and background) and whether due messages pop up while the main window
// is hidden. Every change takes effect and is saved at once; there is no Cancel.
// OK hides the window (it stays loaded); the close box unloads it.

#include <QDialog>

class stdCLCD;
struct TimekeepingState;
class QCheckBox;
class QGroupBox;
class QPushButton;

// What the options window needs of the main window: its four displays
// (0 current time, 1 and 2 countdown, 3 stopwatch) and the mask boxes around them.
class IDisplayHost {
public:
    virtual ~IDisplayHost() = default;
    virtual stdCLCD &display(int index) = 0;
    virtual QWidget *mask(int index) = 0;
    // The main window's start-up is running (it ticks the options' boxes).
    virtual bool loading() const = 0;
};

class stdFAlarmOpts : public QDialog {
    Q_OBJECT
public:
    // The "Pop Up Messages" option is tk.gbPopUpMessages.
    stdFAlarmOpts(IDisplayHost &host, TimekeepingState &tk, QWidget *parent = nullptr);
    ~stdFAlarmOpts() override;

    // Handlers, public so that the main window (and tests) can run them.
    void ckbxPopups_Click();
    void cmdForecolor_Click();
    void cmdBackcolor_Click();
    void cmdOK_Click();
    // "Start at login" (stdFAlarmOpts_autostart.cpp).
    void ckbxAutostart_Click();
    void RefreshAutostartOption();

    // Controls.
    QGroupBox *frmLCD = nullptr;
    QPushButton *cmdForecolor = nullptr;
    QPushButton *cmdBackcolor = nullptr;
    QCheckBox *ckbxPopups = nullptr;
    QPushButton *cmdOK = nullptr;
    QCheckBox *ckbxAutostart = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void AddAutostartOption();
    void KeepButtonsInsideTheFrame();
    IDisplayHost &mHost;
    TimekeepingState &mTk;
};
