#pragma once
// One running instance per user and display session over a local (Unix) socket,
// for a desktop without a session bus. The first start listens on a socket
// named after the user and the display, in a folder only the user can enter; a
// later start finds it, asks it to show its window (or to open a calendar file)
// and ends.
//
// Nobody else gets in: the folder must belong to the user and have mode 0700
// (created so when missing, refused otherwise: no other folder is used then),
// a peer of another user is hung up on, and a connection that has not
// delivered its request in time is dropped, as is the oldest one when too many
// are open. Who serves is settled by a kernel lock held for the whole life of
// the serving process, so neither a crashed run's socket or lock file nor
// another process's number in a file can block or double the clock.

#include "platform/Timers.h"

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace platform {

// Where the channel may live. The real values come from the environment
// (instancePlaces()); tests give their own.
struct InstancePlaces {
    QString runtimeDir; // XDG_RUNTIME_DIR; empty when unset
    QString tempDir;    // the system's temporary folder
    unsigned uid = 0;   // the user the folder must belong to
};
InstancePlaces instancePlaces();

// Why `path` cannot hold the channel, in words; empty when it can: a folder
// (not a link) of `uid` with mode 0700. With `create` a missing folder is made
// so first.
QString fPrivateFolderProblem(const QString &path, unsigned uid, bool create);

// The folder of the channel: the runtime folder when it is private, else
// "<temp>/brimwell-<uid>", created private; empty when neither can be used
// (`problem` then says why).
QString instanceFolder(const InstancePlaces &places, QString *problem = nullptr);

// The socket's path for this user on this display, e.g.
// "/run/user/1000/brimwell-1000-_0"; empty when no private folder exists.
QString instanceServerName(const InstancePlaces &places = instancePlaces(), QString *problem = nullptr);
// The user + display part of that name: the same for ":0" and ":0.0".
QString instanceKey(const QString &user, const QString &display);

class LocalInstance : public QObject {
    Q_OBJECT
public:
    // An empty name (no private folder) serves nobody: claim() says Alone.
    // `timers` (kept, must outlive this) times the idle connections; null
    // means the real ones.
    explicit LocalInstance(QString serverName, ITimerSource *timers = nullptr,
                           QObject *parent = nullptr);
    ~LocalInstance() override;

    enum class Role {
        Primary,   // this process serves; later starts ask it
        Secondary, // another process runs and has been asked to show itself
        Alone,     // no instance could be reached and none could be served
    };
    // The requests a later start sends, each one line: "show\n"; "open ",
    // the path's UTF-8 bytes percent-encoded (one line whatever the path
    // holds) and "\n"; "ping\n", which only asks whether anyone is there.
    static QByteArray showRequest();
    static QByteArray openRequest(const QString &absolutePath);
    static QByteArray pingRequest();
    // The longest request served; anything longer is dropped unread.
    static constexpr qsizetype kMaxRequestBytes = 64 * 1024;
    // A connection must deliver its request within this time.
    static constexpr int kIdleTimeoutMs = 5000;
    // At most this many connections are served at once; a new one beyond
    // them ends the oldest.
    static constexpr int kMaxConnections = 16;

    // Sends `request` to a running instance; when none answers, becomes the
    // instance that later starts ask. `timeoutMs` bounds the whole wait.
    Role claim(int timeoutMs = 3000, const QByteArray &request = showRequest());
    Role role() const { return mRole; }
    QString serverName() const { return mName; }
    // Connections open now (served, waiting for their request).
    int openConnections() const;

signals:
    // A later start asked this (primary) instance to show its window.
    void activationRequested();
    // A later start asked this instance to open a file: `path` is absolute.
    void openRequested(const QString &path);

private:
    enum class Answer {
        Nobody,   // no socket, or nobody listening on it
        Answered, // the request was taken
        Busy,     // someone listens but hung up without an answer
    };
    Answer askRunningInstance(int timeoutMs, const QByteArray &request);
    bool listen();
    void acceptAll();

    struct Connection;
    void readFrom(Connection &c);
    void drop(Connection &c);

    QString mName;
    ITimerSource *mTimers;
    std::unique_ptr<ITimerSource> mOwnTimers;
    Role mRole = Role::Alone;
    int mLockFd = -1;
    int mListenFd = -1;
    QSocketNotifier *mListener = nullptr;                  // a child
    std::vector<std::unique_ptr<Connection>> mConnections; // oldest first
};

} // namespace platform
