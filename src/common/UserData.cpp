#include "UserData.h"

#include "platform/AppPaths.h"

#include <QDir>

namespace {
QString sFolderOverride;
} // namespace

QString fUserDataFolder()
{
    if (!sFolderOverride.isEmpty())
        return sFolderOverride;
    const QString folder = platform::userDataFolder();
    // Without a home to write in, the temporary folder is the last resort.
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

QString fUserDataFile(const QString &name)
{
    return QDir(fUserDataFolder()).filePath(name);
}

void SetUserDataFolderForTests(const QString &folder)
{
    sFolderOverride = folder;
}
