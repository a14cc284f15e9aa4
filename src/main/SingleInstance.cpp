#include "SingleInstance.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "stdFAlarm.h"

#include <QApplication>

void BringMainWindowBack()
{
    Step("stdFAlarm.BringMainWindowBack", [] {
        auto *main = qobject_cast<stdFAlarm *>(goMainForm.data());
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
