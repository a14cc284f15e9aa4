#include "LocalInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kPing = QByteArrayLiteral("ping\n");
const QByteArray kShown = QByteArrayLiteral("ok\n");

QString currentDisplay()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return QStringLiteral("wayland-") + wayland;
    return qEnvironmentVariable("DISPLAY");
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool socketAddress(const QString &name, sockaddr_un &addr)
{
    const QByteArray path = QFile::encodeName(name);
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// The user at the other end of a connected local socket; false when unknown.
bool peerIsUs(int fd)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

// Closes a descriptor once; EINTR on close still closes it on Linux.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

InstancePlaces instancePlaces()
{
    InstancePlaces p;
    p.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    p.tempDir = QDir::tempPath();
    p.uid = ::getuid();
    return p;
}

QString fPrivateFolderProblem(const QString &path, unsigned uid, bool create)
{
    const QByteArray p = QFile::encodeName(path);
    if (p.isEmpty())
        return QStringLiteral("no folder named");
    if (create) {
        if (::mkdir(p.constData(), 0700) == 0) {
            // Made now: exactly 0700 whatever the umask took away.
            if (::chmod(p.constData(), 0700) != 0)
                return QStringLiteral("its mode cannot be set: ") + errnoText(errno);
        } else if (errno != EEXIST) {
            return QStringLiteral("it cannot be created: ") + errnoText(errno);
        }
    }
    struct stat st { };
    if (::lstat(p.constData(), &st) != 0)
        return QStringLiteral("it cannot be read: ") + errnoText(errno);
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != uid)
        return QStringLiteral("it belongs to another user");
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("others may use it (mode %1)")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

QString instanceFolder(const InstancePlaces &places, QString *problem)
{
    QStringList refused;
    if (!places.runtimeDir.isEmpty()) {
        // The session's own folder is made by the system, never by us.
        const QString why = fPrivateFolderProblem(places.runtimeDir, places.uid, false);
        if (why.isEmpty())
            return places.runtimeDir;
        refused << places.runtimeDir + QStringLiteral(": ") + why;
    }
    if (!places.tempDir.isEmpty()) {
        const QString dir
            = QDir(places.tempDir).filePath(QStringLiteral("brimwell-") + QString::number(places.uid));
        const QString why = fPrivateFolderProblem(dir, places.uid, true);
        if (why.isEmpty())
            return dir;
        refused << dir + QStringLiteral(": ") + why;
    }
    if (problem)
        *problem = refused.isEmpty() ? QStringLiteral("no folder for the instance channel")
                                     : refused.join(QStringLiteral("; "));
    return {};
}

QString instanceKey(const QString &user, const QString &display)
{
    QString d = display;
    // ":0.1" and ":0" are the same X display (screen 1 of it).
    static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
    d.replace(screen, QStringLiteral("\\1"));
    if (d.isEmpty())
        d = QStringLiteral("nodisplay");
    QString key = QStringLiteral("brimwell-") + user + QLatin1Char('-') + d;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    key.replace(unsafe, QStringLiteral("_"));
    return key;
}

QString instanceServerName(const InstancePlaces &places, QString *problem)
{
    const QString folder = instanceFolder(places, problem);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(instanceKey(QString::number(places.uid), currentDisplay()));
}

// One served connection: its socket, what it sent so far, its time limit.
struct LocalInstance::Connection {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<IRawTimer> deadline;
    QByteArray received;

    Connection() = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection()
    {
        notifier.reset();
        closeFd(fd);
    }
};

LocalInstance::LocalInstance(QString serverName, ITimerSource *timers, QObject *parent)
    : QObject(parent), mName(std::move(serverName)), mTimers(timers)
{
    if (!mTimers) {
        mOwnTimers = std::make_unique<QtTimerSource>();
        mTimers = mOwnTimers.get();
    }
}

LocalInstance::~LocalInstance()
{
    mConnections.clear();
    if (mListenFd >= 0) {
        // The name goes while the lock is still held, so that it never
        // removes the socket of the instance that serves next.
        ::unlink(QFile::encodeName(mName).constData());
        closeFd(mListenFd);
    }
    closeFd(mLockFd);
}

QByteArray LocalInstance::showRequest()
{
    return kShow;
}

QByteArray LocalInstance::openRequest(const QString &absolutePath)
{
    return kOpen + absolutePath.toUtf8().toPercentEncoding() + '\n';
}

QByteArray LocalInstance::pingRequest()
{
    return kPing;
}

int LocalInstance::openConnections() const
{
    return int(mConnections.size());
}

LocalInstance::Answer LocalInstance::askRunningInstance(int timeoutMs, const QByteArray &request)
{
    sockaddr_un addr{};
    if (!socketAddress(mName, addr))
        return Answer::Nobody;
    // Not blocking: a server too busy to take the connection makes it fail
    // at once (EAGAIN) rather than hang this start.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Answer::Nobody;
    const auto done = [&fd](Answer a) {
        closeFd(fd);
        return a;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) != 0)
        return done(errno == EAGAIN ? Answer::Busy : Answer::Nobody);
    // Only a clock of this user is asked anything.
    if (!peerIsUs(fd))
        return done(Answer::Nobody);
    QDeadlineTimer deadline(std::max(timeoutMs, 1));
    qsizetype sent = 0;
    while (sent < request.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
            return done(Answer::Busy);
        const ssize_t n
            = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return done(Answer::Busy);
        sent += n;
    }
    // The answer says the request was taken. A server that holds the
    // connection without answering is alive all the same (busy).
    QByteArray answer;
    while (!answer.contains('\n')) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
            return done(Answer::Answered);
        char buf[64];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        answer.append(buf, n);
    }
    return done(answer.startsWith(kShown) ? Answer::Answered : Answer::Busy);
}

