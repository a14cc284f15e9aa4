#include "SingleInstance.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "platform/MessageBox.h"
#include "startup/CommandLine.h"
#include "stdFAlarm.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <QTimer>

void BringMainWindowBack(stdFAlarm &window)
{
    Step("stdFAlarm.BringMainWindowBack", [&window] {
        stdFAlarm *main = &window;
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
            return;
        }
        if (main->isMinimized() || !main->isVisible())
            main->RestoreFromTray();
        main->raise();
        main->activateWindow();
    });
}

CalendarHandOver::CalendarHandOver(stdFAlarm &window, QObject *parent) : QObject(parent), mWindow(window)
{
    // A modal window that closes unblocks the main window (when it has been
    // shown) and moves the focus; look again once it has left.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { tryOpenSoon(); });
    window.installEventFilter(this);
}

bool CalendarHandOver::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::WindowUnblocked)
        tryOpenSoon();
    return QObject::eventFilter(watched, e);
}

void CalendarHandOver::tryOpenSoon()
{
    if (!mPending.isEmpty())
        QTimer::singleShot(0, this, [this] { tryOpen(); });
}

void CalendarHandOver::request(const QString &path)
{
    mPending = path;
    tryOpen();
}

void CalendarHandOver::tryOpen()
{
    if (mPending.isEmpty() || mbOpening)
        return;
    BringMainWindowBack(mWindow);
    if (QApplication::activeModalWidget())
        return;
    const QString path = mPending;
    mPending.clear();
    mbOpening = true;
    Step("stdFAlarm.OpenHandedCalendar", [&] {
        // Checked again here: the file may have changed since the later start
        // looked at it.
        const QString problem = startup::fCalendarFileProblem(path);
        if (!problem.isEmpty())
            fMsgBoxSafe(QStringLiteral("The calendar ") + path + QStringLiteral(" was not opened: ")
                            + problem + QStringLiteral("."),
                        platform::MsgBoxStyle::Exclamation, QStringLiteral("NoTitle"));
        else
            mWindow.OpenCalendarFile(path);
    });
    mbOpening = false;
    // Another file handed over meanwhile (during the save question).
    tryOpenSoon();
}
