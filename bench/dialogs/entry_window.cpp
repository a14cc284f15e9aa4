// Shows the Set Time or the Set Date window on the program's real platform
// services, opened over a stand-in editor on a row's text, and keeps it up: for looking at
// it and for measuring a held spin button (spin_hold.sh).
//   entry_window time "  7:30 PM"
//   entry_window date 3/5/2003
#include "common/stdBGenlCommon.h"
#include "dialogs/stdFSetDate.h"
#include "dialogs/stdFSetTime.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Fakes.h"
#include "platform/GuiEnvironment.h"
#include "platform/QtDesktop.h"
#include "platform/QtMessageBox.h"
#include "platform/MessageBox.h"
#include "platform/Regional.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    platform::prepareGuiEnvironment();
    QApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("time");
    const QString value = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    platform::SystemClock clock;
    platform::QtTimerSource timers;
    platform::EventLoopWaiter waiter;
    platform::MemorySettingsStore settings;
    platform::QtMessageBoxPresenter msgbox;
    platform::QtDesktop desktop;
    platform::QtRegionalSettings regional;
    platform::ServicesScope scope({.clock = &clock,
                                   .timers = &timers,
                                   .waiter = &waiter,
                                   .settings = &settings,
                                   .msgbox = &msgbox,
                                   .desktop = &desktop,
                                   .regional = &regional});
    InitCommon();

    QPointer<QWidget> caller, active, mainForm; // no main window in this program
    QWidget editor;
    editor.setWindowTitle(QStringLiteral("Stand-in editor"));
    editor.resize(480, 300);
    editor.move(100, 100);
    editor.show();
    active = &editor;
    caller = &editor;
    QPointer<stdFSetDate> setDate;
    QPointer<stdFSetTime> setTime;
    EntryValueDialog *w = nullptr;
    if (which == QLatin1String("date"))
        w = fSetDateWindow(setDate, FormRefs{caller, active, mainForm}, &editor);
    else
        w = fSetTimeWindow(setTime, FormRefs{caller, active, mainForm}, &editor);
    w->Open(value);
    // Centred on the editor and level with its top, as the editors place it.
    w->move(editor.x() + editor.width() / 2 - w->width() / 2, editor.y());
    w->show();
    std::printf("%s\n", qPrintable(w->windowTitle()));
    std::fflush(stdout);
    return app.exec();
}
