#include "Services.h"

#include "Clock.h"
#include "ColorDialog.h"
#include "Desktop.h"
#include "FileDialogs.h"
#include "FileService.h"
#include "MessageBox.h"
#include "NotifyIcon.h"
#include "Regional.h"
#include "Settings.h"
#include "Sound.h"
#include "SystemInfo.h"
#include "Timers.h"
#include "Waiter.h"

#include <cstdio>

namespace platform {

namespace {

// Until a program installs the windowing library's services (the program's
// main does, with the rest), these answer for them: no screen, no box, no
// dialog, no notification area. A message box that cannot be shown gives the
// answer of a box closed without a button, and its prompt goes to standard
// error.
class WindowlessMessageBoxes final : public IMessageBoxPresenter {
public:
    int show(const QString &prompt, int style, const QString &title) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(prompt));
        return fDismissedAnswer(style);
    }
};

class WindowlessDesktop final : public ProcessDesktop {
public:
    bool workAreaPixels(QRect &) const override { return false; }
    int twipsPerPixelX() const override { return 15; }
    int twipsPerPixelY() const override { return 15; }
    void beep() override { }
    void helpShowContents(const QString &, QWidget *) override { }
    void helpQuit(const QString &) override { }
};

class WindowlessNotifyIcon final : public INotifyIcon {
public:
    bool available() const override { return false; }
    bool add(const QIcon &, const QString &) override { return false; }
    bool modify(const QIcon &, const QString &) override { return false; }
    bool remove() override { return false; }
    bool isShown() const override { return false; }
};

class WindowlessFileDialogs final : public IFileDialogs {
public:
    FileDialogAnswer run(const FileDialogRequest &) override { return {}; }
};

class WindowlessColorDialog final : public IColorDialog {
public:
    std::optional<std::int32_t> chooseColor(QWidget *, std::int32_t, CustomColors &) override
    {
        return std::nullopt;
    }
};

// The real services, made on first need and kept for the whole process: they
// may be in use until the very end, after static objects begin to go.
struct RealServices {
    SystemClock clock;
    QtTimerSource timers;
    EventLoopWaiter waiter;
    QtSettingsStore settings;
    WindowlessMessageBoxes msgbox;
    WindowlessDesktop desktop;
    WindowlessNotifyIcon notifyIcon;
    QtRegionalSettings regional;
    WindowlessFileDialogs fileDialogs;
    WindowlessColorDialog colorDialog;
    SilentSoundDevice sound;
    QtSystemInfo systemInfo;
    QtFileService files;
    SaveOptions saves;
};

const Services &realServices()
{
    static const Services set = [] {
        auto *r = new RealServices; // never deleted, see above
        Services s;
        s.clock = &r->clock;
        s.timers = &r->timers;
        s.waiter = &r->waiter;
        s.settings = &r->settings;
        s.msgbox = &r->msgbox;
        s.desktop = &r->desktop;
        s.notifyIcon = &r->notifyIcon;
        s.regional = &r->regional;
        s.fileDialogs = &r->fileDialogs;
        s.colorDialog = &r->colorDialog;
        s.sound = &r->sound;
        s.systemInfo = &r->systemInfo;
        s.files = &r->files;
        s.saves = &r->saves;
        return s;
    }();
    return set;
}

template <class T>
void fill(T *&member, T *real)
{
    if (!member)
        member = real;
}

Services completed(Services s)
{
    const bool empty = !s.clock || !s.timers || !s.waiter || !s.settings || !s.msgbox || !s.desktop
        || !s.notifyIcon || !s.regional || !s.fileDialogs || !s.colorDialog || !s.sound || !s.systemInfo
        || !s.files || !s.saves;
    if (!empty)
        return s;
    const Services &r = services();
    fill(s.clock, r.clock);
    fill(s.timers, r.timers);
    fill(s.waiter, r.waiter);
    fill(s.settings, r.settings);
    fill(s.msgbox, r.msgbox);
    fill(s.desktop, r.desktop);
    fill(s.notifyIcon, r.notifyIcon);
    fill(s.regional, r.regional);
    fill(s.fileDialogs, r.fileDialogs);
    fill(s.colorDialog, r.colorDialog);
    fill(s.sound, r.sound);
    fill(s.systemInfo, r.systemInfo);
    fill(s.files, r.files);
    fill(s.saves, r.saves);
    return s;
}

// The installed set; all members null until the first install.
Services &installed()
{
    static Services s;
    return s;
}

} // namespace

const Services &services()
{
    const Services &s = installed();
    return s.clock ? s : realServices();
}

ServicesScope::ServicesScope(const Services &s) : mPrevious(installed())
{
    installed() = completed(s);
}

ServicesScope::~ServicesScope()
{
    installed() = mPrevious;
}

} // namespace platform
