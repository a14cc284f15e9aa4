#pragma once
// The files the program keeps (calendars): reading and writing them whole
// (FileStore.h) and hearing when someone else changes one. Code asks
// platform::services().files; tests install a fake whose "someone else" is the
// test itself.

#include "FileStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

class QFileSystemWatcher;

namespace platform {

class IFileService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // As readFileBounded, writeFileStart, and finishInterruptedSave followed by
    // removeSaveLeftovers (what a save cut off left behind, before a read).
    virtual FileError read(const QString &path, qint64 maxBytes, QByteArray &out) = 0;
    virtual FileError writeStart(const QString &path, const QByteArray &bytes,
                                 QByteArrayView leftoverSignature)
        = 0;
    virtual int removeLeftovers(const QString &path, QByteArrayView signature) = 0;

    // Watches this one file from now on (an empty path: none), also when a
    // new file is renamed over it (as a save does) or it is made anew.
    virtual void watch(const QString &path) = 0;

signals:
    // The watched file (or its folder) was written, replaced or removed, by
    // anyone (also by this program's own save: the receiver compares what it
    // finds with what it wrote). May come more than once for one change, and
    // for a change of another file in the same folder.
    void fileChanged(const QString &path);
};

// The system's files, watched with QFileSystemWatcher.
class QtFileService final : public IFileService {
    Q_OBJECT
public:
    using IFileService::IFileService;
    FileError read(const QString &path, qint64 maxBytes, QByteArray &out) override;
    FileError writeStart(const QString &path, const QByteArray &bytes,
                         QByteArrayView leftoverSignature) override;
    int removeLeftovers(const QString &path, QByteArrayView signature) override;
    void watch(const QString &path) override;

private:
    void rewatch();
    void heard();

    QFileSystemWatcher *mWatcher = nullptr; // made on the first watch, owned as a child
    QString mPath;
};

} // namespace platform
