#pragma once
// General services used throughout the program: start-up values, the error
// reporter and message boxes, the loaded-window list and shutdown, window
// placement and fonts, path and file helpers, waits and a millisecond clock.

#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QFile;
class QObject;

// ---- Program-wide values ----

// The program's title, also the name its settings are kept under.
inline const QString gsAppTitle = QStringLiteral("Tollbrook 2000");

// ---- Start-up and shutdown ----
// Starts the general services for a run: the error-report
// count, the exit state, the loaded-window list and the clock base of fBetterNow
// (held by the run in force, CommonRun.h) start afresh; the kinds of held
// controls already registered stay. The main window's load calls it first
// thing.
void InitCommon();

// Loaded windows, in load order. A window is "loaded" from RegisterLoadedForm
// until it is unloaded.
void RegisterLoadedForm(QObject *form);
void ForgetLoadedForm(QObject *form);
// Unloads one window: it is closed (its unload handler runs), taken off the
// list and deleted later.
void UnloadForm(QObject *form);
void UnloadAllForms();
// Shutdown: closes the help file, unloads every window (a window's own
// objects go with it), ends the process. Re-entered once by the main window's
// unload; the process is ended once.
void ExitApp();

// ---- Error reporting and message boxes ----
void ReportError(const QString &location, int number, const QString &description);
// Shows a message box through the installed presenter and returns the result
// code of the button pressed. The title "NoTitle" stands for the program's title.
std::int32_t fMsgBoxSafe(const QString &prompt, platform::MsgBoxStyle style, const QString &title);
// The same with captions of its own on the style's buttons, in the style's order
// (for YesNoCancel: Yes, No, Cancel); the result is still vbYes, vbNo or
// vbCancel, and Escape or the close box still answer Cancel.
std::int32_t fMsgBoxSafe(const QString &prompt, platform::MsgBoxStyle style, const QString &title,
                         const QStringList &buttonCaptions);
// Reports made since InitCommon (the reporter shows at most four).
int fErrorReportCount();
// A box of fMsgBoxSafe is open (gbMsgBoxShowing of the run in force).
bool fMsgBoxShowing();

// Controls that step on while they are held down (spin buttons): a box takes
// the mouse button's release, so fMsgBoxSafe stops them all before it opens
// one. The windows' library registers its kind with the run in force each
// time such a control is made (a second registration changes nothing).
class IHeldControls {
public:
    virtual ~IHeldControls() = default;
    virtual void StopAll() = 0;
};
void RegisterHeldControls(IHeldControls &controls);

// ---- Windows ----
// Centring and fonts are in common/Forms.h, the windows' part of these
// services.
bool fIsLoaded(const QObject *form);

// ---- Paths and files ----
void AddDirSep(QString &path);
QString fGetShortPath(const QString &path);
QString fStripTerminator(const QString &text);
// Opens a file for byte-wise reading and writing, creating it when missing and
// never truncating it; null (and a report) when it cannot be opened.
std::unique_ptr<QFile> fOpenBinaryFile(const QString &path);
bool fFileExists(const QString &path);
// The help file's full path, in the program's data folder.
QString fHelpFilePath();

// ---- Timing ----
// Waits while window and timer events go on being handled.
void WaitTicks(std::int32_t milliseconds);
// Now as a Date (days since 30 December 1899), in millisecond steps of the
// monotonic clock.
double fBetterNow();

// Twips <-> pixels on the primary screen.
int fTwipsPerPixelX();
int fTwipsPerPixelY();
