#include "stdBAlarmOrCal.h"

#include "CalendarCodec.h"
#include "CalendarWindow.h"
#include "RecentFiles.h"
#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/stdBFileCDLG.h"
#include "common/UserData.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

std::vector<EventRecord> gtEvents;
bool gbCalChanged = false;
EventRecord gtWorkEvent;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNoTitle = QStringLiteral("NoTitle");
const QString kAlarm = QStringLiteral("Alarm");
const QString kAppointment = QStringLiteral("Appointment");
const QString kMemo = QStringLiteral("Memo");

// The Open and Save As dialogs' settings: one filter, hide the read-only box and
// (for Open) only existing files.
QString calendarFilter()
{
    return QStringLiteral("Calendar Files (*.cal)") + QChar(0) + QStringLiteral("*.cal") + QChar(0) + QChar(0);
}
constexpr std::int32_t kCalDialogFlags = cdlHideReadOnly | cdlFileMustExist; // 4100

QString appTitle()
{
    return gsAppTitle.isEmpty() ? kAppTitle : gsAppTitle;
}

QString currentCalendar(ICalendarWindow &window, const char *location)
{
    QString path;
    Step(location, [&] { path = window.recentFileCaption(1); });
    return path;
}

bool sameDay(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b) && fDatePart(a) == fDatePart(b);
}

[[noreturn]] void raiseFileError(const QFileDevice &f)
{
    switch (f.error()) {
    case QFileDevice::ResourceError:
        raiseError(ErrorCode::DiskFull);
    case QFileDevice::PermissionsError:
        raiseError(ErrorCode::PermissionDenied);
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
        raiseError(ErrorCode::DeviceIO);
    default:
        raiseError(ErrorCode::PathFileAccess);
    }
}

} // namespace

int fEventUpperBound()
{
    return gtEvents.empty() ? 0 : int(gtEvents.size() - 1);
}

double fNowAsDate()
{
    double result = 0.0;
    Step("stdBAlarmOrCal.fNowAsDate", [&] {
        auto *clock = platform::services().clock;
        QDateTime now = clock ? clock->nowLocal() : QDateTime::currentDateTime();
        // Whole seconds, as the header has always carried them.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        result = DateFromQDateTime(now);
    });
    return result;
}

EventRecord fFreshHeader(int count)
{
    EventRecord h;
    h.Kind = kHeaderKind;
    h.DateTime = fNowAsDate();
    h.Message = QString::number(count);
    h.Enabled = 0;
    return h;
}

// ---- Rows ----

void SaveEvent(const EventRecord &record, ICalendarWindow &window, std::int32_t slot)
{
    constexpr const char *here = "stdBAlarmOrCal.SaveEvent";

    // The current calendar file has gone: offer Save As, fall back to the default
    // name, and make sure a file exists at the current path, written from the
    // table in memory so that nothing already there is lost.
    const QString p = currentCalendar(window, here);
    if (!fFileExists(p)) {
        Step(here, [&] { window.mnuSaveAs_Click(); });
        QString current = currentCalendar(window, here);
        if (current.isEmpty()) {
            fMsgBoxSafe(QStringLiteral("No name entered.  Default Name is Calendar 1"), 64, kNoTitle);
            current = fUserDataFile(kDefaultCalendarName);
            UpdateRecentFileList(window, current);
        }
        if (!fFileExists(current)) {
            if (gtEvents.empty())
                gtEvents.push_back(fFreshHeader(0));
            fSaveEventFile(current);
        }
    }

    if (gtEvents.empty())
        gtEvents.push_back(fFreshHeader(0));
    std::int32_t count = 0;
    Step(here, [&] { count = CLng(gtEvents[0].Message); });
    // The header should equal the upper bound; never look past the table.
    count = std::clamp(count, 0, fEventUpperBound());
    gbCalChanged = true;

    const bool emptyMemo = record.Kind == kMemo && record.Message.isEmpty();
    int a = 0;
    int b = 0;
    int match = 0;
    for (int k = 1; k <= count && match == 0; ++k) {
        const EventRecord &row = gtEvents[size_t(k)];
        if (row.Kind == kMemo) {
            if (record.Kind == kMemo && sameDay(row.DateTime, record.DateTime))
                match = k;
        } else if (row.Kind == kAlarm) {
            ++a;
            if (a == slot && record.Kind == kAlarm)
                match = k;
        } else if (row.Kind == kAppointment) {
            ++b;
            if (b == slot && record.Kind == kAppointment)
                match = k;
        }
    }

    if (match != 0) {
        if (emptyMemo)
            DeleteEventFromArray(match);
        else
            gtEvents[size_t(match)] = record;
        return;
    }
    if (emptyMemo)
        return;
    Step(here, [&] {
        gtEvents.push_back(record);
        gtEvents[0] = fFreshHeader(fEventUpperBound());
    });
}

