#pragma once
// The end of the desktop session. When the session manager asks the program to
// save its data before logout, it asks "Save changes?" as File, Exit does (or,
// where the session allows no questions, keeps the changes for the next
// start). SIGTERM and SIGHUP -- what a session sends at logout, or a terminal
// that closes -- keep a changed calendar for the next start and end the program
// quietly: the handler only writes the signal's number to a pipe, and the event
// loop does the rest.

#include <QObject>
#include <functional>

class QSessionManager;
class QSocketNotifier;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> ask;  // the question Exit asks: save the changed calendar?
        std::function<void()> keep; // keep a changed calendar for the next start
        std::function<void()> end;  // end the program (by default at once, exit status 0)
    };
    explicit SessionEnd(Actions actions, QObject *parent = nullptr);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd &) = delete;
    SessionEnd &operator=(const SessionEnd &) = delete;

    // From now on SIGTERM and SIGHUP keep the changes and end the program.
    // False when the signals could not be caught (they then end it as before).
    bool catchTerminationSignals();

    // The session manager's request to save before the session ends.
    void commitData(QSessionManager &manager);
    // The same, `mayAsk` telling whether the session allows a question now.
    void commitData(bool mayAsk);

private:
    void signalArrived();

    Actions mActions;
    int mPipe[2] = {-1, -1};
    QSocketNotifier *mNotifier = nullptr; // owned as a child
};
