#pragma once
// The platform services the program runs on, in one place. The program installs
// the real ones at start-up; tests install fakes with a ServicesScope. Code asks
// platform::services() instead of calling the system itself.

namespace platform {

class IClock;
class ITimerSource;
class IWaiter;
class ISettingsStore;
class IMessageBoxPresenter;
class IDesktop;
class INotifyIcon;
class IRegionalSettings;   // Regional.h
class IFileDialogs;        // FileDialogs.h
class IColorDialog;        // ColorDialog.h
class ISoundDevice;        // Sound.h
class ISystemInfo;         // SystemInfo.h

struct Services {
    IClock *clock = nullptr;
    ITimerSource *timers = nullptr;
    IWaiter *waiter = nullptr;
    ISettingsStore *settings = nullptr;
    IMessageBoxPresenter *msgbox = nullptr;
    IDesktop *desktop = nullptr;
    INotifyIcon *notifyIcon = nullptr;
    IRegionalSettings *regional = nullptr;
    IFileDialogs *fileDialogs = nullptr;
    IColorDialog *colorDialog = nullptr;
    ISoundDevice *sound = nullptr;
    ISystemInfo *systemInfo = nullptr;
};

Services &services();

// Installs a set of services for its lifetime and puts the previous set back.
class ServicesScope {
public:
    explicit ServicesScope(const Services &s);
    ~ServicesScope();
    ServicesScope(const ServicesScope &) = delete;
    ServicesScope &operator=(const ServicesScope &) = delete;

private:
    Services mPrevious;
};

} // namespace platform
