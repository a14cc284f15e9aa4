/*
 * Finds the program's folders. The read-only data folder is located from the executable's folder,
 * falling back to that folder itself. Program files are placed under the desktop service's program
 * folder, the per-user data folder is created on demand, and the autostart folder exists only on
 * Unix desktops other than macOS.
 */
#include "AppPaths.h"
#include "Desktop.h"
#include "Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString programDataFolder()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QFileInfo installed(QDir(appDir).filePath(QString::fromLatin1(kInstalledDataFromBin)));
    if (installed.isDir())
        return QDir::cleanPath(installed.absoluteFilePath());
    return appDir;
}

QString programFilePath(const QString &name)
{
    const QString folder = services().desktop->programFolder();
    // A slash is added only when missing: "/opt/x/" and "/opt/x" both give "/opt/x/help" for the
    // name "help".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString userDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = QDir(base).filePath(QStringLiteral("Brimwell"));
    if (!QDir().mkpath(folder))
        return QString();
    return folder;
}

QString autostartFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : QDir(config).filePath(QStringLiteral("autostart"));
#else
    return QString();
#endif
}

} // namespace platform
