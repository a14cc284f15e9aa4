#include "stdBGenlCommon.h"
#include "stdCspn.h"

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
#include <QFontDatabase>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

bool gbMsgBoxShowing = false;

namespace {
int slReportCount = 0;
std::vector<QPointer<QWidget>> sLoadedForms;
bool sbExiting = false;
bool sbProcessEnded = false;
double sdClockBase = 0;
std::int64_t slLastBaseTick = 0;
} // namespace

// ---- Start-up and shutdown ----

void InitCommon()
{
    gbMsgBoxShowing = false;
    slReportCount = 0;
    sbExiting = false;
    sbProcessEnded = false;
    sLoadedForms.clear();
    sdClockBase = 0;
    slLastBaseTick = 0;
}

void RegisterLoadedForm(QWidget *form)
{
    if (form && !fIsLoaded(form))
        sLoadedForms.emplace_back(form);
}

void ForgetLoadedForm(QWidget *form)
{
    sLoadedForms.erase(
        std::remove_if(sLoadedForms.begin(), sLoadedForms.end(),
                       [form](const QPointer<QWidget> &p) { return p.isNull() || p == form; }),
        sLoadedForms.end());
}

void UnloadForm(QWidget *form)
{
    if (!form)
        return;
    ForgetLoadedForm(form);
    Step("stdBGenlCommon.UnloadForm", [form] {
        form->close();
        form->deleteLater();
    });
}

void UnloadAllForms()
{
    // Each window is taken off the list before it is unloaded, so an unload
    // handler that ends up here again unloads only the windows still loaded.
    while (!sLoadedForms.empty()) {
        QPointer<QWidget> f = sLoadedForms.front();
        sLoadedForms.erase(sLoadedForms.begin());
        if (f)
            UnloadForm(f);
    }
}

void ExitApp()
{
    const bool reentered = sbExiting;
    sbExiting = true;
    if (!reentered) {
        Step("stdBGenlCommon.ExitApp", [] { platform::services().desktop->helpQuit(fHelpFilePath()); });
    }
    UnloadAllForms();
    if (!sbProcessEnded) {
        sbProcessEnded = true;
        platform::services().desktop->endProcess(0);
    }
}

// ---- Error reporting and message boxes ----

void ReportError(const QString &location, int number, const QString &description)
{
    if (slReportCount > 3)
        return;
    ++slReportCount;
    try {
        const QString crlf = QStringLiteral("\r\n");
        const QString msg = QStringLiteral("Error:") + crlf + crlf + QStringLiteral("   Location:   \t")
            + location + crlf + QStringLiteral("   Description:\t") + description + crlf
            + QStringLiteral("   Number:     \t") + QString::number(number) + crlf
            + QStringLiteral("   Count:      \t") + QString::number(slReportCount);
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
    stdCspn::StopAll();
    // Timers keep firing inside an open box, so a second box can open inside the
    // first; the flag must stay set until the outermost box is closed.
    const bool wasShowing = gbMsgBoxShowing;
    gbMsgBoxShowing = true;
    std::int32_t result = 0;
    Step("stdBGenlCommon.fMsgBoxSafe", [&] {
        auto *presenter = platform::services().msgbox;
        const QString shownTitle = title == QLatin1String("NoTitle") ? gsAppTitle : title;
        result = buttonCaptions.isEmpty()
            ? presenter->show(prompt, buttons, shownTitle)
            : presenter->showChoice(prompt, buttons, shownTitle, buttonCaptions);
    });
    gbMsgBoxShowing = wasShowing;
    return result;
}

int fErrorReportCount()
{
    return slReportCount;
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

void CenterForm(QWidget *form)
{
    Step("stdBGenlCommon.CenterForm", [form] {
        if (!form)
            raiseError(ErrorCode::ObjectNotSet);
        auto *d = platform::services().desktop;
        QRect wa;
        if (!d->workAreaPixels(wa))
            return;
        const int tx = d->twipsPerPixelX(), ty = d->twipsPerPixelY();
        const int left = wa.left() * tx, right = (wa.right() + 1) * tx;
        const int top = wa.top() * ty, bottom = (wa.bottom() + 1) * ty;
        const int W = right - left, H = bottom - top;
        if (form->isMinimized()) {
            form->show();
            form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        }
        const QRect fr = form->frameGeometry();
        const int wTw = fr.width() * tx, hTw = fr.height() * ty;
        const int xTw = left + (W - wTw) / 2;
        const int yTw = top + (H - hTw) / 2;
        form->move(xTw / tx, yTw / ty);
    });
}

void SetFormFonts(QWidget *form, const QString &first, const QString &second, const QString &third,
                  bool italic)
{
    if (!form)
        return;
    StepQuiet([&] {
        const QStringList families = QFontDatabase::families();
        auto exists = [&](const QString &n) { return families.contains(n, Qt::CaseInsensitive); };
        const QString chosen = exists(first) ? first : exists(second) ? second : third;
        QFont f = form->font();
        const qreal size = f.pointSizeF();
        const bool bold = f.bold(), it = f.italic();
        f.setFamilies({chosen});
        f.setPointSizeF(size);
        f.setBold(bold);
        f.setItalic(it);
        form->setFont(f);
        for (QWidget *c : form->findChildren<QWidget *>()) {
            QFont cf = c->font();
            const qreal cs = cf.pointSizeF();
            const bool cb = cf.bold();
            cf.setFamilies({chosen});
            cf.setPointSizeF(cs);
            cf.setBold(cb);
            cf.setItalic(italic);
            c->setFont(cf);
        }
    });
}

bool fIsLoaded(const QWidget *form)
{
    if (!form)
        return false;
    return std::any_of(sLoadedForms.begin(), sLoadedForms.end(),
                       [form](const QPointer<QWidget> &p) { return p.data() == form; });
}

QWidget *fLoadedForm(const QString &objectName)
{
    for (const auto &p : sLoadedForms)
        if (p && p->objectName() == objectName)
            return p.data();
    return nullptr;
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
        if (sdClockBase == 0 || m < slLastBaseTick) {
            sdClockBase = dateOf(clock->nowLocal());
            slLastBaseTick = m;
        }
        result = sdClockBase + double(m - slLastBaseTick) / 86400000.0;
    });
    return result;
}
