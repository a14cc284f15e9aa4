#include "NotifyIcon.h"

#include <QCursor>
#include <QSystemTrayIcon>

namespace platform {

QtNotifyIcon::QtNotifyIcon(QObject *parent) : INotifyIcon(parent) {}

QtNotifyIcon::~QtNotifyIcon() = default;

bool QtNotifyIcon::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtNotifyIcon::add(const QIcon &icon, const QString &tip)
{
    if (!mIcon) {
        mIcon = std::make_unique<QSystemTrayIcon>();
        connect(mIcon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason r) {
                    switch (r) {
                    case QSystemTrayIcon::Trigger: emit mouseMessage(514, QCursor::pos()); break;
                    case QSystemTrayIcon::DoubleClick: emit mouseMessage(515, QCursor::pos()); break;
                    case QSystemTrayIcon::Context: emit mouseMessage(517, QCursor::pos()); break;
                    default: break;
                    }
                });
    }
    mIcon->setIcon(icon);
    mIcon->setToolTip(tip);
    mIcon->show();
    return true;
}

bool QtNotifyIcon::modify(const QIcon &icon, const QString &tip)
{
    if (!mIcon)
        return false;
    // The tip may change every second; setting the same icon again would
    // repaint the icon (and end a tip being shown) each time.
    if (icon.cacheKey() != mIcon->icon().cacheKey())
        mIcon->setIcon(icon);
    if (tip != mIcon->toolTip())
        mIcon->setToolTip(tip);
    return true;
}

bool QtNotifyIcon::remove()
{
    if (!mIcon)
        return false;
    mIcon->hide();
    mIcon.reset();
    return true;
}

bool QtNotifyIcon::isShown() const
{
    return mIcon && mIcon->isVisible();
}

} // namespace platform
