/*
 * Gathers facts about the running system. The OS version comes from the kernel release (uname on
 * Unix, Qt's kernel version on Windows) and the distribution name from os-release. Memory comes
 * from /proc/meminfo and the processor type from Qt's architecture name, plus the CPU family in
 * /proc/cpuinfo on 32-bit x86. The parsers are free functions over plain text, so the QtSystemInfo
 * methods only fetch the raw file or system value and hand it on. Each query writes its out
 * parameter only after every check has passed. An event filter on the application object turns
 * LocaleChange into settingChanged.
 */
#include "SystemInfo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <map>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>
#endif

namespace platform {

namespace {

QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // /proc files report a size of 0, so read to the end rather than by size.
    return f.read(1 << 20);
}

// One value of an os-release file: unquoted, or in single or double quotes
// with backslash escapes.
QString osReleaseValue(QByteArray v)
{
    v = v.trimmed();
    // Quotes are stripped only when both ends hold the same quote, so a value like 'abc" is kept
    // whole; inside single quotes backslashes are taken literally.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        const char quote = v.front();
        v = v.mid(1, v.size() - 2);
        if (quote == '"') {
            QByteArray out;
            for (qsizetype i = 0; i < v.size(); ++i) {
                // A backslash drops itself and keeps the next byte, so "a\"b" becomes a"b; a lone
                // backslash at the very end is kept.
                if (v[i] == '\\' && i + 1 < v.size())
                    ++i;
                out += v[i];
            }
            v = out;
        }
    }
    return QString::fromUtf8(v).trimmed();
}

} // namespace

QString fDistributionName(const QByteArray &osRelease)
{
    // A key given twice keeps its last value, because each line overwrites the map entry.
    std::map<QByteArray, QString> values;
    for (const QByteArray &line : osRelease.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t.startsWith('#'))
            continue;
        const auto eq = t.indexOf('=');
        // Skips lines with no '=' and lines whose key would be empty.
        if (eq <= 0)
            continue;
        values[t.left(eq).trimmed()] = osReleaseValue(t.mid(eq + 1));
    }
    // NAME="Debian GNU/Linux" with VERSION_ID="12" gives "Debian GNU/Linux 12"; with VERSION_ID
    // missing, PRETTY_NAME is preferred over the bare NAME.
    const QString name = values["NAME"], version = values["VERSION_ID"];
    if (!name.isEmpty() && !version.isEmpty())
        return name + QLatin1Char(' ') + version;
    if (!values["PRETTY_NAME"].isEmpty())
        return values["PRETTY_NAME"];
    return name;
}

bool fParseKernelRelease(const QString &release, int &major, int &minor, std::int64_t &build)
{
    // The digit limits keep toInt and toLongLong in range; the match is anchored at the start
    // only, so "5.15" gives 5, 15, build 0 and any suffix is ignored.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,6})\\.(\\d{1,6})(?:\\.(\\d{1,12}))?"));
    const auto m = re.match(release.trimmed());
    if (!m.hasMatch())
        return false;
    major = m.captured(1).toInt();
    minor = m.captured(2).toInt();
    build = m.captured(3).isEmpty() ? 0 : m.captured(3).toLongLong();
    return true;
}

bool fParseMemInfo(const QByteArray &memInfo, MemoryStatus &out)
{
    std::map<QByteArray, std::uint64_t> kb;
    for (const QByteArray &line : memInfo.split('\n')) {
        const auto colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // "MemTotal:  16318440 kB" splits into ["16318440", "kB"]; a bare number with no unit is
        // also accepted.
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qulonglong n = parts.value(0).toULongLong(&ok);
        // Every figure is in kB; one in another unit would be misread, so skip it.
        if (ok && (parts.size() == 1 || parts.value(1) == "kB"))
            kb[line.left(colon).trimmed()] = n;
    }
    if (!kb.count("MemTotal"))
        return false;
    std::uint64_t available = 0;
    if (kb.count("MemAvailable"))
        available = kb["MemAvailable"];
    else if (kb.count("MemFree"))
        available = kb["MemFree"] + kb["Buffers"] + kb["Cached"];
    else
        return false;
    // kB to bytes: 16318440 kB becomes 16710082560 bytes.
    out.totalPhysical = kb["MemTotal"] * 1024u;
    out.availablePhysical = available * 1024u;
    return true;
}

