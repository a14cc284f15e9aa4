#pragma once
// One running instance per user and display session through a well-known name
// on the session bus, as the desktop's own applications do it: the first start
// owns the name "org.brimwell.Clock.<display>"; a later start finds the name
// taken and calls the owner, which shows its window (or opens a calendar file).
// The bus hands the name on when the owner ends, however it ends, and only the
// user's own programs reach the user's session bus.

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

// The bus name for the display: "org.brimwell.Clock.x_0" for ":0" (and ":0.1",
// the same display), only the characters a bus name may hold.
QString instanceBusName(const QString &display);

// What a request line asks (the lines of LocalInstance's requests).
struct InstanceRequest {
    enum Kind {
        Invalid,
        Show,
        Open,
        Ping
    };
    Kind kind = Invalid;
    QString path; // Open: absolute
};
InstanceRequest parseInstanceRequest(const QByteArray &line);

class BusInstance : public QObject {
    Q_OBJECT
public:
    BusInstance(QDBusConnection bus, QString busName, QObject *parent = nullptr);
    ~BusInstance() override;

    enum class Role {
        Primary,
        Secondary,
        Alone
    };
    // Sends `request` (a request line) to the owner of the name; when there is
    // none, takes the name. `timeoutMs` bounds the call.
    Role claim(int timeoutMs, const QByteArray &request);
    QString busName() const { return mName; }

    // The object path and interface the owner serves.
    static QString objectPath();
    static QString interfaceName();

signals:
    void activationRequested();
    void openRequested(const QString &path);

private:
    class Endpoint;
    QDBusConnection mBus;
    QString mName;
    std::unique_ptr<Endpoint> mEndpoint;
    bool mOwned = false;
};

} // namespace platform