LocalInstance::Role LocalInstance::claim(int timeoutMs, const QByteArray &request)
{
    mRole = Role::Alone;
    if (mName.isEmpty())
        return mRole;
    // The lock is held by the serving process as long as it lives; the kernel
    // lets go of it when the process ends however it ends. Two starts at the
    // same moment both find nobody, one gets the lock, and the other finds
    // that one once it listens.
    if (mLockFd < 0)
        mLockFd = ::open(QFile::encodeName(mName + QStringLiteral(".lock")).constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const QDeadlineTimer deadline(std::max(timeoutMs, 1));
    Answer last = Answer::Nobody;
    for (;;) {
        last = askRunningInstance(int(std::max<qint64>(deadline.remainingTime(), 1)), request);
        if (last == Answer::Answered) {
            mRole = Role::Secondary;
            return mRole;
        }
        if (mLockFd >= 0 && ::flock(mLockFd, LOCK_EX | LOCK_NB) == 0) {
            if (listen()) {
                mRole = Role::Primary;
                return mRole;
            }
            ::flock(mLockFd, LOCK_UN);
            return mRole;
        }
        if (mLockFd < 0 || deadline.hasExpired())
            break;
        // The one holding the lock is starting, or busy: look again shortly.
        QThread::msleep(20);
    }
    // Someone serves but took no request in all that time: alive all the
    // same, so no second clock.
    if (last == Answer::Busy)
        mRole = Role::Secondary;
    return mRole;
}

bool LocalInstance::listen()
{
    sockaddr_un addr{};
    if (!socketAddress(mName, addr))
        return false;
    // Nobody answered and the lock is ours: a socket file still there is left
    // from a run that ended without removing it.
    ::unlink(addr.sun_path);
    mListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (mListenFd < 0)
        return false;
    if (::bind(mListenFd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) != 0
        || ::chmod(addr.sun_path, 0600) != 0 || ::listen(mListenFd, kMaxConnections) != 0) {
        closeFd(mListenFd);
        return false;
    }
    mListener = new QSocketNotifier(qintptr(mListenFd), QSocketNotifier::Read, this);
    connect(mListener, &QSocketNotifier::activated, this, [this] { acceptAll(); });
    return true;
}

void LocalInstance::acceptAll()
{
    for (;;) {
        const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return; // EAGAIN: all taken; other errors: the next connection tries again
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        if (!peerIsUs(fd))
            continue; // closed with c
        if (int(mConnections.size()) >= kMaxConnections)
            drop(*mConnections.front());
        Connection *raw = c.get();
        c->notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
        connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { readFrom(*raw); });
        c->deadline = mTimers->createRawTimer();
        c->deadline->setCallback([this, raw] { drop(*raw); });
        c->deadline->start(kIdleTimeoutMs, true);
        mConnections.push_back(std::move(c));
    }
}

void LocalInstance::drop(Connection &c)
{
    const auto it = std::find_if(mConnections.begin(), mConnections.end(),
                                 [&c](const std::unique_ptr<Connection> &p) { return p.get() == &c; });
    if (it == mConnections.end())
        return;
    // Ended now, freed once the event that got here is over (this may run in
    // the connection's own notifier or timer).
    std::shared_ptr<Connection> gone(std::move(*it));
    mConnections.erase(it);
    gone->deadline->stop();
    gone->notifier->setEnabled(false);
    closeFd(gone->fd);
    QMetaObject::invokeMethod(
        this, [gone] {}, Qt::QueuedConnection);
}

void LocalInstance::readFrom(Connection &c)
{
    char buf[4096];
    bool ended = false;
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.received.append(buf, n);
            if (c.received.size() > kMaxRequestBytes + 1)
                break;
            continue;
        }
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        break;
    }
    const QByteArray &received = c.received;
    const qsizetype end = received.indexOf('\n');
    const bool known = kShow.startsWith(received.left(kShow.size()))
        || kPing.startsWith(received.left(kPing.size()))
        || kOpen.startsWith(received.left(kOpen.size()));
    if (end < 0 && known && received.size() <= kMaxRequestBytes && !ended)
        return; // the rest of the request is on its way
    // Anything but the three requests is dropped with the connection.
    const QByteArray line = end < 0 ? QByteArray() : received.left(end + 1);
    QString path;
    if (line.startsWith(kOpen)) {
        path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kOpen.size()).chopped(1)));
        if (QFileInfo(path).isRelative() || path.contains(QChar(0)))
            path.clear();
    }
    if ((line != kShow && line != kPing && path.isEmpty()) || line.size() != received.size()
        || received.size() > kMaxRequestBytes) {
        drop(c);
        return;
    }
    // The answer is three bytes on a fresh socket: it fits whole.
    (void)::send(c.fd, kShown.constData(), size_t(kShown.size()), MSG_NOSIGNAL);
    const bool show = line == kShow;
    drop(c);
    if (!path.isEmpty())
        emit openRequested(path);
    else if (show)
        emit activationRequested();
}

} // namespace platform
