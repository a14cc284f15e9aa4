#include "FileService.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace platform {

FileError QtFileService::read(const QString &path, qint64 maxBytes, QByteArray &out)
{
    return readFileBounded(path, maxBytes, out);
}

FileError QtFileService::writeStart(const QString &path, const QByteArray &bytes,
                                    QByteArrayView leftoverSignature)
{
    return writeFileStart(path, bytes, leftoverSignature);
}

int QtFileService::removeLeftovers(const QString &path, QByteArrayView signature)
{
    finishInterruptedSave(path);
    return removeSaveLeftovers(path, signature);
}

void QtFileService::watch(const QString &path)
{
    if (path != mPath) {
        if (mWatcher) {
            const QStringList old = mWatcher->files() + mWatcher->directories();
            if (!old.isEmpty())
                mWatcher->removePaths(old);
        }
        mPath = path;
    }
    if (mPath.isEmpty())
        return;
    if (!mWatcher) {
        mWatcher = new QFileSystemWatcher(this);
        // The file itself, for a change written into it; its folder, for a new
        // file renamed over it (most programs save so), which the file's own
        // watch does not outlive.
        connect(mWatcher, &QFileSystemWatcher::fileChanged, this, &QtFileService::heard);
        connect(mWatcher, &QFileSystemWatcher::directoryChanged, this, &QtFileService::heard);
    }
    rewatch();
}

void QtFileService::rewatch()
{
    if (mPath.isEmpty() || !mWatcher)
        return;
    const QString folder = QFileInfo(mPath).absolutePath();
    if (!mWatcher->directories().contains(folder))
        mWatcher->addPath(folder);
    if (!mWatcher->files().contains(mPath) && QFileInfo::exists(mPath))
        mWatcher->addPath(mPath);
}

void QtFileService::heard()
{
    if (mPath.isEmpty())
        return;
    // A file replaced meanwhile is a new file to watch: watched at once, and
    // again once the watcher has dealt with all it read (news of the old file
    // still in its queue can drop the new watch).
    rewatch();
    QMetaObject::invokeMethod(this, &QtFileService::rewatch, Qt::QueuedConnection);
    emit fileChanged(mPath);
}

} // namespace platform
