#include "SessionEnd.h"

#include <QSessionManager>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The pipe's writing end, for the signal handler; -1 when none is installed.
volatile sig_atomic_t gSignalPipe = -1;

// Runs in the signal handler: only async-signal-safe calls.
extern "C" void onTerminationSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (gSignalPipe >= 0) [[maybe_unused]]
        const ssize_t written = ::write(gSignalPipe, &number, 1);
    errno = savedErrno;
}
#endif

} // namespace

SessionEnd::SessionEnd(Actions actions, QObject *parent) : QObject(parent), mActions(std::move(actions))
{
    // Ended at once, not through the event loop: a question box open at that
    // moment must not go on as if it had been answered.
    if (!mActions.end)
        mActions.end = [] { ::_exit(0); };
}

SessionEnd::~SessionEnd()
{
#ifdef Q_OS_UNIX
    if (mPipe[1] >= 0) {
        struct sigaction back { };
        back.sa_handler = SIG_DFL;
        sigemptyset(&back.sa_mask);
        ::sigaction(SIGTERM, &back, nullptr);
        ::sigaction(SIGHUP, &back, nullptr);
        gSignalPipe = -1;
        ::close(mPipe[0]);
        ::close(mPipe[1]);
    }
#endif
}

bool SessionEnd::catchTerminationSignals()
{
#ifdef Q_OS_UNIX
    if (mPipe[1] >= 0)
        return true;
    if (::pipe2(mPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        mPipe[0] = mPipe[1] = -1;
        return false;
    }
    gSignalPipe = mPipe[1];
    mNotifier = new QSocketNotifier(qintptr(mPipe[0]), QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &SessionEnd::signalArrived);
    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGHUP, &action, nullptr) == 0;
#else
    return false;
#endif
}

void SessionEnd::signalArrived()
{
#ifdef Q_OS_UNIX
    unsigned char buffer[16];
    while (::read(mPipe[0], buffer, sizeof buffer) > 0) { }
#endif
    // No one is there to answer a question: the changes go to the recovery
    // file, and the program ends.
    if (mActions.keep)
        mActions.keep();
    mActions.end();
}

void SessionEnd::commitData(QSessionManager &manager)
{
    const bool mayAsk = manager.allowsInteraction();
    commitData(mayAsk);
    if (mayAsk)
        manager.release();
}

void SessionEnd::commitData(bool mayAsk)
{
    if (mayAsk) {
        if (mActions.ask)
            mActions.ask();
    } else if (mActions.keep) {
        mActions.keep();
    }
}
