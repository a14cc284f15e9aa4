#pragma once
// Reading and writing whole small files safely: a save replaces the file whole
// or leaves it as it was, keeps what the file is (owner, group, mode, hard
// links, the link a symlink makes), and a read takes bounded memory and never
// maps the file, so a file cut short meanwhile cannot bring the program down.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// Why a file operation failed, as the system gave it.
struct FileError {
    enum Kind {
        None,
        DiskFull,         // no space left (or the user's quota is used up)
        TooLarge,         // the file would exceed a size limit
        ReadOnlyDisk,     // the file system is mounted read-only
        PermissionDenied, // the file or its folder may not be changed
        NoFolder,         // a folder on the way does not exist
        NotAFile,         // the path names a folder or a device
        Other,
    };
    Kind kind = None;
    int systemCode = 0; // the system's error number, 0 when there is none
    QString systemText; // the system's own description
    explicit operator bool() const { return kind != None; }
};

// Writes `bytes` over the start of the file at `path`; bytes the file held after
// them stay. A symlink is followed (its missing target is created). The new
// contents go to a temporary file beside the target, which is flushed, checked
// and renamed over it with the target's owner, group and mode. Where that cannot
// keep the file what it was (a second hard link, an owner this process cannot
// give a new file) or the folder takes no new file, the file is written in place
// and read back. `leftoverSignature` is how our own temporary files begin (see
// removeSaveLeftovers).
FileError writeFileStart(const QString &path, const QByteArray &bytes, QByteArrayView leftoverSignature);

// Removes temporary files beside `path` that a save killed before its rename left
// behind: "<name>.XXXXXX", a regular file of this user readable by nobody else,
// empty or beginning with `signature`. Returns how many were removed.
int removeSaveLeftovers(const QString &path, QByteArrayView signature);

// Reads the whole file in pieces (no mapping). A file of more than maxBytes is
// not read: TooLarge, `out` empty.
FileError readFileBounded(const QString &path, qint64 maxBytes, QByteArray &out);

} // namespace platform
