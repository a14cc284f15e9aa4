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

    // Looks whether a notification area has appeared or gone since the last
    // look and says so with availabilityChanged. Cheap enough for a tick: the
    // first look only records what it finds.
    void followAvailability();

signals:
    void mouseMessage(int message, QPoint globalPos);
    void availabilityChanged(bool available);

private:
    std::optional<bool> mLastAvailable;
};

// The tip as the icon's tooltip must carry it so that it is shown as typed:
// text that the tooltip would take for formatting ("<b>Pay rent</b>") becomes
// formatting that shows the characters themselves.
QString fPlainTipText(const QString &tip);

class QtNotifyIcon final : public INotifyIcon {
public:
    explicit QtNotifyIcon(QObject *parent = nullptr);
    ~QtNotifyIcon() override;
    bool available() const override;
    bool add(const QIcon &icon, const QString &tip) override;
    bool modify(const QIcon &icon, const QString &tip) override;
    bool remove() override;
    bool isShown() const override;

private:
    std::unique_ptr<QSystemTrayIcon> mIcon;
};

} // namespace platform
