#pragma once
// Root ignores file permissions, so a test of what permissions forbid runs that
// part as an ordinary user: run as root (as in CI), the effective user and group
// become "nobody" for the lifetime of an AsOrdinaryUser and are put back after;
// run as an ordinary user, nothing changes. Files the part needs are handed to
// that user first with giveToOrdinaryUser().

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// The user permission tests run as: nobody when started as root, else ourselves.
inline uid_t ordinaryUid()
{
    if (!runningAsRoot())
        return ::geteuid();
    const passwd *p = ::getpwnam("nobody");
    return p ? p->pw_uid : 65534;
}
inline gid_t ordinaryGid()
{
    if (!runningAsRoot())
        return ::getegid();
    const passwd *p = ::getpwnam("nobody");
    return p ? p->pw_gid : 65534;
}

// Hands path (and, for a folder, everything in it) to the ordinary user.
inline void giveToOrdinaryUser(const QString &path)
{
    if (!runningAsRoot())
        return;
    auto give = [](const QString &p) {
        const QByteArray n = QFile::encodeName(p);
        [[maybe_unused]] int r = ::lchown(n.constData(), ordinaryUid(), ordinaryGid());
    };
    give(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        give(it.next());
}

class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (!runningAsRoot())
            return;
        const gid_t g = ordinaryGid();
        mSwitched = ::setegid(g) == 0 && ::seteuid(ordinaryUid()) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (mSwitched) {
            [[maybe_unused]] int r = ::seteuid(0);
            r = ::setegid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool mSwitched = false;
};
#endif
