/*
 * Passes the system's setting-change notice to the appointment editor, which refreshes its dates;
 * with no source, the relay connects nothing.
 */
#include "SettingChange.h"

#include "common/Guard.h"
#include "platform/SystemInfo.h"

void sysInfo_SettingChanged(const AppointmentEditorSource &appointmentEditor)
{
    Step("stdFSysInfo.sysInfo_SettingChanged", [&] {
        if (!appointmentEditor)
            return;
        IAppointmentDates *dates = appointmentEditor();
        // An empty source is ignored, but a source that yields no editor raises ObjectNotSet.
        if (!dates)
            raiseError(ErrorCode::ObjectNotSet);
        dates->RefreshAppDates();
    });
}

SettingChangeRelay::SettingChangeRelay(platform::ISystemInfo *source,
                                       AppointmentEditorSource appointmentEditor, QObject *parent)
    : QObject(parent)
{
    if (source)
        connect(source, &platform::ISystemInfo::settingChanged, this,
                [editor = std::move(appointmentEditor)] { sysInfo_SettingChanged(editor); });
}
