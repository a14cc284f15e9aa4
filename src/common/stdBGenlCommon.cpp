#include "stdBGenlCommon.h"
#include "CommonRun.h"

#include "Guard.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/Waiter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace {
ErrorReporter &reporter()
{
    return commonRun().reporter;
}
std::vector<QPointer<QObject>> &loadedForms()
{
    return commonRun().forms.sLoadedForms;
}
} // namespace

// ---- Start-up and shutdown ----

void InitCommon()
{
    // The run starts afresh, but the kinds of held controls already made in it
    // (registered as each control is made) stay known to its message boxes.
    CommonRun &run = commonRun();
    std::vector<IHeldControls *> held = std::move(run.reporter.heldControls);
    run = CommonRun{};
    run.reporter.heldControls = std::move(held);
}

void RegisterLoadedForm(QObject *form)
{
    if (form && !fIsLoaded(form))
        loadedForms().emplace_back(form);
}

void ForgetLoadedForm(QObject *form)
{
    std::vector<QPointer<QObject>> &forms = loadedForms();
    forms.erase(std::remove_if(forms.begin(), forms.end(),
                               [form](const QPointer<QObject> &p) { return p.isNull() || p == form; }),
                forms.end());
}

void UnloadForm(QObject *form)
{
    if (!form)
        return;
    ForgetLoadedForm(form);
    Step("stdBGenlCommon.UnloadForm", [form] {
        // A window's close() is a slot: its unload handler runs as on any close.
        QMetaObject::invokeMethod(form, "close");
        form->deleteLater();
    });
}

void UnloadAllForms()
{
    // Each window is taken off the list before it is unloaded, so an unload
    // handler that ends up here again unloads only the windows still loaded.
    // The run is looked up anew each time: an unload handler may end it.
    while (!loadedForms().empty()) {
        std::vector<QPointer<QObject>> &forms = loadedForms();
        QPointer<QObject> f = forms.front();
        forms.erase(forms.begin());
        if (f)
            UnloadForm(f);
    }
}

void ExitApp()
{
    FormRegistry &registry = commonRun().forms;
    const bool reentered = registry.sbExiting;
    registry.sbExiting = true;
    if (!reentered) {
        Step("stdBGenlCommon.ExitApp", [] { platform::services().desktop->helpQuit(fHelpFilePath()); });
    }
    UnloadAllForms();
    FormRegistry &after = commonRun().forms;
    if (!after.sbProcessEnded) {
        after.sbProcessEnded = true;
        platform::services().desktop->endProcess(0);
    }
}

// ---- Error reporting and message boxes ----

void ReportError(const QString &location, int number, const QString &description)
{
    ErrorReporter &r = reporter();
    if (r.slReportCount > 3)
        return;
    const int count = ++r.slReportCount;
    try {
        const QString crlf = QStringLiteral("\r\n");
        const QString msg = QStringLiteral("Error:") + crlf + crlf + QStringLiteral("   Location:   \t")
            + location + crlf + QStringLiteral("   Description:\t") + description + crlf
            + QStringLiteral("   Number:     \t") + QString::number(number) + crlf
            + QStringLiteral("   Count:      \t") + QString::number(count);
        fMsgBoxSafe(msg, platform::MsgBoxStyle::Exclamation, gsAppTitle);
    } catch (...) {
        fMsgBoxSafe(QStringLiteral("Error in error handler."), platform::MsgBoxStyle::Critical,
                    QStringLiteral("NoTitle"));
    }
}

std::int32_t fMsgBoxSafe(const QString &prompt, platform::MsgBoxStyle style, const QString &title)
{
    return fMsgBoxSafe(prompt, style, title, QStringList());
}

std::int32_t fMsgBoxSafe(const QString &prompt, platform::MsgBoxStyle style, const QString &title,
                         const QStringList &buttonCaptions)
{
    const std::int32_t buttons = std::int32_t(style);
    // A box opened while a spin button is held takes the button's release:
    // stop every spin button first, or the held one steps on behind the box.
    for (IHeldControls *held : reporter().heldControls)
        held->StopAll();
    // Timers keep firing inside an open box, so a second box can open inside the
    // first; the flag must stay set until the outermost box is closed.
    const bool wasShowing = reporter().gbMsgBoxShowing;
    reporter().gbMsgBoxShowing = true;
    std::int32_t result = 0;
    Step("stdBGenlCommon.fMsgBoxSafe", [&] {
        auto *presenter = platform::services().msgbox;
        const QString shownTitle = title == QLatin1String("NoTitle") ? gsAppTitle : title;
        result = buttonCaptions.isEmpty()
            ? presenter->show(prompt, buttons, shownTitle)
            : presenter->showChoice(prompt, buttons, shownTitle, buttonCaptions);
    });
    reporter().gbMsgBoxShowing = wasShowing;
    return result;
}

