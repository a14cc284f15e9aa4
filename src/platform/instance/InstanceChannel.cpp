/*
 * Picks the single-instance channel when claim() runs: a BusInstance when the session bus is
 * connected, otherwise a LocalInstance on a socket in the folder that instanceServerName chooses.
 * Each forwards its activation and open signals to this object's signals of the same names, so
 * callers connect only here.
 */
#include "InstanceChannel.h"

#include "BusInstance.h"
#include "LocalInstance.h"

#include <QDBusConnection>

namespace platform {

namespace {
QString currentDisplay()
{
    // A Wayland session is keyed by its socket name: WAYLAND_DISPLAY "wayland-0" gives
    // "wayland-wayland-0", even when DISPLAY is also set.
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return QStringLiteral("wayland-") + wayland;
    return qEnvironmentVariable("DISPLAY");
}
} // namespace

InstanceChannel::InstanceChannel(QObject *parent) : QObject(parent) { }

InstanceChannel::~InstanceChannel() = default;

InstanceChannel::Role InstanceChannel::claim(int timeoutMs, const QByteArray &request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        mWay = QStringLiteral("session bus");
        mBus = std::make_unique<BusInstance>(bus, instanceBusName(currentDisplay()));
        connect(mBus.get(), &BusInstance::activationRequested, this,
                &InstanceChannel::activationRequested);
        connect(mBus.get(), &BusInstance::openRequested, this, &InstanceChannel::openRequested);
        switch (mBus->claim(timeoutMs, request)) {
        case BusInstance::Role::Primary:
            return Role::Primary;
        case BusInstance::Role::Secondary:
            return Role::Secondary;
        case BusInstance::Role::Alone:
            // Resetting also cuts its signal connections; the socket is tried next.
            mBus.reset(); // the bus would not have us: the socket instead
            break;
        }
    }
    mWay = QStringLiteral("local socket");
    QString problem;
    // Empty when neither folder passes; LocalInstance::claim then returns Alone at once.
    const QString socketName = instanceServerName(instancePlaces(), &problem);
    if (socketName.isEmpty())
        qWarning("brimwell: no private folder for the single-instance socket (%s); this clock runs "
                 "without it",
                 qPrintable(problem));
    mLocal = std::make_unique<LocalInstance>(socketName);
    connect(mLocal.get(), &LocalInstance::activationRequested, this,
            &InstanceChannel::activationRequested);
    connect(mLocal.get(), &LocalInstance::openRequested, this, &InstanceChannel::openRequested);
    switch (mLocal->claim(timeoutMs, request)) {
    case LocalInstance::Role::Primary:
        return Role::Primary;
    case LocalInstance::Role::Secondary:
        return Role::Secondary;
    case LocalInstance::Role::Alone:
        break;
    }
    return Role::Alone;
}

} // namespace platform
