#pragma once
// Facts about the machine and its operating system (family, version and build,
// memory, processor type, computer and user name), and a notice when a system
// setting that the program shows changes (the user's locale or date format).
//
// The operating-system family is numbered as the program counts it: 0 Win32s,
// 1 Windows 95/98, 2 Windows NT, and 3 for the Unix family (Linux, macOS, the
// BSDs). For the Unix family the version is the kernel's major and minor number
// and the build its patch level; the name is the distribution's ("Debian
// GNU/Linux 12") and the kernel's name ("Linux") is kept beside it.

#include <QObject>
#include <QString>
#include <cstdint>

namespace platform {

enum OsPlatform : int {
    osWin32s = 0,
    osWindows9x = 1,
    osWindowsNT = 2,
    osUnix = 3
};

struct OsVersion {
    int platform = -1;
    int major = 0;
    int minor = 0;
    std::int64_t build = 0;
    QString name;   // Unix family: distribution name and release
    QString kernel; // Unix family: kernel name
};

// Physical memory in bytes: all of it, and what programs can still have
// without the system swapping.
struct MemoryStatus {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
};

// Processor type numbers as the program's processor table counts them
// (386, 486, 586, 2000, 3000, 4000, 21064; 8664 for x86-64, then the program's
// own numbers for the ARM, RISC-V and POWER families; 0 when unknown).
enum ProcessorType : std::uint32_t {
    cpuUnknown = 0,
    cpuIntel386 = 386,
    cpuIntel486 = 486,
    cpuIntelPentium = 586,
    cpuMipsR2000 = 2000,
    cpuMipsR3000 = 3000,
    cpuMipsR4000 = 4000,
    cpuAlpha21064 = 21064,
    cpuAmd64 = 8664,
    cpuArm = 7032,
    cpuArm64 = 7064,
    cpuRiscV64 = 5064,
    cpuPower64 = 6064,
};

class ISystemInfo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Each query is false (and leaves `out` alone) when the system cannot tell.
    virtual bool osVersion(OsVersion &out) const = 0;
    virtual bool memoryStatus(MemoryStatus &out) const = 0;
    virtual std::uint32_t processorType() const = 0;
    virtual bool computerName(QString &out) const = 0;
    virtual bool userName(QString &out) const = 0;

signals:
    // A system setting that the program shows has changed.
    void settingChanged();
};

// The running system, read through Qt and the kernel's own files.
class QtSystemInfo final : public ISystemInfo {
public:
    explicit QtSystemInfo(QObject *parent = nullptr);
    ~QtSystemInfo() override;
    bool osVersion(OsVersion &out) const override;
    bool memoryStatus(MemoryStatus &out) const override;
    std::uint32_t processorType() const override;
    bool computerName(QString &out) const override;
    bool userName(QString &out) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// ---- Readers of the system's own files, separate so that they can be tried
// on fixed texts ----

// "NAME VERSION_ID" from an os-release file ("Debian GNU/Linux 12"); PRETTY_NAME
// or NAME alone when the others are missing; empty when there is neither.
QString fDistributionName(const QByteArray &osRelease);
// Kernel release "6.1.0-18-amd64" -> 6, 1, build 0; false unless it begins
// with "major.minor".
bool fParseKernelRelease(const QString &release, int &major, int &minor, std::int64_t &build);
// MemTotal and MemAvailable of /proc/meminfo, in bytes; MemFree plus buffers
// and page cache where MemAvailable is missing (kernels before 3.14).
bool fParseMemInfo(const QByteArray &memInfo, MemoryStatus &out);
// The processor type for a CPU architecture name (as QSysInfo names it) and,
// on 32-bit x86, the CPU family number of /proc/cpuinfo.
std::uint32_t fProcessorTypeFor(const QString &architecture, int x86Family);

} // namespace platform