void RegisterHeldControls(IHeldControls &controls)
{
    std::vector<IHeldControls *> &held = reporter().heldControls;
    if (std::find(held.begin(), held.end(), &controls) == held.end())
        held.push_back(&controls);
}

int fErrorReportCount()
{
    return reporter().slReportCount;
}

bool fMsgBoxShowing()
{
    return reporter().gbMsgBoxShowing;
}

// ---- Windows ----

int fTwipsPerPixelX()
{
    return platform::services().desktop->twipsPerPixelX();
}

int fTwipsPerPixelY()
{
    return platform::services().desktop->twipsPerPixelY();
}

bool fIsLoaded(const QObject *form)
{
    if (!form)
        return false;
    const std::vector<QPointer<QObject>> &forms = loadedForms();
    return std::any_of(forms.begin(), forms.end(),
                       [form](const QPointer<QObject> &p) { return p.data() == form; });
}

// ---- Paths and files ----

void AddDirSep(QString &path)
{
    QString trimmed = path;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    if (trimmed.endsWith(QLatin1Char('/')))
        return;
    path = trimmed + QLatin1Char('/');
}

QString fGetShortPath(const QString &path)
{
    QString result;
    Step("stdBGenlCommon.fGetShortPath", [&] {
        if (path.isEmpty())
            return;
        const QFileInfo fi(path);
        if (fi.exists() && fi.isFile())
            result = fi.absoluteFilePath();
    });
    return result;
}

QString fStripTerminator(const QString &text)
{
    const auto i = text.indexOf(QChar(0));
    return i < 0 ? text : text.left(i);
}

std::unique_ptr<QFile> fOpenBinaryFile(const QString &path)
{
    std::unique_ptr<QFile> file;
    Step("stdBGenlCommon.fOpenBinaryFile", [&] {
        if (path.isEmpty())
            raiseError(ErrorCode::BadFileNameOrNumber);
        auto f = std::make_unique<QFile>(path);
        if (!f->open(QIODevice::ReadWrite)) {
            const QFileInfo fi(path);
            if (!fi.absoluteDir().exists())
                raiseError(ErrorCode::PathNotFound);
            if (f->error() == QFileDevice::PermissionsError)
                raiseError(ErrorCode::PermissionDenied);
            raiseError(ErrorCode::PathFileAccess);
        }
        file = std::move(f);
    });
    return file;
}

bool fFileExists(const QString &path)
{
    bool found = false;
    StepQuiet([&] {
        if (path.isEmpty())
            return;
        const QFileInfo fi(path);
        const QString name = fi.fileName();
        if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
            const QDir dir = fi.absoluteDir();
            found = !dir.entryList({name}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
            return;
        }
        // A name beginning with a dot is an ordinary file here, not a hidden one.
        found = fi.exists() && fi.isFile();
    });
    return found;
}

QString fHelpFilePath()
{
    return platform::programFilePath(QStringLiteral("Brimwell.html"));
}

// ---- Timing ----

void WaitTicks(std::int32_t milliseconds)
{
    Step("stdBGenlCommon.WaitTicks",
         [milliseconds] { platform::services().waiter->wait(std::max<std::int32_t>(0, milliseconds)); });
}

namespace {
double dateOf(const QDateTime &t)
{
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}
} // namespace

double fBetterNow()
{
    double result = 0;
    Step("stdBGenlCommon.fBetterNow", [&] {
        auto *clock = platform::services().clock;
        // A 64-bit monotonic count does not wrap, so the base is set once.
        const std::int64_t m = clock->monotonicMs();
        BetterNowBase &base = commonRun().clockBase;
        if (base.sdClockBase == 0 || m < base.slLastBaseTick) {
            base.sdClockBase = dateOf(clock->nowLocal());
            base.slLastBaseTick = m;
        }
        result = base.sdClockBase + double(m - base.slLastBaseTick) / 86400000.0;
    });
    return result;
}
