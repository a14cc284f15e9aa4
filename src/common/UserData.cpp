#include "UserData.h"

#include "platform/Desktop.h"
#include "platform/Services.h"

#include <QDir>

QString fUserDataFolder()
{
    const QString folder = platform::services().desktop->userDataFolder();
    // Without a home to write in, the temporary folder is the last resort.
    return folder.isEmpty() ? platform::services().desktop->tempFolder() : folder;
}

QString fUserDataFile(const QString &name)
{
    return QDir(fUserDataFolder()).filePath(name);
}
