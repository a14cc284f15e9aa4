#pragma once
// The notification-area icon. Mouse events arrive as the classic mouse message
// numbers: 514 left button released, 515 left double click, 517 right button
// released.

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

// Only the windowing library draws icons; the interface passes them on.
class QIcon;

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

} // namespace platform
