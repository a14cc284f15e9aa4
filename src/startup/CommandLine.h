#pragma once
// The program's command line:
//   brimwell [--hidden] [calendar]
//   brimwell --help | --version
// It is read before the application object, the instance socket or any window
// exists, so a start that is asked for help, or given something it cannot use,
// answers on the terminal and ends without a half-started clock.

#include <QString>
#include <QStringList>

namespace startup {

// Exit status of a start refused for its command line (as most command-line
// programs use for a usage error).
inline constexpr int kUsageExitStatus = 2;

struct StartRequest {
    enum class Action {
        Run,     // start the clock (or hand the request to the running one)
        Help,    // print `text` on standard output, exit 0
        Version, // likewise
        Refuse,  // print `text` on standard error, exit kUsageExitStatus
    };
    Action action = Action::Run;
    bool hidden = false;  // start minimised to the notification area
    QString calendarPath; // absolute; empty when none was given
    QString text;         // what to print for Help, Version and Refuse
    int exitStatus() const { return action == Action::Refuse ? kUsageExitStatus : 0; }
};

// Reads `arguments` (the program's name first, as argv gives them). A calendar
// path is made absolute against `workingFolder` and checked with
// fCalendarFileProblem.
StartRequest fParseCommandLine(const QStringList &arguments, const QString &workingFolder);

// Why `path` cannot be opened as a calendar, in a few plain words ("no such
// file", "not a calendar file", ...); empty when it can. A calendar is known by
// its first bytes (the header record), whatever its name.
QString fCalendarFileProblem(const QString &path);

// The version the program reports.
QString fProgramVersion();

} // namespace startup
