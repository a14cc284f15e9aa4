#pragma once
// One running instance per user and display session. The first start listens
// on a local socket named after the user and the display; a later start finds
// it, asks it to show its window (or to open a calendar file) and ends. A socket left by a run that
// crashed answers nobody and is replaced, so it never blocks the next start.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace platform {

// The socket's name for this user on this display, e.g.
// "/run/user/1000/brimwell-1000-_0" (in the user's runtime folder when there is
// one, else a plain name that the system places in its temporary folder).
QString instanceServerName();
// The user + display part of that name: the same for ":0" and ":0.0".
QString instanceKey(const QString &user, const QString &display);

class LocalInstance : public QObject {
    Q_OBJECT
public:
    explicit LocalInstance(QString serverName, QObject *parent = nullptr);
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

    // Sends `request` to a running instance; when none answers, becomes the
    // instance that later starts ask. `timeoutMs` bounds each wait.
    Role claim(int timeoutMs = 3000, const QByteArray &request = showRequest());
    Role role() const { return mRole; }
    QString serverName() const { return mName; }

signals:
    // A later start asked this (primary) instance to show its window.
    void activationRequested();
    // A later start asked this instance to open a file: `path` is absolute.
    void openRequested(const QString &path);

private:
    // True when a server accepted the connection (and, normally, answered).
    bool askRunningInstance(int timeoutMs, const QByteArray &request);
    void serve();

    QString mName;
    Role mRole = Role::Alone;
    std::unique_ptr<QLocalServer> mServer;
};

} // namespace platform
