#include "NotifyIconWatch.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <functional>

#if defined(BRIMWELL_HAVE_XCB)
#include "XcbAtom.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace platform {

namespace {
const QString kWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
}

#if defined(BRIMWELL_HAVE_XCB)

namespace {

// Adds `mask` to the events this program already takes from `window` (the mask
// is the program's own for each window: Qt's choice must stay). False when the
// window is gone.
bool addEventMask(xcb_connection_t *c, xcb_window_t window, std::uint32_t mask)
{
    xcb_get_window_attributes_reply_t *attrs
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attrs)
        return false;
    const std::uint32_t wanted = attrs->your_event_mask | mask;
    const bool had = wanted == attrs->your_event_mask;
    std::free(attrs);
    if (had)
        return true;
    // Checked, so that a window destroyed in between costs no error report.
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &wanted));
    if (!error)
        return true;
    std::free(error);
    return false;
}

} // namespace

class TrayAreaWatch::X11Follower final : public QAbstractNativeEventFilter {
public:
    X11Follower(xcb_connection_t *c, std::function<void()> changed) : mC(c), mChanged(std::move(changed))
    {
        // The area of the screen the program runs on (":0.1" is screen 1).
        char *host = nullptr;
        int display = 0, screen = 0;
        if (!xcb_parse_display(nullptr, &host, &display, &screen))
            screen = 0;
        std::free(host);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screen && it.rem > 1; ++i)
            xcb_screen_next(&it);
        mRoot = it.data->root;
        mSelection = internAtom(c, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str());
        mManager = internAtom(c, "MANAGER");
        // The MANAGER message goes to the root window's structure listeners.
        addEventMask(c, mRoot, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        watchOwner();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11Follower() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    X11Follower(const X11Follower &) = delete;
    X11Follower &operator=(const X11Follower &) = delete;

    xcb_window_t owner() const { return mOwner; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto *m = static_cast<const xcb_client_message_event_t *>(message);
            if (m->window == mRoot && m->type == mManager && m->format == 32
                && m->data.data32[1] == mSelection) {
                watchOwner();
                mChanged();
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto *gone = static_cast<const xcb_destroy_notify_event_t *>(message);
            if (mOwner != XCB_WINDOW_NONE && gone->window == mOwner) {
                // Another area may have taken the selection meanwhile.
                watchOwner();
                mChanged();
            }
            break;
        }
        default:
            break;
        }
        return false; // Qt handles every event as well
    }

private:
    // Looks up the selection's owner and listens for its window's end. An
    // owner that is gone before the listening starts is looked up again.
    void watchOwner()
    {
        mOwner = XCB_WINDOW_NONE;
        for (int tries = 0; tries < 3; ++tries) {
            xcb_get_selection_owner_reply_t *reply
                = xcb_get_selection_owner_reply(mC, xcb_get_selection_owner(mC, mSelection), nullptr);
            xcb_window_t owner = XCB_WINDOW_NONE;
            if (reply)
                owner = reply->owner;
            std::free(reply);
            if (owner == XCB_WINDOW_NONE)
                return;
            if (addEventMask(mC, owner, XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
                mOwner = owner;
                return;
            }
        }
    }

    xcb_connection_t *mC;
    std::function<void()> mChanged;
    xcb_window_t mRoot = XCB_WINDOW_NONE;
    xcb_atom_t mSelection = XCB_ATOM_NONE;
    xcb_atom_t mManager = XCB_ATOM_NONE;
    xcb_window_t mOwner = XCB_WINDOW_NONE;
};

#else

class TrayAreaWatch::X11Follower { };

#endif

TrayAreaWatch::TrayAreaWatch(QObject *parent) : QObject(parent)
{
#if defined(BRIMWELL_HAVE_XCB)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        // Said once the event is over: the toolkit handles the same event
        // after this program's filter, and only then knows the area's end.
        mX11 = std::make_unique<X11Follower>(x11->connection(), [this] {
            QMetaObject::invokeMethod(this, &TrayAreaWatch::changed, Qt::QueuedConnection);
        });
#endif
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        mBus
            = new QDBusServiceWatcher(kWatcherName, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(mBus, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { emit changed(); });
    }
}

TrayAreaWatch::~TrayAreaWatch() = default;

unsigned long TrayAreaWatch::x11Owner() const
{
#if defined(BRIMWELL_HAVE_XCB)
    return mX11 ? mX11->owner() : 0;
#else
    return 0;
#endif
}

} // namespace platform
