#include "LocalInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kPing = QByteArrayLiteral("ping\n");
const QByteArray kShown = QByteArrayLiteral("ok\n");

QString currentUser()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME", QStringLiteral("user"));
#endif
}

QString currentDisplay()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return QStringLiteral("wayland-") + wayland;
    return qEnvironmentVariable("DISPLAY");
}

} // namespace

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

QString instanceServerName()
{
    const QString key = instanceKey(currentUser(), currentDisplay());
    // The runtime folder is the user's own (mode 0700): no other user can take
    // or reach the name there.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(key);
    return key;
}

LocalInstance::LocalInstance(QString serverName, QObject *parent)
    : QObject(parent), mName(std::move(serverName))
{
}

LocalInstance::~LocalInstance() = default;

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

bool LocalInstance::askRunningInstance(int timeoutMs, const QByteArray &request)
{
    QLocalSocket socket;
    socket.connectToServer(mName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request);
    socket.waitForBytesWritten(timeoutMs);
    // The answer says the window is on its way. A server that accepted but
    // does not answer is alive all the same (busy): still not ours to replace.
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return true;
}

LocalInstance::Role LocalInstance::claim(int timeoutMs, const QByteArray &request)
{
    // Two starts at the same moment would both find nobody and both serve; the
    // lock file makes the look-and-listen one step. A lock left by a process
    // that died is stale and taken over.
    QString lockPath = mName + QStringLiteral(".lock");
    if (QFileInfo(mName).isRelative())
        lockPath = QDir(QDir::tempPath()).filePath(lockPath);
    QLockFile lock(lockPath);
    lock.setStaleLockTime(30000);
    const bool locked = lock.tryLock(timeoutMs);

    if (askRunningInstance(timeoutMs, request)) {
        mRole = Role::Secondary;
        return mRole;
    }
    if (!locked) {
        mRole = Role::Alone;
        return mRole;
    }
    // Nobody answered: a socket file still there is left from a run that ended
    // without removing it.
    QLocalServer::removeServer(mName);
    mServer = std::make_unique<QLocalServer>();
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(mName)) {
        mServer.reset();
        mRole = Role::Alone;
        return mRole;
    }
    connect(mServer.get(), &QLocalServer::newConnection, this, [this] { serve(); });
    mRole = Role::Primary;
    return mRole;
}

void LocalInstance::serve()
{
    while (QLocalSocket *socket = mServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            const qsizetype end = received->indexOf('\n');
            const bool known = kShow.startsWith(received->left(kShow.size()))
                || kPing.startsWith(received->left(kPing.size()))
                || kOpen.startsWith(received->left(kOpen.size()));
            if (end < 0 && known && received->size() <= kMaxRequestBytes)
                return; // the rest of the request is on its way
            // Anything but the three requests is dropped with the connection.
            const QByteArray line = end < 0 ? QByteArray() : received->left(end + 1);
            QString path;
            if (line.startsWith(kOpen)) {
                path = QString::fromUtf8(
                    QByteArray::fromPercentEncoding(line.mid(kOpen.size()).chopped(1)));
                if (QFileInfo(path).isRelative() || path.contains(QChar(0)))
                    path.clear();
            }
            if ((line != kShow && line != kPing && path.isEmpty()) || line.size() != received->size()
                || received->size() > kMaxRequestBytes) {
                socket->abort();
                socket->deleteLater();
                return;
            }
            received->clear();
            socket->write(kShown);
            socket->flush();
            socket->disconnectFromServer();
            if (!path.isEmpty())
                emit openRequested(path);
            else if (line == kShow)
                emit activationRequested();
        });
    }
}

} // namespace platform
