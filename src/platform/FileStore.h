#pragma once
// Reading and writing whole small files safely: a save replaces the file whole
// or leaves it as it was, keeps what the file is (owner, group, mode, hard
// links, the link a symlink makes), and a read takes bounded memory and never
// maps the file, so a file cut short meanwhile cannot bring the program down.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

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
        NotAFile,         // the path names a device, a named pipe or a socket (systemText says which)
        IsFolder,         // the path names a folder
        Missing,          // (reading) no file of that name
        UntrustedLink,    // a link another user put in a shared folder such as /tmp: not followed
        Other,
    };
    Kind kind = None;
    int systemCode = 0; // the system's error number, 0 when there is none
    QString systemText; // the system's own description
    explicit operator bool() const { return kind != None; }
};

// Writes `bytes` over the start of the file at `path`; bytes the file held after
// them stay. A symlink is followed (its missing target is created), except one
// in a sticky, world-writable folder (such as /tmp) that belongs neither to this
// user nor to the folder's owner -- the rule the kernel itself applies -- and
// the file finally named is opened without following links. The new contents
// go to a temporary file beside the target (a name of this program's own:
// ".brimwell-<name>.XXXXXX.tmp"), which is flushed, checked and renamed over it
// with the target's owner, group and mode. Where that cannot keep the file what
// it was (a second hard link, an owner this process cannot give a new file) or
// the folder takes no new file, the file is changed in place, safely: the room
// for the new contents is reserved first (a full disk fails before a byte
// changes), a journal holding the old and the new contents is written and
// flushed, then the file is written, flushed and read back, and the journal
// removed. A failed write puts the old contents back; a save cut off (killed,
// power lost) is finished by finishInterruptedSave. `leftoverSignature` is how
// our own temporary files begin (see removeSaveLeftovers).
FileError writeFileStart(const QString &path, const QByteArray &bytes, QByteArrayView leftoverSignature);

// Removes temporary files beside `path` that a save killed before its rename left
// behind: only names of this program's own (".brimwell-<name>.XXXXXX.tmp"), each
// a regular file (not a link) of this user or of the calendar's owner, empty or
// beginning with `signature`. Every other file stays. Returns how many were removed.
int removeSaveLeftovers(const QString &path, QByteArrayView signature);

// An in-place save of the file at `path` that was cut off leaves its journal:
// when the file holds the old contents, the new ones or a mix of the two, the
// new contents are written whole (Finished); a journal that is incomplete, or
// belongs to a file that was changed since, is dropped (Discarded).
enum class SaveRecovery {
    Nothing,
    Finished,
    Discarded,
};
SaveRecovery finishInterruptedSave(const QString &path);

// The private folder (mode 0700) of the in-place save journals, as the save
// options in force give it (SaveOptions).
QString saveJournalFolder();

// For tests and the kill benchmark: `before` is called before each step of a
// save that changes the disk (each piece written, each flush, the rename); a
// non-zero return makes that step fail with that system error number. `chunk`
// (when > 0) is the largest piece written at once.
enum class SaveStep {
    WriteTemporary,
    SyncTemporary,
    Rename,
    Reserve,
    WriteJournal,
    SyncJournal,
    WriteInPlace,
    SyncInPlace,
    RestoreInPlace,
    RemoveJournal,
};
struct SaveFaults {
    std::function<int(SaveStep)> before;
    qint64 chunk = 0;
};

// How saves are made: the folder of the journals (empty: a "Brimwell/journal"
// folder in the user's data folder) and the faults a test injects. The set of
// platform services in force holds the options (Services::saves); the real
// ones are the defaults, and a test installs its own with its services.
struct SaveOptions {
    QString journalFolder;
    SaveFaults faults;
};

// Reads the whole file in pieces (no mapping). A file of more than maxBytes is
// not read: TooLarge, `out` empty. Anything but a regular file (a folder, a
// named pipe, a device) is refused before a byte is read, and never waited for.
FileError readFileBounded(const QString &path, qint64 maxBytes, QByteArray &out);

} // namespace platform