void DeleteEventFromArray(std::int32_t index)
{
    Step("stdBAlarmOrCal.DeleteEventFromArray", [&] {
        const int n = fEventUpperBound();
        if (index < 1 || index > n)
            raiseError(ErrorCode::Subscript);
        gtEvents.erase(gtEvents.begin() + index);
        gtEvents[0].Message = QString::number(n - 1);
    });
}

// ---- File commands ----

bool fSaveEventFile(const QString &path)
{
    bool written = false;
    Step("stdBAlarmOrCal.SaveEventFile", [&] {
        if (path.isEmpty())
            raiseError(ErrorCode::BadFileNameOrNumber);
        const calcodec::EncodeResult encoded = calcodec::fEncodeCalendar(gtEvents);
        if (!encoded.ok) {
            fMsgBoxSafe(QStringLiteral("The calendar was not saved: the %1 of row %2 is %3 characters long, "
                                       "and a calendar file holds at most %4 characters per text.")
                            .arg(encoded.badField).arg(encoded.badRow).arg(encoded.badLength)
                            .arg(calcodec::kMaxTextBytes),
                        48, kNoTitle);
            return;
        }
        // Bytes of the old file beyond the new records stay where they are.
        QByteArray tail;
        QFile old(path);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly))
                raiseFileError(old);
            if (old.size() > encoded.bytes.size()) {
                if (!old.seek(encoded.bytes.size()))
                    raiseFileError(old);
                tail = old.readAll();
                if (old.error() != QFileDevice::NoError)
                    raiseFileError(old);
            }
            old.close();
        }
        // The new contents go to a temporary file beside the old one, which then
        // replaces it: a failed save leaves the old file as it was.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            raiseFileError(out);
        // Flush before commit: a short write (full disk, size limit) shows up
        // here, and commit would otherwise put a cut file in place.
        if (out.write(encoded.bytes) != encoded.bytes.size() || out.write(tail) != tail.size()
            || !out.flush()) {
            const QFileDevice::FileError e = out.error();
            out.cancelWriting();
            raiseError(e == QFileDevice::ResourceError ? ErrorCode::DiskFull : ErrorCode::DeviceIO);
        }
        if (!out.commit())
            raiseFileError(out);
        written = true;
    });
    return written;
}

void SaveEventFile(const QString &path)
{
    fSaveEventFile(path);
}

void NewCal(ICalendarWindow &window)
{
    constexpr const char *here = "stdBAlarmOrCal.NewCal";
    // Unsaved changes would be lost with the table: offer to save them first.
    VerifySave(window, currentCalendar(window, here));
    QString t;
    Step(here, [&] { t = fUserDataFile(kTempCalendarName); });
    UpdateRecentFileList(window, t);
    gtWorkEvent = fFreshHeader(0);
    gtEvents.assign(1, gtWorkEvent);
    SaveEventFile(t);
    Step(here, [&] { window.setWindowCaption(t); });
}

void OpenCal(ICalendarWindow &window)
{
    QString path;
    QString title;
    std::int32_t flags = kCalDialogFlags;
    QWidget *owner = nullptr;
    Step("stdBAlarmOrCal.OpenCal", [&] { owner = window.dialogParent(); });
    if (!fGetOpenFileName(path, &title, &flags, owner, calendarFilter(), 0, QString(),
                          QStringLiteral("Open"), QStringLiteral("cal"))) {
        fMsgBoxSafe(QStringLiteral("No file selected"), 48, kNoTitle);
        return;
    }
    // Unsaved changes would be lost with the table: offer to save them first.
    VerifySave(window, currentCalendar(window, "stdBAlarmOrCal.OpenCal"));
    UpdateRecentFileList(window, path);
    ReadEventFile(path, window);
}

void ActivateCalendar(ICalendarWindow &window, bool &calOpened)
{
    UpdateRecentFileList(window, QString());
    const QString current = currentCalendar(window, "stdBAlarmOrCal.ActivateCalendar");
    if (current.isEmpty()) {
        NewCal(window);
        // The table is the new calendar: reading the file back on a later
        // activation would throw away what was stored meanwhile.
        calOpened = true;
        return;
    }
    if (!calOpened) {
        ReadEventFile(current, window);
        calOpened = true;
    }
}

