/*
 * Gathers machine facts through the platform's services. The constructor reads the OS version and
 * the processor once and stores the strings derived from them. Memory, folders and names are asked
 * for again on every call. Each read runs inside Step under a location name. Each method's result
 * starts as a default (zero, empty, or "(Not Known)"), and only a read that completes replaces it.
 */
#include "stdCSystem.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "platform/Desktop.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"

namespace {

// Requires platform::services().systemInfo to be set before any stdCSystem is made or queried.
platform::ISystemInfo &systemInfo()
{
    return *platform::services().systemInfo;
}

// Windows counts its version as major + minor / 100 and writes it as a
// single-precision number: 4.10 is "4.1", 4.0 is "4", 5.01 is "5.01".
QString windowsVersionText(const platform::OsVersion &v)
{
    // Precision 7 matches single precision's digits, so rounding error does not show: 4.1f is
    // 4.0999999... as a double, yet it prints "4.1", where 17 digits would print it whole.
    const float version = float(v.major) + float(v.minor) / 100.0f;
    return QString::number(double(version), 'g', 7);
}

bool isWindows98(const platform::OsVersion &v)
{
    return v.build == 1998 && v.major == 4 && v.minor == 10;
}

QString folderWithSeparator(QString folder)
{
    // An empty folder stays empty instead of becoming a bare separator, so callers can still tell
    // an unknown folder from a root.
    if (folder.isEmpty())
        return {};
    AddDirSep(folder);
    return folder;
}

} // namespace

QString stdCSystem::fOsLine(const platform::OsVersion &v)
{
    const QString build = QString::number(v.build);
    // A platform outside the four handled families reaches default and gives an empty line.
    switch (v.platform) {
    case platform::osWindows9x:
        return (isWindows98(v) ? QStringLiteral("Windows 98, ver. ")
                               : QStringLiteral("Windows 95, ver. "))
            + windowsVersionText(v) + QStringLiteral(", bld. ") + build;
    case platform::osWindowsNT:
        return QStringLiteral("Windows NT, ver. ") + windowsVersionText(v) + QStringLiteral(", bld. ")
            + build;
    case platform::osWin32s:
        return QStringLiteral("Win32s, ver. ") + windowsVersionText(v) + QStringLiteral(", bld. ")
            + build;
    case platform::osUnix:
        // Kernel versions count minor numbers whole (6.10 follows 6.9), so
        // both numbers are written as they are.
        return v.name + QStringLiteral(", ver. ") + QString::number(v.major) + QLatin1Char('.')
            + QString::number(v.minor) + QStringLiteral(", bld. ") + build;
    default:
        return {};
    }
}

QString stdCSystem::fProcessorName(std::uint32_t type)
{
    switch (type) {
    case 386:
        return QStringLiteral("386");
    case 486:
        return QStringLiteral("486");
    case 586:
        return QStringLiteral("586");
    case 2000:
        return QStringLiteral("R2000");
    case 3000:
        return QStringLiteral("R3000");
    case 4000:
        return QStringLiteral("R4000");
    case 21064:
        return QStringLiteral("A21064");
    case platform::cpuAmd64:
        return QStringLiteral("x86-64");
    case platform::cpuArm:
        return QStringLiteral("ARM");
    case platform::cpuArm64:
        return QStringLiteral("ARM64");
    case platform::cpuRiscV64:
        return QStringLiteral("RISC-V 64");
    case platform::cpuPower64:
        return QStringLiteral("POWER 64");
    default:
        return QStringLiteral("Unknown");
    }
}

stdCSystem::stdCSystem()
{
    const char *loc = "StdCSystem.Class_Initialize";
    // The facts of the system; a system that cannot tell leaves the OS line empty.
    platform::OsVersion v;
    bool known = false;
    // known starts false and is set only by a completed call; every use of v below is gated by it,
    // so an unread v is never formatted.
    Step(loc, [&] { known = systemInfo().osVersion(v); });
    // The NT family reports MS-DOS 5.10; every other family the nominal 7.0.
    if (known && v.platform == platform::osWindowsNT) {
        mDosMinor = 10;
        mDosMajor = 5;
        mMode = QStringLiteral("Windows NT");
    } else {
        mDosMinor = 0;
        mDosMajor = 7;
        // On Unix the mode is the kernel's name, or "Unix" when the system gives none.
        if (known && v.platform == platform::osUnix)
            mMode = v.kernel.isEmpty() ? QStringLiteral("Unix") : v.kernel;
        else if (known)
            mMode = isWindows98(v) ? QStringLiteral("Windows 98") : QStringLiteral("Windows 95");
        // Facts that cannot be read say nothing about the family: no mode.
    }
    if (known)
        mOS = fOsLine(v);
    mUnixFamily = known && v.platform == platform::osUnix;
    // These three are set true on every system, whatever it reports.
    mIsUnder32 = true;
    mHasCoprocessor = true;
    mHasPaging = true;
    // A type number missing from fProcessorName's cases shows as "Unknown".
    Step(loc, [&] { mProcessor = fProcessorName(systemInfo().processorType()); });
}

namespace {
// One figure of the memory record, read afresh, in whole kilobytes.
std::int64_t memoryKb(const char *location, std::uint64_t platform::MemoryStatus::*figure)
{
    std::int64_t kb = 0;
    Step(location, [&] {
        platform::MemoryStatus m;
        // A memory record that cannot be read is raised as InvalidCall rather than read for
        // partial figures.
        if (!systemInfo().memoryStatus(m))
            raiseError(ErrorCode::InvalidCall);
        // Integer division rounds down, so 1,536 bytes give 1 KB; a 64-bit byte count divided by
        // 1024 always fits in int64.
        kb = std::int64_t(m.*figure / 1024u);
    });
    return kb;
}
} // namespace

std::int64_t stdCSystem::TotalMemory() const
{
    return memoryKb("StdCSystem.TotalMemory", &platform::MemoryStatus::totalPhysical);
}

std::int64_t stdCSystem::FreeMemory() const
{
    return memoryKb("StdCSystem.FreeMemory", &platform::MemoryStatus::availablePhysical);
}

QString stdCSystem::WindowsDir() const
{
    QString dir;
    Step("StdCSystem.WindowsDir", [&] {
        // The desktop service's program folder, given a trailing separator unless it is empty.
        dir = folderWithSeparator(fStripTerminator(platform::services().desktop->programFolder()));
    });
    return dir;
}

QString stdCSystem::SystemDir() const
{
    QString dir;
    Step("StdCSystem.SystemDir", [&] {
        auto *store = platform::services().settings;
        // The settings store's folder for the application's title, with the same trailing
        // separator.
        dir = folderWithSeparator(fStripTerminator(store->folder(gsAppTitle)));
    });
    return dir;
}

QString stdCSystem::UserID() const
{
    QString name;
    Step("StdCSystem.UserID", [&] {
        QString n;
        // userName reports whether it found a name; when it did not, the result stays empty.
        if (systemInfo().userName(n))
            name = fStripTerminator(n);
    });
    return name;
}

QString stdCSystem::ComputerName() const
{
    // Unlike UserID's empty default, this one starts as "(Not Known)" and keeps it when the name
    // cannot be read.
    QString name = QStringLiteral("(Not Known)");
    Step("StdCSystem.ComputerName", [&] {
        QString n;
        if (systemInfo().computerName(n))
            name = fStripTerminator(n);
    });
    return name;
}
