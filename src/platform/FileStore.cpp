#include "FileStore.h"

#include "Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#else
#include <QSaveFile>
#endif

namespace platform {

namespace {

constexpr qint64 kChunk = 64 * 1024;

#ifndef Q_OS_UNIX
FileError fromQt(const QFileDevice &f)
{
    FileError e;
    switch (f.error()) {
    case QFileDevice::NoError:
        return e;
    case QFileDevice::ResourceError:
        e.kind = FileError::DiskFull;
        break;
    case QFileDevice::PermissionsError:
        e.kind = FileError::PermissionDenied;
        break;
    default:
        e.kind = FileError::Other;
        break;
    }
    e.systemText = f.errorString();
    return e;
}
#endif

} // namespace

#ifdef Q_OS_UNIX

namespace {

const SaveFaults &faults()
{
    return services().saves->faults;
}

// A step of a save about to change the disk: the error a test asks for, or 0.
int injected(SaveStep step)
{
    const SaveFaults &f = faults();
    return f.before ? f.before(step) : 0;
}

qint64 pieceSize()
{
    const qint64 chunk = faults().chunk;
    return chunk > 0 ? chunk : kChunk;
}

FileError fromErrno(int code)
{
    FileError e;
    e.systemCode = code;
    e.systemText = QString::fromLocal8Bit(std::strerror(code));
    switch (code) {
    case 0:
        e.kind = FileError::Other;
        break;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        e.kind = FileError::DiskFull;
        break;
    case EFBIG:
        e.kind = FileError::TooLarge;
        break;
    case EROFS:
        e.kind = FileError::ReadOnlyDisk;
        break;
    case EACCES:
    case EPERM:
        e.kind = FileError::PermissionDenied;
        break;
    case ENOENT:
    case ENOTDIR:
        e.kind = FileError::NoFolder;
        break;
    case EISDIR:
        e.kind = FileError::IsFolder;
        break;
    case ENXIO:
        e.kind = FileError::NotAFile;
        e.systemText = QStringLiteral("a socket");
        break;
    default:
        e.kind = FileError::Other;
        break;
    }
    return e;
}

// What a path that is not a regular file names, as an error.
FileError notARegularFile(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return FileError{FileError::IsFolder, EISDIR, QStringLiteral("a folder")};
    FileError e{FileError::NotAFile, 0, QStringLiteral("a special file")};
    if (S_ISFIFO(st.st_mode))
        e.systemText = QStringLiteral("a named pipe (FIFO)");
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        e.systemText = QStringLiteral("a device");
    else if (S_ISSOCK(st.st_mode))
        e.systemText = QStringLiteral("a socket");
    return e;
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release()
    {
        const int r = fd;
        fd = -1;
        return r;
    }
};

bool writeAll(int fd, const char *data, qint64 size, qint64 offset, SaveStep step)
{
    const qint64 piece = pieceSize();
    while (size > 0) {
        if (const int e = injected(step)) {
            errno = e;
            return false;
        }
        const ssize_t n = ::pwrite(fd, data, size_t(std::min(size, piece)), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool syncFile(int fd, SaveStep step)
{
    if (const int e = injected(step)) {
        errno = e;
        return false;
    }
    return ::fsync(fd) == 0;
}

// Reads `size` bytes from the start of fd (fewer when the file is shorter).
bool readAllFrom(int fd, qint64 size, QByteArray &out)
{
    out = QByteArray(qsizetype(size), '\0');
    qint64 got = 0;
    while (got < size) {
        const ssize_t n
            = ::pread(fd, out.data() + got, size_t(std::min(size - got, kChunk)), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    out.truncate(qsizetype(got));
    return true;
}

// Copies bytes [from, end) of `in` to the same offsets of `out`, in pieces.
bool copyRange(int in, int out, qint64 from, qint64 end)
{
    std::vector<char> buffer(static_cast<size_t>(kChunk));
    while (from < end) {
        const ssize_t n = ::pread(in, buffer.data(), size_t(std::min(kChunk, end - from)), off_t(from));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break; // the old file was cut meanwhile: keep what there was
        if (!writeAll(out, buffer.data(), n, from, SaveStep::WriteTemporary))
            return false;
        from += n;
    }
    return true;
}

// Whether the link at `link` (its lstat in `st`) may be followed: in a sticky,
// world-writable folder (such as /tmp) only a link of this user or of the
// folder's owner is, as the kernel decides for its own lookups. Without the
// check a link someone else put there would lead even root to overwrite a file
// of the link's choosing.
bool mayFollow(const QString &link, const struct stat &st)
{
    struct stat folder { };
    if (::stat(encoded(QFileInfo(link).absolutePath()).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || st.st_uid == ::geteuid() || st.st_uid == folder.st_uid;
}

// The file a path finally names: symlinks followed, also when the last one
// points at nothing yet (that missing path is returned).
FileError resolveTarget(const QString &path, QString &target)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st { };
        if (::lstat(encoded(p).constData(), &st) != 0) {
            if (errno == ENOENT) {
                target = p;
                return {};
            }
            return fromErrno(errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            target = p;
            return {};
        }
        if (!mayFollow(p, st))
            return FileError{FileError::UntrustedLink, EACCES,
                             QStringLiteral("a link of another user in a shared folder")};
        QByteArray link(qsizetype(st.st_size > 0 ? st.st_size + 1 : 4096), '\0');
        const ssize_t n = ::readlink(encoded(p).constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return fromErrno(errno);
        link.truncate(qsizetype(n));
        const QString next = QFile::decodeName(link);
        p = QDir::cleanPath(
            QDir::isAbsolutePath(next) ? next : QFileInfo(p).absolutePath() + QLatin1Char('/') + next);
    }
    return fromErrno(ELOOP);
}

void syncFolder(const QString &folder)
{
    const int d = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Our own temporary names: ".brimwell-<name>." six letters or digits ".tmp".
const QString kTempPrefix = QStringLiteral(".brimwell-");
const QString kTempSuffix = QStringLiteral(".tmp");
constexpr int kTempRandom = 6;

QByteArray temporaryPattern(const QString &folder, const QString &name)
{
    return encoded(folder + QLatin1Char('/') + kTempPrefix + name + QLatin1Char('.')) + "XXXXXX"
        + encoded(kTempSuffix);
}

bool isTemporaryNameOf(const QString &entry, const QString &name)
{
    const QString head = kTempPrefix + name + QLatin1Char('.');
    if (entry.size() != head.size() + kTempRandom + kTempSuffix.size() || !entry.startsWith(head)
        || !entry.endsWith(kTempSuffix))
        return false;
    for (const QChar c : QStringView(entry).mid(head.size(), kTempRandom))
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

// Creates a temporary file of our own name in folder, readable by this user only.
int makeTemporary(const QString &folder, const QString &name, QByteArray &pattern)
{
    pattern = temporaryPattern(folder, name);
    return ::mkostemps(pattern.data(), int(encoded(kTempSuffix).size()), O_CLOEXEC);
}

// Reserves the room the file needs for `newSize` bytes, so a full disk shows
// before anything is written. The file's size stays.
FileError reserve(int fd, qint64 oldSize, qint64 newSize)
{
    if (const int e = injected(SaveStep::Reserve))
        return fromErrno(e);
#ifdef FALLOC_FL_KEEP_SIZE
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(newSize)) == 0)
        return {};
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return fromErrno(errno);
#endif
    const int r = ::posix_fallocate(fd, 0, off_t(newSize));
    if (r == 0)
        return {};
    struct stat st { };
    if (::fstat(fd, &st) == 0 && st.st_size != oldSize)
        ::ftruncate(fd, off_t(oldSize));
    if (r == EOPNOTSUPP || r == EINVAL)
        return {}; // a file system that reserves nothing: the write is checked instead
    return fromErrno(r);
}

// ---- The journal of an in-place save ----
//
// "<device>-<inode>.journal" in the journal folder: a fixed header line, the
// device, inode, old and new size (64-bit little-endian), the old contents, the
// new contents, and the SHA-256 of all that. It is written under a temporary
// name and renamed when complete, so a journal that exists is whole.

constexpr char kJournalMagic[] = "Brimwell in-place save 1\n";
constexpr qint64 kMaxInPlaceBytes = 64 * 1024 * 1024;

QString journalFolder()
{
    const QString &chosen = services().saves->journalFolder;
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Brimwell/journal");
}

QString journalName(const struct stat &st)
{
    return QStringLiteral("%1-%2.journal").arg(quint64(st.st_dev), 0, 16).arg(quint64(st.st_ino), 0, 16);
}

void appendInt64(QByteArray &out, qint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

struct Journal {
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray oldBytes;
    QByteArray newBytes;
};

QByteArray journalBytes(const Journal &j)
{
    QByteArray out(kJournalMagic, qsizetype(sizeof kJournalMagic - 1));
    appendInt64(out, qint64(j.device));
    appendInt64(out, qint64(j.inode));
    appendInt64(out, j.oldBytes.size());
    appendInt64(out, j.newBytes.size());
    out += j.oldBytes;
    out += j.newBytes;
    out += QCryptographicHash::hash(out, QCryptographicHash::Sha256);
    return out;
}

bool parseJournal(const QByteArray &bytes, Journal &j)
{
    const qsizetype head = qsizetype(sizeof kJournalMagic - 1);
    if (bytes.size() < head + 32 + 32 || !bytes.startsWith(QByteArrayView(kJournalMagic, head)))
        return false;
    const QByteArrayView body(bytes.constData(), bytes.size() - 32);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.sliced(bytes.size() - 32))
        return false;
    const char *p = bytes.constData() + head;
    j.device = quint64(qFromLittleEndian<qint64>(p));
    j.inode = quint64(qFromLittleEndian<qint64>(p + 8));
    const qint64 oldSize = qFromLittleEndian<qint64>(p + 16);
    const qint64 newSize = qFromLittleEndian<qint64>(p + 24);
    if (oldSize < 0 || newSize < 0 || head + 32 + oldSize + newSize + 32 != bytes.size())
        return false;
    j.oldBytes = bytes.sliced(head + 32, qsizetype(oldSize));
    j.newBytes = bytes.sliced(head + 32 + qsizetype(oldSize), qsizetype(newSize));
    return true;
}

// Removes temporary journals a save killed while writing one left behind.
void removeJournalLeftovers(const QString &folder, const QString &name)
{
    DIR *dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return;
    while (dirent *entry = ::readdir(dir)) {
        const QString n = QFile::decodeName(entry->d_name);
        if (isTemporaryNameOf(n, name))
            ::unlink(encoded(folder + QLatin1Char('/') + n).constData());
    }
    ::closedir(dir);
}

FileError writeJournal(const Journal &j, const QString &name, QString &written)
{
    const QString folder = journalFolder();
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return fromErrno(errno ? errno : EACCES);
    if (::mkdir(encoded(folder).constData(), 0700) != 0 && errno != EEXIST)
        return fromErrno(errno);
    struct stat st { };
    if (::lstat(encoded(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)
        || st.st_uid != ::geteuid())
        return fromErrno(EACCES);
    QByteArray pattern;
    Fd f{makeTemporary(folder, name, pattern)};
    if (f.fd < 0)
        return fromErrno(errno);
    const QByteArray bytes = journalBytes(j);
    auto fail = [&](int e) {
        ::unlink(pattern.constData());
        return fromErrno(e);
    };
    if (!writeAll(f.fd, bytes.constData(), bytes.size(), 0, SaveStep::WriteJournal)
        || !syncFile(f.fd, SaveStep::SyncJournal))
        return fail(errno);
    if (::close(f.release()) != 0)
        return fail(errno);
    written = folder + QLatin1Char('/') + name;
    if (::rename(pattern.constData(), encoded(written).constData()) != 0)
        return fail(errno);
    syncFolder(folder);
    return {};
}

void removeJournal(const QString &path)
{
    injected(SaveStep::RemoveJournal); // a point to be killed at; nothing here can fail
    ::unlink(encoded(path).constData());
    syncFolder(QFileInfo(path).absolutePath());
}

// The contents the file holds could have come from writing `next` over `old`
// piece by piece, the save cut off anywhere.
bool isMixOf(const QByteArray &now, const QByteArray &old, const QByteArray &next)
{
    if (now.size() < std::min(old.size(), next.size()) || now.size() > std::max(old.size(), next.size()))
        return false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const bool fromOld = i < old.size() && now[i] == old[i];
        const bool fromNew = i < next.size() && now[i] == next[i];
        if (!fromOld && !fromNew)
            return false;
    }
    return true;
}

// Writes `next` over the open file whole: the room first, then the bytes, the
// size, the flush and a read back.
bool writeWhole(int fd, const QByteArray &next, SaveStep step)
{
    if (!writeAll(fd, next.constData(), next.size(), 0, step))
        return false;
    if (::ftruncate(fd, off_t(next.size())) != 0)
        return false;
    if (!syncFile(fd, step == SaveStep::WriteInPlace ? SaveStep::SyncInPlace : step))
        return false;
    QByteArray back;
    if (!readAllFrom(fd, next.size() + 1, back))
        return false;
    if (back != next) {
        errno = EIO;
        return false;
    }
    return true;
}

// Changes an existing file in place, recoverably: see writeFileStart.
FileError writeInPlace(const QString &target, const QByteArray &bytes)
{
    Fd f{::open(encoded(target).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0)
        return fromErrno(errno);
    struct stat st { };
    if (::fstat(f.fd, &st) != 0)
        return fromErrno(errno);
    if (!S_ISREG(st.st_mode))
        return notARegularFile(st);
    if (st.st_size > kMaxInPlaceBytes || bytes.size() > kMaxInPlaceBytes)
        return fromErrno(EFBIG);
    Journal j;
    j.device = quint64(st.st_dev);
    j.inode = quint64(st.st_ino);
    if (!readAllFrom(f.fd, st.st_size, j.oldBytes))
        return fromErrno(errno);
    j.newBytes = bytes;
    if (j.oldBytes.size() > bytes.size())
        j.newBytes += j.oldBytes.sliced(bytes.size());
    if (j.newBytes == j.oldBytes)
        return {};
    if (FileError e = reserve(f.fd, j.oldBytes.size(), j.newBytes.size()))
        return e;
    QString journal;
    if (FileError e = writeJournal(j, journalName(st), journal))
        return e;
    if (!writeWhole(f.fd, j.newBytes, SaveStep::WriteInPlace)) {
        const int e = errno;
        // The old contents back; should that fail too, the journal finishes the
        // save when the file is next opened.
        if (writeWhole(f.fd, j.oldBytes, SaveStep::RestoreInPlace))
            removeJournal(journal);
        return fromErrno(e);
    }
    removeJournal(journal);
    if (::close(f.release()) != 0)
        return fromErrno(errno);
    return {};
}

} // namespace

QString saveJournalFolder()
{
    return journalFolder();
}

SaveRecovery finishInterruptedSave(const QString &path)
{
    struct stat st { };
    if (::stat(encoded(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return SaveRecovery::Nothing;
    const QString folder = journalFolder();
    const QString name = journalName(st);
    removeJournalLeftovers(folder, name);
    const QString journalPath = folder + QLatin1Char('/') + name;
    QByteArray bytes;
    if (readFileBounded(journalPath, 2 * kMaxInPlaceBytes + 1024, bytes))
        return SaveRecovery::Nothing;
    Journal j;
    auto discard = [&] {
        removeJournal(journalPath);
        return SaveRecovery::Discarded;
    };
    if (!parseJournal(bytes, j) || j.device != quint64(st.st_dev) || j.inode != quint64(st.st_ino))
        return discard();
    Fd f{::open(encoded(path).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    struct stat now { };
    if (f.fd < 0 || ::fstat(f.fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return SaveRecovery::Nothing; // cannot be written now: try again at the next open
    if (now.st_size > std::max(j.oldBytes.size(), j.newBytes.size()))
        return discard();
    QByteArray current;
    if (!readAllFrom(f.fd, now.st_size, current))
        return SaveRecovery::Nothing;
    if (current == j.newBytes) {
        removeJournal(journalPath);
        return SaveRecovery::Finished;
    }
    if (!isMixOf(current, j.oldBytes, j.newBytes))
        return discard(); // changed by someone else since: theirs stays
    if (reserve(f.fd, current.size(), j.newBytes.size())
        || !writeWhole(f.fd, j.newBytes, SaveStep::WriteInPlace))
        return SaveRecovery::Nothing;
    removeJournal(journalPath);
    return SaveRecovery::Finished;
}

int removeSaveLeftovers(const QString &path, QByteArrayView signature)
{
    // The leftovers lie beside the file a link leads to.
    QString target;
    const QFileInfo fi(resolveTarget(path, target) ? path : target);
    const QString folder = fi.absolutePath();
    int removed = 0;
    DIR *dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return 0;
    const QString name = fi.fileName();
    struct stat owner { };
    const bool haveOwner = ::stat(encoded(path).constData(), &owner) == 0;
    while (dirent *entry = ::readdir(dir)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (!isTemporaryNameOf(entryName, name))
            continue;
        const QByteArray full = encoded(folder + QLatin1Char('/') + entryName);
        // Ours: a regular file of this user or of the calendar's owner (a save
        // gives the new file the old one's owner and mode before its rename).
        struct stat st { };
        if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode)
            || (st.st_uid != ::geteuid() && !(haveOwner && st.st_uid == owner.st_uid)))
            continue;
        if (st.st_size > 0) {
            Fd f{::open(full.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
            if (f.fd < 0)
                continue;
            QByteArray head(signature.size(), '\0');
            if (::read(f.fd, head.data(), size_t(head.size())) != head.size()
                || QByteArrayView(head) != signature)
                continue;
        }
        if (::unlink(full.constData()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

FileError writeFileStart(const QString &path, const QByteArray &bytes, QByteArrayView leftoverSignature)
{
    QString target;
    if (FileError e = resolveTarget(path, target))
        return e;
    finishInterruptedSave(target);
    removeSaveLeftovers(target, leftoverSignature);

    struct stat old { };
    const bool exists = ::lstat(encoded(target).constData(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode))
        return fromErrno(ELOOP); // made a link since it was resolved
    if (exists && !S_ISREG(old.st_mode))
        return notARegularFile(old);
    if (exists) {
        // A file the user may not write stays as it is, even where its folder
        // would let a new file take its place.
        Fd probe{::open(encoded(target).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
        if (probe.fd < 0)
            return fromErrno(errno);
    }

    // A second hard link would be split from the file by a rename.
    bool inPlace = exists && old.st_nlink > 1;
    if (!inPlace) {
        const QFileInfo ti(target);
        QByteArray pattern;
        Fd tmp{makeTemporary(ti.absolutePath(), ti.fileName(), pattern)};
        if (tmp.fd < 0) {
            const int e = errno;
            // The folder takes no new file (a read-only shared folder): the file
            // itself may still be writable.
            if (exists && (e == EACCES || e == EPERM || e == EROFS))
                inPlace = true;
            else
                return fromErrno(e);
        } else {
            auto fail = [&](int e) {
                ::unlink(pattern.constData());
                return fromErrno(e);
            };
            if (!writeAll(tmp.fd, bytes.constData(), bytes.size(), 0, SaveStep::WriteTemporary))
                return fail(errno);
            if (exists && old.st_size > bytes.size()) {
                Fd in{
                    ::open(encoded(target).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
                if (in.fd < 0 || !copyRange(in.fd, tmp.fd, bytes.size(), old.st_size))
                    return fail(errno);
            }
            if (!syncFile(tmp.fd, SaveStep::SyncTemporary))
                return fail(errno);
            struct stat written { };
            if (::fstat(tmp.fd, &written) != 0)
                return fail(errno);
            if (written.st_size < bytes.size())
                return fail(ENOSPC);
            bool keepsOwner = true;
            if (exists && (old.st_uid != written.st_uid || old.st_gid != written.st_gid))
                keepsOwner = ::fchown(tmp.fd, old.st_uid, old.st_gid) == 0;
            if (!keepsOwner) {
                // Replacing would hand the file to this user: write in place.
                ::unlink(pattern.constData());
                inPlace = true;
            } else {
                if (::fchmod(tmp.fd, exists ? (old.st_mode & 07777) : newFileMode()) != 0)
                    return fail(errno);
                if (::close(tmp.release()) != 0)
                    return fail(errno);
                if (const int e = injected(SaveStep::Rename))
                    return fail(e);
                if (::rename(pattern.constData(), encoded(target).constData()) != 0)
                    return fail(errno);
                syncFolder(ti.absolutePath());
                return {};
            }
        }
    }
    return writeInPlace(target, bytes);
}

FileError readFileBounded(const QString &path, qint64 maxBytes, QByteArray &out)
{
    out.clear();
    // Opened without waiting (a named pipe nobody writes to would hold the
    // program for ever) and checked to be a regular file before a byte is read.
    Fd f{::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0) {
        const int e = errno;
        if (e == ENOENT) {
            FileError missing = fromErrno(e);
            missing.kind = FileError::Missing;
            return missing;
        }
        return fromErrno(e);
    }
    struct stat st { };
    if (::fstat(f.fd, &st) != 0)
        return fromErrno(errno);
    if (!S_ISREG(st.st_mode))
        return notARegularFile(st);
    if (st.st_size > maxBytes)
        return fromErrno(EFBIG);
    // The size may change while the file is read: read what is there, but never
    // more than the limit.
    out.reserve(qsizetype(st.st_size));
    std::vector<char> buffer(static_cast<size_t>(kChunk));
    for (;;) {
        const ssize_t n = ::read(f.fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            out.clear();
            return fromErrno(e);
        }
        if (n == 0)
            break;
        if (out.size() + n > maxBytes) {
            out.clear();
            return fromErrno(EFBIG);
        }
        out.append(buffer.data(), qsizetype(n));
    }
    return {};
}

#else // not Q_OS_UNIX: Qt's own file classes

QString saveJournalFolder()
{
    return {};
}

SaveRecovery finishInterruptedSave(const QString &)
{
    return SaveRecovery::Nothing;
}

int removeSaveLeftovers(const QString &, QByteArrayView)
{
    // Qt's save file names its temporary file as a user might name a copy of
    // their own: none is taken for a leftover.
    return 0;
}

FileError writeFileStart(const QString &path, const QByteArray &bytes, QByteArrayView leftoverSignature)
{
    const QString target
        = QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath();
    removeSaveLeftovers(target, leftoverSignature);
    QByteArray tail;
    QFile old(target);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return fromQt(old);
        if (old.size() > bytes.size() && old.seek(bytes.size()))
            tail = old.readAll();
        old.close();
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fromQt(out);
    if (out.write(bytes) != bytes.size() || out.write(tail) != tail.size() || !out.flush()) {
        FileError e = fromQt(out);
        out.cancelWriting();
        if (!e)
            e.kind = FileError::Other;
        return e;
    }
    if (!out.commit())
        return fromQt(out);
    return {};
}

FileError readFileBounded(const QString &path, qint64 maxBytes, QByteArray &out)
{
    out.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fromQt(f);
    if (f.size() > maxBytes) {
        FileError e;
        e.kind = FileError::TooLarge;
        return e;
    }
    while (!f.atEnd()) {
        const QByteArray piece = f.read(kChunk);
        if (f.error() != QFileDevice::NoError) {
            out.clear();
            return fromQt(f);
        }
        if (piece.isEmpty())
            break;
        if (out.size() + piece.size() > maxBytes) {
            out.clear();
            FileError e;
            e.kind = FileError::TooLarge;
            return e;
        }
        out.append(piece);
    }
    return {};
}

#endif

} // namespace platform
