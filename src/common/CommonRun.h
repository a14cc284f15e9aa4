#pragma once
// What the general services (stdBGenlCommon.h) keep for one run of the
// program: the error reporter's count and whether one of its boxes is open,
// the kinds of controls its boxes stop, the loaded windows and the shutdown
// flags, and the base that fBetterNow
// counts from. The session owns one and installs it for its lifetime; test
// fixtures install their own. ReportError, fMsgBoxSafe, RegisterLoadedForm,
// ExitApp and the rest work on the run installed last that still exists.

#include <QPointer>
#include <QObject>
#include <cstdint>
#include <vector>

class IHeldControls;

// The error reporter and the message boxes of fMsgBoxSafe.
struct ErrorReporter {
    int slReportCount = 0;        // reports made (the reporter shows at most four)
    bool gbMsgBoxShowing = false; // a box of fMsgBoxSafe is open
    // The kinds of held-down controls a box stops before it opens
    // (RegisterHeldControls).
    std::vector<IHeldControls *> heldControls;
};

// The loaded windows, in load order, and how far shutdown has come.
struct FormRegistry {
    std::vector<QPointer<QObject>> sLoadedForms;
    bool sbExiting = false;      // ExitApp has begun
    bool sbProcessEnded = false; // the process was asked to end
};

// fBetterNow: the local time as a Date at the monotonic count slLastBaseTick.
struct BetterNowBase {
    double sdClockBase = 0;
    std::int64_t slLastBaseTick = 0;
};

struct CommonRun {
    ErrorReporter reporter;
    FormRegistry forms;
    BetterNowBase clockBase;
};

// The run in force: the one installed last whose scope still lives. With none
// installed (a test of a lower layer that installs nothing), a run of the
// process's own stands in, so a report is never lost.
CommonRun &commonRun();

// Installs `run` for the scope's lifetime. Scopes may end in any order: each
// takes only its own run off the list.
class CommonRunScope {
public:
    explicit CommonRunScope(CommonRun &run);
    ~CommonRunScope();
    CommonRunScope(const CommonRunScope &) = delete;
    CommonRunScope &operator=(const CommonRunScope &) = delete;

private:
    CommonRun &mRun;
};
