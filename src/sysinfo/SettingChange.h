#pragma once
// When the system reports a changed setting (the user's locale or date format),
// the appointment editor rewrites its dates in the new format. The editor
// implements IAppointmentDates; SettingChangeRelay, made with the way to the
// editor, passes the system-information service's notice on to it for as long
// as the relay lives.

#include <QObject>
#include <functional>

namespace platform {
class ISystemInfo;
}

class IAppointmentDates {
public:
    virtual ~IAppointmentDates() = default;
    // Rewrites the editor's grid from the event table in the current date format.
    virtual void RefreshAppDates() = 0;
};

// Returns the appointment editor, loading it hidden when it is not loaded.
// Empty where the program has no appointment editor; the notice then goes nowhere.
using AppointmentEditorSource = std::function<IAppointmentDates *()>;

// The system information window's setting-change handler: calls the
// appointment editor's RefreshAppDates.
void sysInfo_SettingChanged(const AppointmentEditorSource &appointmentEditor);

class SettingChangeRelay : public QObject {
    Q_OBJECT
public:
    SettingChangeRelay(platform::ISystemInfo *source, AppointmentEditorSource appointmentEditor,
                       QObject *parent = nullptr);
};
