#include "SettingChange.h"

#include "common/Guard.h"
#include "platform/SystemInfo.h"

std::function<IAppointmentDates *()> &appointmentEditorHook()
{
    static std::function<IAppointmentDates *()> hook;
    return hook;
}

void sysInfo_SettingChanged()
{
    Step("stdFSysInfo.sysInfo_SettingChanged", [] {
        auto &editor = appointmentEditorHook();
        if (!editor)
            return;
        IAppointmentDates *dates = editor();
        if (!dates)
            raiseError(ErrorCode::ObjectNotSet);
        dates->RefreshAppDates();
    });
}

SettingChangeRelay::SettingChangeRelay(platform::ISystemInfo *source, QObject *parent) : QObject(parent)
{
    if (source)
        connect(source, &platform::ISystemInfo::settingChanged, this, [] { sysInfo_SettingChanged(); });
}
