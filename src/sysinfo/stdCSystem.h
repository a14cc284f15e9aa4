#pragma once
// Facts about the machine, gathered when the object is created: the operating
// system's name, version and build, a nominal MS-DOS version and mode, the
// processor type, memory (read afresh on each query), the program's folders,
// the computer name and the user name.
//
// On the Unix family (Linux and the like) the facts read as follows:
//   OS          distribution, kernel version and patch level:
//               "Debian GNU/Linux 12, ver. 6.1, bld. 76"
//   Mode        the kernel's name ("Linux")
//   DosMajor/DosMinor  7 and 0, the nominal numbers of a system outside the NT family
//   WindowsDir  the program's folder (the program, its chimes and its help)
//   SystemDir   the folder of the user's settings file
// Memory counts in kilobytes with 64 bits, so any size of memory shows whole.

#include <QString>
#include <cstdint>

namespace platform {
struct OsVersion;
}

class stdCSystem {
public:
    stdCSystem();

    std::int64_t TotalMemory() const;
    std::int64_t FreeMemory() const;
    QString OS() const { return mOS; }
    std::int32_t DosMajor() const { return mDosMajor; }
    std::int32_t DosMinor() const { return mDosMinor; }
    bool HasCoprocessor() const { return mHasCoprocessor; }
    bool HasPaging() const { return mHasPaging; }
    bool IsUnder32() const { return mIsUnder32; }
    QString Processor() const { return mProcessor; }
    QString Mode() const { return mMode; }
    // The system is of the Unix family (Linux, macOS, the BSDs).
    bool UnixFamily() const { return mUnixFamily; }
    // Folders end in the path separator; empty when the system cannot tell.
    QString WindowsDir() const;
    QString SystemDir() const;
    QString UserID() const;
    QString ComputerName() const;

    // The OS line for a system's facts (empty for a family the program does not know).
    static QString fOsLine(const platform::OsVersion &v);
    // The processor text for a processor type number.
    static QString fProcessorName(std::uint32_t type);

private:
    QString mOS;
    std::int32_t mDosMajor = 0;
    std::int32_t mDosMinor = 0;
    bool mHasCoprocessor = false;
    bool mHasPaging = false;
    bool mIsUnder32 = false;
    QString mProcessor;
    QString mMode;
    bool mUnixFamily = false;
};
