/*
 * Wraps the notification-icon service. The free functions add, change and remove the icon, cutting
 * each line of its tip to 63 characters. stdFSysTray owns the icon's pop-up menu and turns the
 * icon's mouse messages into the Clock and Exit commands. Both commands first call fHideModals,
 * which hides the windows supplied by TrayModals and refuses while the options window is open;
 * only after that do they emit their signal. Each icon call runs inside Step, and closing the
 * window removes the icon.
 */
#include "stdFSysTray.h"

#include "common/Guard.h"
#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "platform/NotifyIcon.h"
#include "platform/Services.h"

#include <QCloseEvent>
#include <QMenu>

namespace {
platform::INotifyIcon *notifyIcon()
{
    return platform::services().notifyIcon;
}
} // namespace

QString fSystrayTip(const QString &tip)
{
    // Each line of a tip of several lines keeps to the limit.
    QStringList lines = tip.split(QLatin1Char('\n'));
    // Lines are cut one at a time. For example, a tip of a 70-character line, a break, then
    // "Alarm" gives the first 63 characters, the break, then "Alarm".
    for (QString &line : lines)
        line.truncate(63);
    return lines.join(QLatin1Char('\n'));
}

bool fSystrayAvailable()
{
    auto *icon = notifyIcon();
    // Also false when no icon service is registered at all.
    return icon && icon->available();
}

// The window, id, flags and callback arguments are ignored; only the icon and tip reach the
// service. The result stays false when there is no service.
bool AddSystrayIcon(QWidget *, int, int, const QIcon &icon, const QString &tip, int)
{
    bool ok = false;
    Step("stdBSystray.AddSystrayIcon", [&] {
        if (auto *n = notifyIcon())
            ok = n->add(icon, fSystrayTip(tip));
    });
    return ok;
}

bool ModifySystrayIcon(QWidget *, int, int, const QIcon &icon, const QString &tip, int)
{
    bool ok = false;
    Step("stdBSystray.ModifySystrayIcon", [&] {
        if (auto *n = notifyIcon())
            ok = n->modify(icon, fSystrayTip(tip));
    });
    return ok;
}

bool DeleteSystrayIcon(QWidget *, int)
{
    bool ok = false;
    Step("stdBSystray.DeleteSystrayIcon", [&] {
        if (auto *n = notifyIcon())
            ok = n->remove();
    });
    return ok;
}

stdFSysTray::stdFSysTray(TrayModals modals, QWidget *parent)
    : QWidget(parent), mModals(std::move(modals))
{
    setObjectName(QStringLiteral("stdFSysTray"));
    setWindowTitle(QStringLiteral("Form1"));
    mnuView = new QMenu(QStringLiteral("&View"), this);
    mnuViewMo = mnuView->addAction(QStringLiteral("&Month"));
    mnuViewYr = mnuView->addAction(QStringLiteral("&Year"));
    mnuViewClock = mnuView->addAction(QStringLiteral("&Clock"));
    mnuSep = mnuView->addSeparator();
    mnuExit = mnuView->addAction(QStringLiteral("&Exit"));
    connect(mnuViewClock, &QAction::triggered, this, [this] { mnuViewClock_Click(); });
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    // By default the menu pops up at the global position it is given.
    popupMenu = [](QMenu *m, QPoint at) { m->popup(at); };
    // Mouse messages are connected only when a service exists at construction time.
    if (auto *n = notifyIcon())
        connect(n, &platform::INotifyIcon::mouseMessage, this,
                [this](int message, QPoint at) { Form_MouseMove(message, at); });
}

stdFSysTray::~stdFSysTray() = default;

void stdFSysTray::Form_Load()
{
    RegisterLoadedForm(this);
    // Month and Year stay in the menu but are hidden, and no handler is connected to them.
    mnuViewYr->setVisible(false);
    mnuViewMo->setVisible(false);
}

void stdFSysTray::Form_MouseMove(int message, QPoint globalPos)
{
    // While one of our message boxes is open, the icon does nothing.
    if (fMsgBoxShowing())
        return;
    Step("stdFSysTray.Form_MouseMove", [&] {
        switch (message) {
        // A right-button release opens the menu at the pointer. A left-button release and a double
        // click both act as Clock.
        case 517:
            popupMenu(mnuView, globalPos);
            break;
        case 514:
        case 515:
            mnuViewClock_Click();
            break;
        default:
            break;
        }
    });
}

void stdFSysTray::mnuViewClock_Click()
{
    // While the options window is open, nothing is emitted.
    if (!fHideModals())
        return;
    emit clockRequested();
}

void stdFSysTray::mnuExit_Click()
{
    if (!fHideModals())
        return;
    // The signal is emitted before ExitApp, so listeners run while the program is still up.
    emit exitRequested();
    ExitApp();
}

bool stdFSysTray::fHideModals()
{
    bool result = false;
    Step("stdFSysTray.fHideModals", [&] {
        // The entry windows and editors, then System Information and About.
        if (mModals.windowsToHide)
            for (QWidget *w : mModals.windowsToHide())
                if (w && w->isVisible())
                    w->hide();
        // The other windows are hidden before the options check, so even a refused command leaves
        // them hidden.
        QWidget *opts = mModals.options ? mModals.options() : nullptr;
        if (opts && opts->isVisible()) {
            fMsgBoxSafe(QStringLiteral("Close out options first."), platform::MsgBoxStyle::Exclamation,
                        QStringLiteral("NoTitle"));
            // Returning here leaves result false, which the callers take as "do not act".
            return;
        }
        result = true;
    });
    return result;
}

void stdFSysTray::closeEvent(QCloseEvent *e)
{
    // Form_Unload: the icon goes with the window.
    DeleteSystrayIcon(this, 0);
    QWidget::closeEvent(e);
}
