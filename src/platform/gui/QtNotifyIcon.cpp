#include "QtNotifyIcon.h"

#include "NotifyIconWatch.h"

#include <QCursor>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTextDocument>

namespace platform {

QString fPlainTipText(const QString &tip)
{
    // Tooltips take text that looks like markup for markup; such a tip is
    // handed over as markup that shows each character, line breaks kept.
    if (!Qt::mightBeRichText(tip))
        return tip;
    return Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal);
}

QtNotifyIcon::QtNotifyIcon(QObject *parent) : INotifyIcon(parent) { }

QtNotifyIcon::~QtNotifyIcon() = default;

void QtNotifyIcon::startFollowing()
{
    mWatch = std::make_unique<TrayAreaWatch>();
    connect(mWatch.get(), &TrayAreaWatch::changed, this, [this] { lookAgain(); });
}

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
                    case QSystemTrayIcon::Trigger:
                        emit mouseMessage(514, QCursor::pos());
                        break;
                    case QSystemTrayIcon::DoubleClick:
                        emit mouseMessage(515, QCursor::pos());
                        break;
                    case QSystemTrayIcon::Context:
                        emit mouseMessage(517, QCursor::pos());
                        break;
                    default:
                        break;
                    }
                });
    }
    mIcon->setIcon(icon);
    mIcon->setToolTip(fPlainTipText(tip));
    // Shown again, so that an icon added while there was no notification area
    // docks in the one there is now.
    mIcon->hide();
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
    if (const QString text = fPlainTipText(tip); text != mIcon->toolTip())
        mIcon->setToolTip(text);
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
