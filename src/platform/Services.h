#pragma once
// The platform services the program runs on, in one place. Code asks
// platform::services() instead of calling the system itself. Every member of the
// set in force is set: the program installs its real services at start-up,
// tests install fakes with a ServicesScope, and whatever a set leaves empty is
// filled from the set in force before it -- at the outermost, the real services
// (silence for sound). This library needs Qt Core alone: the windowing services
// (message boxes, desktop, notification icon, file and colour dialogs) are in
// the platform's GUI library (platform/gui) and the program installs them; at
// the outermost, until then, they answer as a desktop without windows would
// (no box shown, the answer of a box closed unanswered). Test programs put a set of stubs that fail the
// test outermost, so there an empty member never reaches the real system. No caller handles a missing
// service.

namespace platform {

class IClock;
class ITimerSource;
class IWaiter;
class ISettingsStore;
class IMessageBoxPresenter;
class IDesktop;
class INotifyIcon;
class IRegionalSettings; // Regional.h
class IFileDialogs;      // FileDialogs.h
class IColorDialog;      // ColorDialog.h
class ISoundDevice;      // Sound.h
class ISystemInfo;       // SystemInfo.h
class IFileService;      // FileService.h
struct SaveOptions;      // FileStore.h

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
    IFileService *files = nullptr;
    const SaveOptions *saves = nullptr; // how files are saved (journal folder, test faults)
};

// The set in force; no member is null.
const Services &services();

// Installs a set of services for its lifetime (empty members filled from the
// set in force until then) and puts the previous set back.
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
