#pragma once
// The program's single-instance channel: a well-known name on the session bus
// where there is a session bus (BusInstance), else a local socket in a folder
// only the user can enter (LocalInstance). Either way a later start of the
// program reaches the running one, which shows its window or opens the
// calendar handed over, and ends.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class BusInstance;
class LocalInstance;

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    enum class Role {
        Primary,   // this process serves; later starts ask it
        Secondary, // another process runs and has been asked
        Alone,     // no instance could be reached and none could be served
    };
    // `request` is one of LocalInstance's request lines.
    Role claim(int timeoutMs, const QByteArray &request);
    // "session bus" or "local socket"; empty before claim().
    QString way() const { return mWay; }

signals:
    void activationRequested();
    void openRequested(const QString &path);

private:
    std::unique_ptr<BusInstance> mBus;
    std::unique_ptr<LocalInstance> mLocal;
    QString mWay;
};

} // namespace platform
