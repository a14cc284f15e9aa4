#include "SingleInstance.h"

#include "Guard.h"
#include "stdFAlarm.h"

#include <QApplication>

void BringMainWindowBack()
{
    Step("stdFAlarm.BringMainWindowBack", [] {
        stdFAlarm *main = stdFAlarm::instance();
        if (!main)
            return;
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
