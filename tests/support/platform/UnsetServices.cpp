// Linked into every test program: before any test runs, the set of services in
// force is one of stubs that fail the running test when they are used. A test
// installs the fakes (or, on purpose, the real services) it means to use; a
// service its fixture leaves empty is filled from this set, so a forgotten fake
// fails at once with the service's name instead of opening a real modal box
// that waits for the test's time-out, or writing to the user's settings.
#include "platform/Clock.h"
#include "platform/ColorDialog.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/FileService.h"
#include "platform/MessageBox.h"
#include "platform/NotifyIcon.h"
#include "platform/Regional.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"

#include <QByteArray>
#include <QDateTime>
#include <QRect>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

namespace {

// Fails the running test (or, outside any test, ends the program) naming the
// service and the call.
void unset(const char *service, const char *call)
{
    // The message is built once as bytes so the same text can go to QTest::qFail and to fprintf,
    // and names both the service and the call, for example "The clock service was used (nowLocal)
    // …".
    const QByteArray why = QByteArray("The ") + service + " service was used (" + call
        + ") but the test installed none: give its fixture a fake, or the real service on purpose";
    // QTest::currentTestFunction() is non-null only while a test function runs; only then is there
    // a test to fail.
    if (QTest::currentTestFunction()) {
        // Only the first use in a failing test is recorded, so the report names the service that
        // went wrong first; after that each stub still returns its harmless value and the test
        // carries on to its end.
        if (!QTest::currentTestFailed())
            QTest::qFail(why.constData(), __FILE__, __LINE__);
        return;
    }
    // Outside any test, such as during static construction or teardown, there is nothing to fail,
    // so the message goes to stderr and the program aborts.
    std::fprintf(stderr, "%s\n", why.constData());
    std::abort();
}

using namespace platform;

// A timer that never fires.
class Idle final : public IRawTimer {
public:
    // Handed out by createRawTimer after the failure is recorded, so the caller still gets an
    // object it can start, stop and query without a null check.
    void start(int, bool) override { }
    void stop() override { }
    bool isActive() const override { return false; }
    void setCallback(std::function<void()>) override { }
};

// A wall-clock timer that never fires.
class IdleWall final : public IWallClockTimer {
public:
    void startAt(std::int64_t) override { }
    void stop() override { }
    bool isActive() const override { return false; }
    void setCallback(std::function<void(Wake)>) override { }
};

// One object implements the clock, timer-source and waiter interfaces, so the scope below points
// all three service slots at it, and any failure is reported as "clock", "timers" or "waiter" by
// the call used.
class UnsetClock final : public IClock, public ITimerSource, public IWaiter {
public:
    QDateTime nowLocal() const override
    {
        unset("clock", "nowLocal");
        // A fixed, valid date lets code that goes on after the failure format or compare it
        // without meeting an invalid QDateTime.
        return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    }
    std::int64_t epochMs() const override
    {
        unset("clock", "epochMs");
        return 0;
    }
    std::int64_t monotonicMs() const override
    {
        unset("clock", "monotonicMs");
        return 0;
    }
    std::int64_t awakeMs() const override
    {
        unset("clock", "awakeMs");
        return 0;
    }
    std::unique_ptr<IRawTimer> createRawTimer() override
    {
        unset("timers", "createRawTimer");
        return std::make_unique<Idle>();
    }
    std::unique_ptr<IWallClockTimer> createWallClockTimer() override
    {
        unset("timers", "createWallClockTimer");
        return std::make_unique<IdleWall>();
    }
    void wait(int) override { unset("waiter", "wait"); }
    // Answers false without ever calling the predicate.
    bool waitUntil(const std::function<bool()> &) override
    {
        unset("waiter", "waitUntil");
        return false;
    }
};

class UnsetSettings final : public ISettingsStore {
public:
    // Returns the caller's own default, so reading code takes its no-setting path after the
    // failure.
    QString getSetting(const QString &, const QString &, const QString &,
                       const QString &defaultValue) const override
    {
        unset("settings", "getSetting");
        return defaultValue;
    }
    void saveSetting(const QString &, const QString &, const QString &, const QString &) override
    {
        unset("settings", "saveSetting");
    }
};

class UnsetMessageBoxes final : public IMessageBoxPresenter {
public:
    // Answers vbCancel, so code that asked the user something takes its cancel path rather than
    // acting on a made-up answer.
    int show(const QString &, int, const QString &) override
    {
        unset("message box", "show");
        return vbCancel;
    }
    int showChoice(const QString &, int, const QString &, const QStringList &) override
    {
        unset("message box", "showChoice");
        return vbCancel;
    }
};

class UnsetDesktop final : public IDesktop {
public:
    // Fills the rectangle with 1024 by 768 but still returns false, as a failed query.
    bool workAreaPixels(QRect &out) const override
    {
        unset("desktop", "workAreaPixels");
        out = QRect(0, 0, 1024, 768);
        return false;
    }
    int twipsPerPixelX() const override
    {
        unset("desktop", "twipsPerPixelX");
        return 15;
    }
    int twipsPerPixelY() const override
    {
        unset("desktop", "twipsPerPixelY");
        return 15;
    }
    // None of these calls has any effect beyond the recorded failure; endProcess in particular
    // never ends the test program.
    void beep() override { unset("desktop", "beep"); }
    void helpShowContents(const QString &, QWidget *) override { unset("desktop", "helpShowContents"); }
    void helpQuit(const QString &) override { unset("desktop", "helpQuit"); }
    QString programFolder() const override
    {
        unset("desktop", "programFolder");
        return QString();
    }
    QString tempFolder() const override
    {
        unset("desktop", "tempFolder");
        return QString();
    }
    QString userDataFolder() const override
    {
        unset("desktop", "userDataFolder");
        return QString();
    }
    void endProcess(int) override { unset("desktop", "endProcess"); }
};

class UnsetNotifyIcon final : public INotifyIcon {
public:
    // Every query answers false, as if no notification area were there and no icon shown.
    bool available() const override
    {
        unset("notification icon", "available");
        return false;
    }
    bool add(const QIcon &, const QString &) override
    {
        unset("notification icon", "add");
        return false;
    }
    bool modify(const QIcon &, const QString &) override
    {
        unset("notification icon", "modify");
        return false;
    }
    bool remove() override
    {
        unset("notification icon", "remove");
        return false;
    }
    bool isShown() const override
    {
        unset("notification icon", "isShown");
        return false;
    }
};

class UnsetRegional final : public IRegionalSettings {
public:
    RegionalFormat current() const override
    {
        unset("regional settings", "current");
        return RegionalFormat();
    }
};

class UnsetFileDialogs final : public IFileDialogs {
public:
    // A default FileDialogAnswer, the same as FakeFileDialogs::cancel().
    FileDialogAnswer run(const FileDialogRequest &) override
    {
        unset("file dialog", "run");
        return FileDialogAnswer{};
    }
};

class UnsetColorDialog final : public IColorDialog {
public:
    std::optional<std::int32_t> chooseColor(QWidget *, std::int32_t, CustomColors &) override
    {
        unset("colour dialog", "chooseColor");
        return std::nullopt;
    }
};

class UnsetSound final : public ISoundDevice {
public:
    // Every command answers SoundNoOutput.
    int sendCommand(const QString &) override
    {
        unset("sound", "sendCommand");
        return SoundNoOutput;
    }
    void prepare() override { unset("sound", "prepare"); }
    void release() override { unset("sound", "release"); }
};

class UnsetSystemInfo final : public ISystemInfo {
public:
    bool osVersion(OsVersion &) const override
    {
        unset("system information", "osVersion");
        return false;
    }
    bool memoryStatus(MemoryStatus &) const override
    {
        unset("system information", "memoryStatus");
        return false;
    }
    std::uint32_t processorType() const override
    {
        unset("system information", "processorType");
        return cpuUnknown;
    }
    bool computerName(QString &) const override
    {
        unset("system information", "computerName");
        return false;
    }
    bool userName(QString &) const override
    {
        unset("system information", "userName");
        return false;
    }
};

class UnsetFiles final : public IFileService {
public:
    // Read and write both fail with FileError::Other and code 0; removeLeftovers reports none
    // removed.
    FileError read(const QString &, qint64, QByteArray &) override
    {
        unset("files", "read");
        return FileError{FileError::Other, 0, QStringLiteral("no file service")};
    }
    FileError writeStart(const QString &, const QByteArray &, QByteArrayView) override
    {
        unset("files", "writeStart");
        return FileError{FileError::Other, 0, QStringLiteral("no file service")};
    }
    int removeLeftovers(const QString &, QByteArrayView) override
    {
        unset("files", "removeLeftovers");
        return 0;
    }
    void watch(const QString &) override { unset("files", "watch"); }
};

// The stubs, and the scope that puts them in force for the whole test program.
struct UnsetServices {
    // The stubs are declared before the scope, so they are constructed before the lambda takes
    // their addresses and destroyed only after the scope has ended.
    UnsetClock clock;
    UnsetSettings settings;
    UnsetMessageBoxes msgbox;
    UnsetDesktop desktop;
    UnsetNotifyIcon notifyIcon;
    UnsetRegional regional;
    UnsetFileDialogs fileDialogs;
    UnsetColorDialog colorDialog;
    UnsetSound sound;
    UnsetSystemInfo systemInfo;
    UnsetFiles files;
    // An immediately invoked lambda builds the Services set so the scope can be initialised in
    // place in the member list; every slot points at one of the stubs above.
    ServicesScope scope{[this] {
        Services s;
        s.clock = &clock;
        s.timers = &clock;
        s.waiter = &clock;
        s.settings = &settings;
        s.msgbox = &msgbox;
        s.desktop = &desktop;
        s.notifyIcon = &notifyIcon;
        s.regional = &regional;
        s.fileDialogs = &fileDialogs;
        s.colorDialog = &colorDialog;
        s.sound = &sound;
        s.systemInfo = &systemInfo;
        s.files = &files;
        return s;
    }()};
};

// A namespace-scope object, so it is constructed during static initialisation before any test runs
// and destroyed after main returns, which is why unset() has its abort path for use outside a
// test.
const UnsetServices sUnset;

} // namespace