std::uint32_t fProcessorTypeFor(const QString &architecture, int x86Family)
{
    if (architecture == QLatin1String("x86_64"))
        return cpuAmd64;
    if (architecture == QLatin1String("arm64"))
        return cpuArm64;
    if (architecture == QLatin1String("arm"))
        return cpuArm;
    if (architecture == QLatin1String("riscv64"))
        return cpuRiscV64;
    if (architecture == QLatin1String("power64"))
        return cpuPower64;
    // Family 6 (any modern x86) maps to the Pentium number; family 0, as when cpuinfo could not be
    // read, falls through to unknown.
    if (architecture == QLatin1String("i386")) {
        if (x86Family >= 5)
            return cpuIntelPentium;
        if (x86Family == 4)
            return cpuIntel486;
        if (x86Family == 3)
            return cpuIntel386;
    }
    return cpuUnknown;
}

// ---- The running system ----

QtSystemInfo::QtSystemInfo(QObject *parent) : ISystemInfo(parent)
{
    // The toolkit tells the application object when the system's locale or
    // its formats change; that is the setting the program passes on.
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QtSystemInfo::~QtSystemInfo()
{
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool QtSystemInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        emit settingChanged();
    // The event is passed on and never consumed, so other handlers still see the locale change.
    return ISystemInfo::eventFilter(watched, event);
}

bool QtSystemInfo::osVersion(OsVersion &out) const
{
    OsVersion v;
#if defined(Q_OS_WIN)
    // On Windows only the numbers are filled; name and kernel stay empty.
    v.platform = osWindowsNT;
    if (!fParseKernelRelease(QSysInfo::kernelVersion(), v.major, v.minor, v.build))
        return false;
#elif defined(Q_OS_UNIX)
    v.platform = osUnix;
    struct utsname u { };
    if (uname(&u) != 0)
        return false;
    if (!fParseKernelRelease(QString::fromLocal8Bit(u.release), v.major, v.minor, v.build))
        return false;
    v.kernel = QString::fromLocal8Bit(u.sysname);
    // /etc/os-release takes precedence; Qt's product name is used only when neither file yields a
    // name.
    for (const char *file : {"/etc/os-release", "/usr/lib/os-release"}) {
        v.name = fDistributionName(readSmallFile(QString::fromLatin1(file)));
        if (!v.name.isEmpty())
            break;
    }
    if (v.name.isEmpty())
        v.name = QSysInfo::prettyProductName();
#else
    return false;
#endif
    out = v;
    return true;
}

bool QtSystemInfo::memoryStatus(MemoryStatus &out) const
{
    return fParseMemInfo(readSmallFile(QStringLiteral("/proc/meminfo")), out);
}

std::uint32_t QtSystemInfo::processorType() const
{
    int family = 0;
    const QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == QLatin1String("i386")) {
        // MultilineOption lets ^ match at each line, and the first "cpu family" line, that of
        // processor 0, wins.
        static const QRegularExpression re(QStringLiteral("^cpu family\\s*:\\s*(\\d+)"),
                                           QRegularExpression::MultilineOption);
        const auto m = re.match(QString::fromLatin1(readSmallFile(QStringLiteral("/proc/cpuinfo"))));
        if (m.hasMatch())
            family = m.captured(1).toInt();
    }
    return fProcessorTypeFor(arch, family);
}

bool QtSystemInfo::computerName(QString &out) const
{
    const QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        return false;
    out = name;
    return true;
}

bool QtSystemInfo::userName(QString &out) const
{
    QString name;
#ifdef Q_OS_UNIX
    // The account the program runs as, from the user database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit; 16384 bytes is used then.
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384u);
    struct passwd pw { };
    struct passwd *found = nullptr;
    // getpwuid_r returns 0 with found null when the uid has no entry, which leads to the USER
    // fallback.
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        name = QString::fromLocal8Bit(found->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
#else
    name = qEnvironmentVariable("USERNAME");
#endif
    if (name.isEmpty())
        return false;
    out = name;
    return true;
}

} // namespace platform
