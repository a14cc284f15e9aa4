#pragma once
// The hidden window that owns the notification-area icon, receives its mouse
// messages and carries the icon's pop-up menu (Clock, Exit).

#include <QIcon>
#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QAction;

namespace platform {
class INotifyIcon;
}

// Icon calls; the result is not looked at by the callers.
bool AddSystrayIcon(QWidget *trayWindow, int iconId, int flags, const QIcon &icon, const QString &tip,
                    int callbackMessage);
bool ModifySystrayIcon(QWidget *trayWindow, int iconId, int flags, const QIcon &icon, const QString &tip,
                       int callbackMessage);
bool DeleteSystrayIcon(QWidget *trayWindow, int iconId);
// The tip as the icon shows it: at most 63 characters a line.
QString fSystrayTip(const QString &tip);
// Whether the desktop has a notification area in which the icon can live.
bool fSystrayAvailable();

// The windows the icon's commands look at before they act, as the window that
// opens them knows them.
struct TrayModals {
    // The loaded windows to hide: the entry windows, the editors, System
    // Information and About, in that order.
    std::function<std::vector<QWidget *>()> windowsToHide;
    // The options window when it is loaded, else null. It is not hidden: the
    // user is asked to close it first.
    std::function<QWidget *()> options;
};

class stdFSysTray : public QWidget {
    Q_OBJECT
public:
    explicit stdFSysTray(TrayModals modals, QWidget *parent = nullptr);
    ~stdFSysTray() override;

    void Form_Load();
    // Mouse message from the icon: 514 left up, 515 left double click, 517 right up.
    void Form_MouseMove(int message, QPoint globalPos);
    void mnuViewClock_Click();
    void mnuExit_Click();
    bool fHideModals();

    QMenu *mnuView = nullptr;
    QAction *mnuViewMo = nullptr;
    QAction *mnuViewYr = nullptr;
    QAction *mnuViewClock = nullptr;
    QAction *mnuSep = nullptr;
    QAction *mnuExit = nullptr;

    // Pops the menu up; tests replace it to see what would be shown.
    std::function<void(QMenu *, QPoint)> popupMenu;

signals:
    // The icon's Clock command: the main window comes back.
    void clockRequested();
    // The icon's Exit command, just before the program ends.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    TrayModals mModals;
};