void ReadEventFile(const QString &path, ICalendarWindow &window)
{
    constexpr const char *here = "stdBAlarmOrCal.ReadEventFile";
    if (!fFileExists(path)) {
        fMsgBoxSafe(QStringLiteral("Cannot find the file, ") + path + QStringLiteral(".") + kCrLf
                        + QStringLiteral("Creating a new default file... "),
                    64, kNoTitle);
        NewCal(window);
        return;
    }

    // The file is mapped rather than copied where the system allows, so a large
    // file chosen by mistake costs no memory of its own.
    QFile f(path);
    QByteArray copy;
    QByteArrayView bytes;
    const bool readOk = Step(here, [&] {
        if (!f.open(QIODevice::ReadOnly))
            raiseFileError(f);
        const qint64 size = f.size();
        if (size <= 0)
            return;
        if (uchar *mapped = f.map(0, size)) {
            bytes = QByteArrayView(reinterpret_cast<const char *>(mapped), qsizetype(size));
            return;
        }
        QByteArray all = f.readAll();
        if (f.error() != QFileDevice::NoError)
            raiseFileError(f);
        copy = std::move(all);
        bytes = copy;
    });

    if (!readOk) {
        // Nothing could be read: an empty calendar rather than the previous one
        // under this file's name.
        gtEvents.assign(1, fFreshHeader(0));
    } else {
        calcodec::ReadResult r = calcodec::fReadCalendar(bytes);
        switch (r.status) {
        case calcodec::ReadStatus::Ok:
            gtEvents = std::move(r.rows);
            break;
        case calcodec::ReadStatus::NoHeader:
            fMsgBoxSafe(QStringLiteral("Invalid calendar file format"), 48, kNoTitle);
            gtEvents.assign(1, fFreshHeader(0));
            break;
        case calcodec::ReadStatus::NotANumber:
        case calcodec::ReadStatus::BadCount:
            // The header alone: nothing is scheduled, and the first stored event
            // builds a proper header.
            fMsgBoxSafe(QStringLiteral("Invalid calendar file format"), 48, kNoTitle);
            gtEvents = std::move(r.rows);
            break;
        case calcodec::ReadStatus::Short: {
            gtEvents = std::move(r.rows);
            const int got = fEventUpperBound();
            gtEvents[0].Message = QString::number(got);
            fMsgBoxSafe(QStringLiteral("The calendar file ") + path
                            + QStringLiteral(" is damaged or shorter than its header says.") + kCrLf
                            + QStringLiteral("It announces %1 events; %2 could be read.")
                                  .arg(QString::number(r.declaredCount, 'f', 0)).arg(got),
                        48, kNoTitle);
            break;
        }
        }
    }
    Step(here, [&] { window.setWindowCaption(appTitle() + QStringLiteral(" - ") + path); });
}

void SaveCal(ICalendarWindow &window)
{
    constexpr const char *here = "stdBAlarmOrCal.SaveCal";
    const QString path = currentCalendar(window, here);
    if (gtEvents.size() <= 1)
        gtEvents.assign(1, EventRecord());
    if (gtEvents[0].Message.isEmpty())
        gtEvents[0] = fFreshHeader(0);
    const bool written = fSaveEventFile(path);
    UpdateRecentFileList(window, path);
    Step(here, [&] { window.setWindowCaption(appTitle() + QStringLiteral(" - ") + path); });
    // A failed save keeps the changes marked, so they are offered again.
    if (written)
        gbCalChanged = false;
}

void SaveCalAs(ICalendarWindow &window)
{
    QString path;
    QString title;
    std::int32_t flags = kCalDialogFlags;
    QWidget *owner = nullptr;
    Step("stdBAlarmOrCal.SaveCalAs", [&] { owner = window.dialogParent(); });
    if (!fGetSaveFileName(path, &title, &flags, owner, calendarFilter(), 0, QString(),
                          QStringLiteral("Save As"), QStringLiteral("cal"))) {
        fMsgBoxSafe(QStringLiteral("No file selected"), 48, kNoTitle);
        return;
    }
    UpdateRecentFileList(window, path);
    SaveCal(window);
}

void VerifySave(ICalendarWindow &window, const QString &path)
{
    if (!gbCalChanged)
        return;
    if (fMsgBoxSafe(QStringLiteral("Save changes to ") + path + QStringLiteral("?"), 4, kNoTitle)
        == platform::vbYes) {
        SaveCal(window);
        // The save failed (it was reported): offer another name until it works
        // or the user gives up.
        while (gbCalChanged) {
            const QString current = currentCalendar(window, "stdBAlarmOrCal.VerifySave");
            if (fMsgBoxSafe(QStringLiteral("The calendar could not be saved to ") + current
                                + QStringLiteral(".") + kCrLf + QStringLiteral("Save it under another name?"),
                            4 + 48, kNoTitle)
                != platform::vbYes)
                break;
            Step("stdBAlarmOrCal.VerifySave", [&] { window.mnuSaveAs_Click(); });
        }
    }
    gbCalChanged = false;
}
