/*
 * Keeps one clock per display on the session bus. claim() first exports the Endpoint object, then
 * asks the bus for the well-known name without queueing or replacement. If it gets the name, this
 * process is Primary, and the Endpoint turns later starts' Show and Open calls into this object's
 * signals. If not, the object is withdrawn and the request line, parsed by parseInstanceRequest,
 * becomes a Show, Open or Ping call to the owner. The destructor gives back the object and the
 * name only when claim() took them.
 */
#include "BusInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

namespace platform {

namespace {
const QByteArray kShowLine = QByteArrayLiteral("show\n");
const QByteArray kPingLine = QByteArrayLiteral("ping\n");
const QByteArray kOpenWord = QByteArrayLiteral("open ");
} // namespace

QString instanceBusName(const QString &display)
{
    QString d = display;
    // ":0.1" and ":0" are the same X display (screen 1 of it).
    static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
    d.replace(screen, QStringLiteral("\\1"));
    if (d.isEmpty())
        d = QStringLiteral("nodisplay");
    // Any character other than a letter, digit or underscore becomes an underscore: "wayland-0"
    // gives "org.brimwell.Clock.xwayland_0".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_]"));
    d.replace(unsafe, QStringLiteral("_"));
    // An element of a bus name must not begin with a digit.
    return QStringLiteral("org.brimwell.Clock.x") + d;
}

InstanceRequest parseInstanceRequest(const QByteArray &line)
{
    InstanceRequest r;
    if (line == kShowLine) {
        r.kind = InstanceRequest::Show;
    } else if (line == kPingLine) {
        r.kind = InstanceRequest::Ping;
    } else if (line.startsWith(kOpenWord) && line.endsWith('\n') && line.count('\n') == 1) {
        const QString path
            = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kOpenWord.size()).chopped(1)));
        // The decoded path must be non-empty, absolute and free of NUL characters; otherwise the
        // request stays Invalid and claim() sends a Ping instead.
        if (!path.isEmpty() && !QFileInfo(path).isRelative() && !path.contains(QChar(0))) {
            r.kind = InstanceRequest::Open;
            r.path = path;
        }
    }
    return r;
}

// What the owner of the name serves: one object with three calls.
class BusInstance::Endpoint final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.brimwell.Clock")
public:
    explicit Endpoint(BusInstance &owner) : mOwner(owner) { }

public slots:
    void Show() { emit mOwner.activationRequested(); }
    // False (and nothing opened) for a path that is not absolute.
    bool Open(const QString &path)
    {
        // The same checks as parseInstanceRequest, repeated because any program on the session bus
        // may call this slot.
        if (path.isEmpty() || QFileInfo(path).isRelative() || path.contains(QChar(0)))
            return false;
        emit mOwner.openRequested(path);
        return true;
    }
    // Does nothing: any reply at all tells the caller that an owner is alive.
    void Ping() { }

private:
    BusInstance &mOwner;
};

BusInstance::BusInstance(QDBusConnection bus, QString busName, QObject *parent)
    : QObject(parent), mBus(std::move(bus)), mName(std::move(busName))
{
}

BusInstance::~BusInstance()
{
    if (mOwned) {
        mBus.unregisterObject(objectPath());
        mBus.interface()->unregisterService(mName);
    }
}

QString BusInstance::objectPath()
{
    return QStringLiteral("/org/brimwell/Clock");
}

QString BusInstance::interfaceName()
{
    return QStringLiteral("org.brimwell.Clock");
}

BusInstance::Role BusInstance::claim(int timeoutMs, const QByteArray &request)
{
    if (!mBus.isConnected() || !mBus.interface())
        return Role::Alone;
    const InstanceRequest asked = parseInstanceRequest(request);
    // At least 1 ms, so a timeout of zero or less still allows one attempt.
    const QDeadlineTimer deadline(std::max(timeoutMs, 1));
    for (;;) {
        // The object is there before the name, so that a call that finds the
        // name finds the object too.
        if (!mEndpoint) {
            mEndpoint = std::make_unique<Endpoint>(*this);
            if (!mBus.registerObject(objectPath(), mEndpoint.get(), QDBusConnection::ExportAllSlots)) {
                mEndpoint.reset();
                return Role::Alone;
            }
        }
        // With DontQueueService a refused request returns at once instead of waiting in line for
        // the name.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken
            = mBus.interface()->registerService(mName, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
        if (taken.isValid() && taken.value() == QDBusConnectionInterface::ServiceRegistered) {
            mOwned = true;
            return Role::Primary;
        }
        // Withdrawn on every refusal, so the next turn of the loop registers the object again
        // before it retries the name.
        mBus.unregisterObject(objectPath());
        mEndpoint.reset();
        if (!taken.isValid())
            return Role::Alone; // the bus refused: serve without it

        // Another clock owns the name: ask it.
        QDBusMessage call;
        switch (asked.kind) {
        case InstanceRequest::Open:
            call = QDBusMessage::createMethodCall(mName, objectPath(), interfaceName(),
                                                  QStringLiteral("Open"));
            call << asked.path;
            break;
        case InstanceRequest::Show:
            call = QDBusMessage::createMethodCall(mName, objectPath(), interfaceName(),
                                                  QStringLiteral("Show"));
            break;
        default:
            call = QDBusMessage::createMethodCall(mName, objectPath(), interfaceName(),
                                                  QStringLiteral("Ping"));
            break;
        }
        const QDBusMessage reply
            = mBus.call(call, QDBus::Block, int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return Role::Secondary;
        const QString error = reply.errorName();
        // The owner ended between the two steps: the name is free again.
        const bool ownerGone = error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        // Any other error, or no time left, still counts as a running owner.
        if (!ownerGone || deadline.hasExpired())
            return Role::Secondary; // alive but busy: still no second clock
        // A short pause before the loop tries to take the freed name again.
        QThread::msleep(20);
    }
}

} // namespace platform

#include "BusInstance.moc"
