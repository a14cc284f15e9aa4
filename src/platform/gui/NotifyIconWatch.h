#pragma once
// Follows the desktop's notification area by what the desktop announces, so
// that nothing runs while nothing changes:
// - on X11, the area's manager selection "_NET_SYSTEM_TRAY_S<screen>": an area
//   that takes it sends the MANAGER message to the root window; when it ends,
//   the window that owned the selection is destroyed;
// - on the session bus, the owner of "org.kde.StatusNotifierWatcher" (the
//   watcher of desktops whose notification area lives on the bus) coming or
//   going.
// Each announcement says changed(); what is there now is for the caller to
// look up.

#include <QObject>
#include <memory>

class QDBusServiceWatcher;

namespace platform {

class TrayAreaWatch final : public QObject {
    Q_OBJECT
public:
    explicit TrayAreaWatch(QObject *parent = nullptr);
    ~TrayAreaWatch() override;

    // The window that owns the X11 selection now, as last announced; 0 when
    // none (or off X11).
    unsigned long x11Owner() const;
    // Whether the X11 selection is being followed (an X11 desktop).
    bool followsX11() const { return mX11 != nullptr; }

signals:
    void changed();

private:
    class X11Follower;
    std::unique_ptr<X11Follower> mX11;
    QDBusServiceWatcher *mBus = nullptr; // a child
};

} // namespace platform
