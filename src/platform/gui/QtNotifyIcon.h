#pragma once
// The notification-area icon on the toolkit.

#include "platform/NotifyIcon.h"

#include <QString>
#include <memory>

class QSystemTrayIcon;

namespace platform {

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
