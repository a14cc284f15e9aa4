#include "FileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
        e.kind = FileError::NotAFile;
        break;
    default:
        e.kind = FileError::Other;
        break;
    }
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

bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(std::min(size, kChunk)), off_t(offset));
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
        if (!writeAll(out, buffer.data(), n, from))
            return false;
        from += n;
    }
    return true;
}

// The file a path finally names: symlinks followed, also when the last one
// points at nothing yet (that missing path is returned).
bool resolveTarget(const QString &path, QString &target, int &err)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st { };
        if (::lstat(encoded(p).constData(), &st) != 0) {
            if (errno == ENOENT) {
                target = p;
                return true;
            }
            err = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = p;
            return true;
        }
        QByteArray link(qsizetype(st.st_size > 0 ? st.st_size + 1 : 4096), '\0');
        const ssize_t n = ::readlink(encoded(p).constData(), link.data(), size_t(link.size()));
        if (n < 0) {
            err = errno;
            return false;
        }
        link.truncate(qsizetype(n));
        const QString next = QFile::decodeName(link);
        p = QDir::cleanPath(
            QDir::isAbsolutePath(next) ? next : QFileInfo(p).absolutePath() + QLatin1Char('/') + next);
    }
    err = ELOOP;
    return false;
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

// Writes the new start of an existing file in place, then reads it back.
FileError writeInPlace(const QString &target, const QByteArray &bytes)
{
    Fd f{::open(encoded(target).constData(), O_RDWR | O_CLOEXEC)};
    if (f.fd < 0)
        return fromErrno(errno);
    if (!writeAll(f.fd, bytes.constData(), bytes.size(), 0) || ::fsync(f.fd) != 0)
        return fromErrno(errno);
    QByteArray back(bytes.size(), '\0');
    qint64 got = 0;
    while (got < back.size()) {
        const ssize_t n = ::pread(f.fd, back.data() + got, size_t(back.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fromErrno(n < 0 ? errno : EIO);
        got += n;
    }
    if (back != bytes)
        return fromErrno(EIO);
    if (::close(f.release()) != 0)
        return fromErrno(errno);
    return {};
}

} // namespace

int removeSaveLeftovers(const QString &path, QByteArrayView signature)
{
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    DIR *dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return 0;
    const QString prefix = fi.fileName();
    while (dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.startsWith(prefix) || !suffix.match(QStringView(name).mid(prefix.size())).hasMatch())
            continue;
        const QByteArray full = encoded(folder + QLatin1Char('/') + name);
        struct stat st { };
        if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
            || (st.st_mode & 077) != 0)
            continue;
        if (st.st_size > 0) {
            Fd f{::open(full.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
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
    int err = 0;
    if (!resolveTarget(path, target, err))
        return fromErrno(err);
    removeSaveLeftovers(target, leftoverSignature);

    struct stat old { };
    const bool exists = ::stat(encoded(target).constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fromErrno(EISDIR);
    if (exists) {
        // A file the user may not write stays as it is, even where its folder
        // would let a new file take its place.
        Fd probe{::open(encoded(target).constData(), O_WRONLY | O_CLOEXEC)};
        if (probe.fd < 0)
            return fromErrno(errno);
    }

    // A second hard link would be split from the file by a rename.
    bool inPlace = exists && old.st_nlink > 1;
    if (!inPlace) {
        QByteArray pattern = encoded(target) + ".XXXXXX";
        Fd tmp{::mkostemp(pattern.data(), O_CLOEXEC)};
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
            if (!writeAll(tmp.fd, bytes.constData(), bytes.size(), 0))
                return fail(errno);
            if (exists && old.st_size > bytes.size()) {
                Fd in{::open(encoded(target).constData(), O_RDONLY | O_CLOEXEC)};
                if (in.fd < 0 || !copyRange(in.fd, tmp.fd, bytes.size(), old.st_size))
                    return fail(errno);
            }
            if (::fsync(tmp.fd) != 0)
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
                if (::rename(pattern.constData(), encoded(target).constData()) != 0)
                    return fail(errno);
                syncFolder(QFileInfo(target).absolutePath());
                return {};
            }
        }
    }
    return writeInPlace(target, bytes);
}

FileError readFileBounded(const QString &path, qint64 maxBytes, QByteArray &out)
{
    out.clear();
    Fd f{::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0)
        return fromErrno(errno);
    struct stat st { };
    if (::fstat(f.fd, &st) != 0)
        return fromErrno(errno);
    if (!S_ISREG(st.st_mode))
        return fromErrno(EISDIR);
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

int removeSaveLeftovers(const QString &path, QByteArrayView signature)
{
    const QFileInfo fi(path);
    QDir dir = fi.absoluteDir();
    int removed = 0;
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    for (const QFileInfo &e :
         dir.entryInfoList({fi.fileName() + QStringLiteral(".??????")}, QDir::Files)) {
        if (!suffix.match(QStringView(e.fileName()).mid(fi.fileName().size())).hasMatch())
            continue;
        QFile f(e.absoluteFilePath());
        if (e.size() > 0 && (!f.open(QIODevice::ReadOnly) || f.read(signature.size()) != signature))
            continue;
        f.close();
        if (f.remove())
            ++removed;
    }
    return removed;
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
