#pragma once
// The notification-area icon. Mouse events arrive as the classic mouse message
// numbers: 514 left button released, 515 left double click, 517 right button
// released.

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace platform {

class INotifyIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the desktop has a notification area at all.
    virtual bool available() const = 0;
    virtual bool add(const QIcon &icon, const QString &tip) = 0;
    virtual bool modify(const QIcon &icon, const QString &tip) = 0;
    virtual bool remove() = 0;
    virtual bool isShown() const = 0;

    // From now on, says availabilityChanged each time a notification area
    // appears or goes. Nothing is polled: the desktop's own announcements are
    // followed, so nothing runs while nothing changes. The first call records
    // what there is now; later calls do nothing more.
    void followAvailability();
    bool followsAvailability() const { return mLastAvailable.has_value(); }

signals:
    void mouseMessage(int message, QPoint globalPos);
    void availabilityChanged(bool available);

protected:
    // Starts listening for the desktop's announcements; called once by
    // followAvailability().
    virtual void startFollowing() { }
    // An announcement came: looks again and says availabilityChanged when the
    // answer differs from the last one. Ignored until followAvailability().
    void lookAgain();

private:
    std::optional<bool> mLastAvailable;
};

// The tip as the icon's tooltip must carry it so that it is shown as typed:
// text that the tooltip would take for formatting ("<b>Pay rent</b>") becomes
// formatting that shows the characters themselves.
QString fPlainTipText(const QString &tip);

class TrayAreaWatch;

// The icon through Qt. The notification area is followed on X11 through its
// manager selection ("_NET_SYSTEM_TRAY_S<screen>": the MANAGER message on the
// root window when an area takes it, the owner's window destroyed when the area
// ends) and, on the session bus, through the owner of the StatusNotifier
// watcher's name.
class QtNotifyIcon final : public INotifyIcon {
public:
    explicit QtNotifyIcon(QObject *parent = nullptr);
    ~QtNotifyIcon() override;
    bool available() const override;
    bool add(const QIcon &icon, const QString &tip) override;
    bool modify(const QIcon &icon, const QString &tip) override;
    bool remove() override;
    bool isShown() const override;

protected:
    void startFollowing() override;

private:
    std::unique_ptr<QSystemTrayIcon> mIcon;
    std::unique_ptr<TrayAreaWatch> mWatch;
};

} // namespace platform
