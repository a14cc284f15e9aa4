// The options window's "Start at login" box: whether the program starts when
// the user logs in. The autostart entry itself is the setting; the box shows
// whether it exists each time the window is shown.
#include "stdFAlarmOpts.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "platform/Autostart.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>

void stdFAlarmOpts::AddAutostartOption()
{
    // One row more below "Pop Up Messages"; OK and the window's bottom edge
    // move down by that row.
    const QRect popups = ckbxPopups->geometry();
    const int row = popups.height() * 5 / 4;
    ckbxAutostart = new QCheckBox(QStringLiteral("Start at login"), this);
    ckbxAutostart->setObjectName(QStringLiteral("ckbxAutostart"));
    ckbxAutostart->setToolTip(QStringLiteral("Start the clock when you log in"));
    ckbxAutostart->setGeometry(popups.translated(0, row));
    ckbxAutostart->setVisible(platform::autostartAvailable());
    cmdOK->move(cmdOK->pos() + QPoint(0, row));
    setFixedSize(size() + QSize(0, row));
    RefreshAutostartOption();
    connect(ckbxAutostart, &QCheckBox::toggled, this, [this] { ckbxAutostart_Click(); });
}

void stdFAlarmOpts::RefreshAutostartOption()
{
    Step("stdFAlarmOpts.RefreshAutostartOption", [this] {
        const QSignalBlocker quiet(ckbxAutostart);
        ckbxAutostart->setChecked(platform::autostartEnabled());
    });
}

void stdFAlarmOpts::ckbxAutostart_Click()
{
    QString error;
    if (!platform::setAutostart(ckbxAutostart->isChecked(), QCoreApplication::applicationFilePath(),
                                &error))
        fMsgBoxSafe(error, platform::MsgBoxStyle::Exclamation, QStringLiteral("NoTitle"));
    // The box shows what is on disk, also after a failure.
    RefreshAutostartOption();
}
