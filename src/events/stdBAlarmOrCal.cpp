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
#include "platform/FileService.h"
#include "platform/FileStore.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNoTitle = QStringLiteral("NoTitle");
const QStringList kConflictCaptions
    = {QStringLiteral("&Take theirs"), QStringLiteral("&Keep mine"), QStringLiteral("&Save mine as...")};
const QString kAlarm = QStringLiteral("Alarm");
const QString kAppointment = QStringLiteral("Appointment");
const QString kMemo = QStringLiteral("Memo");

// The Open and Save As dialogs' settings: one filter, hide the read-only box and
// (for Open) only existing files.
QString calendarFilter()
{
    return QStringLiteral("Calendar Files (*.cal)") + QChar(0) + QStringLiteral("*.cal") + QChar(0)
        + QChar(0);
}
constexpr std::int32_t kCalDialogFlags = cdlHideReadOnly | cdlFileMustExist; // 4100

QString appTitle()
{
    return gsAppTitle;
}

bool sameDay(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b) && fDatePart(SerialDate(a)) == fDatePart(SerialDate(b));
}

bool sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

platform::IFileService &files()
{
    return *platform::services().files;
}

// What the file at path holds now, as bytes read here.
CalendarFileStamp stampOf(const QString &path, const QByteArray &bytes)
{
    return CalendarFileStamp{path, bytes.size(),
                             QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

// The file at path is now what this program read or wrote: remember it, and
// hear from now on when someone else changes it.
void knowFile(CalendarDocument &doc, const QString &path, const QByteArray &bytes)
{
    doc.setFileAsKnown(stampOf(path, bytes));
    files().watch(path);
}

// The file this program last read or wrote at path was changed since by
// someone else: its size or content differs (a file removed since is not a
// change, a save simply writes it again).
bool changedElsewhere(CalendarDocument &doc, const QString &path)
{
    const CalendarFileStamp &known = doc.fileAsKnown();
    const QFileInfo fi(path);
    if (known.path.isEmpty() || !sameFile(known.path, path) || !fi.exists())
        return false;
    if (fi.size() != known.size)
        return true;
    QByteArray now;
    const platform::FileError e = files().read(path, calcodec::kMaxCalendarBytes, now);
    if (e.kind == platform::FileError::TooLarge)
        return true;
    if (e)
        return false; // what cannot be read here cannot be overwritten by mistake either
    return QCryptographicHash::hash(now, QCryptographicHash::Sha256) != known.digest;
}

QString readAgainNote(const QString &path)
{
    return QStringLiteral("The calendar file ") + path
        + QStringLiteral(" was changed by another program and has been read again.");
}

enum class Conflict {
    Save,
    DontSave
};

// Before a save over the current file: when someone else changed it since it
// was read here, asks whose calendar wins. Take theirs reads it again (nothing
// is saved), keep mine saves over it, save mine as asks for another name (the
// file stays as the other program left it). Escape is save mine as, the answer
// that loses nothing.
Conflict resolveExternalChange(CalendarDocument &doc, ICalendarWindow &window, const QString &path)
{
    if (!changedElsewhere(doc, path))
        return Conflict::Save;
    const int answer = fMsgBoxSafe(
        QStringLiteral("The calendar file ") + path
            + QStringLiteral(" was changed by another program after this clock read it.") + kCrLf + kCrLf
            + QStringLiteral("Take theirs: read the file again; the changes made here are dropped.")
            + kCrLf
            + QStringLiteral(
                "Keep mine: save the calendar of this clock over it; the other changes are lost.")
            + kCrLf
            + QStringLiteral(
                "Save mine as: save the calendar of this clock under another name; the file stays "
                "as the other program left it."),
        platform::MsgBoxStyle::YesNoCancel | platform::MsgBoxStyle::Exclamation
            | platform::MsgBoxStyle::DefaultButton3,
        kNoTitle, kConflictCaptions);
    if (answer == platform::vbNo)
        return Conflict::Save;
    if (answer == platform::vbYes) {
        if (ReadEventFile(doc, path, window)) {
            doc.setCalChanged(false);
            Step("stdBAlarmOrCal.SaveCal", [&] { window.showCalendarNote(readAgainNote(path)); });
        }
        return Conflict::DontSave;
    }
    Step("stdBAlarmOrCal.SaveCal", [&] { window.mnuSaveAs_Click(); });
    return Conflict::DontSave;
}

QString temporaryCalendarPath()
{
    QString t;
    Step("stdBAlarmOrCal.NewCal", [&] { t = fUserDataFile(kTempCalendarName); });
    return t;
}

// A failed save in plain words: what, where and why, then the run-time error
// it stands for. Shown whatever the number of error reports so far, because a
// user who does not see it believes the calendar was saved.
void showSaveFailure(const QString &path, ErrorCode code, const QString &why)
{
    fMsgBoxSafe(QStringLiteral("The calendar could not be saved to ") + path + QStringLiteral(": ") + why
                    + QStringLiteral(".") + kCrLf + kCrLf
                    + QStringLiteral("   Location:   \tstdBAlarmOrCal.SaveEventFile") + kCrLf
                    + QStringLiteral("   Description:\t") + fErrorDescription(code) + kCrLf
                    + QStringLiteral("   Number:     \t") + QString::number(int(code)),
                platform::MsgBoxStyle::Exclamation, kNoTitle);
}

void showSaveFailure(const QString &path, const platform::FileError &e)
{
    using K = platform::FileError;
    switch (e.kind) {
    case K::DiskFull:
        return showSaveFailure(path, ErrorCode::DiskFull, QStringLiteral("the disk is full"));
    case K::TooLarge:
        return showSaveFailure(path, ErrorCode::DiskFull,
                               QStringLiteral("the file would be larger than the system allows"));
    case K::ReadOnlyDisk:
        return showSaveFailure(path, ErrorCode::PathFileAccess, QStringLiteral("the disk is read-only"));
    case K::PermissionDenied:
        return showSaveFailure(
            path, ErrorCode::PermissionDenied,
            QStringLiteral("permission denied (the file or its folder is read-only for you)"));
    case K::NoFolder:
        return showSaveFailure(path, ErrorCode::PathNotFound,
                               QStringLiteral("the folder does not exist"));
    case K::NotAFile:
        return showSaveFailure(path, ErrorCode::PathFileAccess,
                               QStringLiteral("that is ") + e.systemText
                                   + QStringLiteral(", not a file"));
    case K::IsFolder:
        return showSaveFailure(path, ErrorCode::PathFileAccess,
                               QStringLiteral("that is a folder, not a file"));
    case K::UntrustedLink:
        return showSaveFailure(
            path, ErrorCode::PermissionDenied,
            QStringLiteral("it is a link another user made in a shared folder, which is "
                           "not followed"));
    case K::Missing:
        return showSaveFailure(path, ErrorCode::PathNotFound, QStringLiteral("the file does not exist"));
    case K::None:
    case K::Other:
        break;
    }
    return showSaveFailure(path, ErrorCode::DeviceIO,
                           e.systemText.isEmpty() ? QStringLiteral("the system reported an error")
                                                  : e.systemText.toLower());
}

// How the table's header count reads in a message: as a count, also when the
// file announces more than any calendar can hold.
QString countText(double declared)
{
    if (declared > 1e15)
        return QStringLiteral("more events than any calendar can hold");
    return QString::number(declared, 'f', 0) + QStringLiteral(" events");
}

enum class Offer {
    Unchanged, // nothing to save: no question
    Saved,     // saved, here or under another name
    Discarded, // the user chose not to save, or gave up after a failed save
    Kept,      // no name for New's temporary calendar: the caller keeps the table
};

// Offers to save a changed table before it is replaced or the program ends;
// afterwards the table counts as unchanged. `resetPath` is the file about to be
// overwritten by the caller (New's temporary calendar): saving to it would be
// undone at once, so a name is asked for first; without one the caller must
// keep the table (Kept). With `buttons` YesNoCancel, Cancel also keeps the
// table (Kept) and the caller stops.
Offer offerToSave(CalendarDocument &doc, ICalendarWindow &window, const QString &path,
                  const QString &resetPath, platform::MsgBoxStyle buttons = platform::MsgBoxStyle::YesNo)
{
    if (!doc.gbCalChanged())
        return Offer::Unchanged;
    const std::int32_t answer = fMsgBoxSafe(
        QStringLiteral("Save changes to ") + path + QStringLiteral("?"), buttons, kNoTitle);
    if (answer == platform::vbCancel)
        return Offer::Kept;
    if (answer == platform::vbYes) {
        if (!resetPath.isEmpty() && sameFile(path, resetPath)) {
            Step("stdBAlarmOrCal.VerifySave", [&] { window.mnuSaveAs_Click(); });
            if (doc.gbCalChanged())
                return Offer::Kept;
            return Offer::Saved;
        }
        SaveCal(doc, window);
        // The save failed (it was shown): offer another name until it works or
        // the user gives up.
        while (doc.gbCalChanged()) {
            if (fMsgBoxSafe(QStringLiteral("The calendar could not be saved to ") + doc.currentPath()
                                + QStringLiteral(".") + kCrLf
                                + QStringLiteral("Save it under another name?"),
                            platform::MsgBoxStyle::YesNo | platform::MsgBoxStyle::Exclamation, kNoTitle)
                != platform::vbYes)
                break;
            Step("stdBAlarmOrCal.VerifySave", [&] { window.mnuSaveAs_Click(); });
        }
        if (!doc.gbCalChanged())
            return Offer::Saved;
    }
    doc.setCalChanged(false);
    return Offer::Discarded;
}

// Writes the table to path (an empty table as a fresh header); on success path
// is the current file, named in the caption, and nothing is left unsaved.
bool saveTableTo(CalendarDocument &doc, ICalendarWindow &window, const QString &path)
{
    constexpr const char *here = "stdBAlarmOrCal.SaveCal";
    if (resolveExternalChange(doc, window, path) == Conflict::DontSave)
        return false;
    if (doc.gtEvents().size() <= 1)
        doc.setEvents({EventRecord()});
    if (doc.gtEvents()[0].Message.isEmpty())
        doc.setRow(0, fFreshHeader(0));
    if (!fSaveEventFile(doc, path))
        return false;
    MakeCurrentCalendar(doc, window, path);
    Step(here, [&] { window.setWindowCaption(appTitle() + QStringLiteral(" - ") + path); });
    doc.setCalChanged(false);
    return true;
}

// Why the calendar file at path could not be read, in plain words.
QString unreadableText(const QString &path, const platform::FileError &e)
{
    using K = platform::FileError;
    const QString file = QStringLiteral("The calendar file ") + path;
    switch (e.kind) {
    case K::IsFolder:
        return file + QStringLiteral(" is a folder, not a calendar file; it was not opened.");
    case K::NotAFile:
        return file + QStringLiteral(" is ") + e.systemText
            + QStringLiteral(", not a calendar file; it was not opened.");
    case K::PermissionDenied:
        return file
            + QStringLiteral(" could not be read: you have no permission to read it or its folder.");
    default:
        break;
    }
    return file + QStringLiteral(" could not be read: ") + e.systemText.toLower() + QStringLiteral(".");
}

// How many events the temporary calendar holds on disk (0 when it cannot be read).
int eventsInTemporaryCalendar(const QString &t)
{
    QByteArray bytes;
    if (files().read(t, calcodec::kMaxCalendarBytes, bytes))
        return 0;
    const calcodec::ReadResult r = calcodec::fReadCalendar(bytes);
    return r.rows.empty() ? 0 : int(r.rows.size()) - 1;
}

// A calendar to work on when the one asked for cannot be had: a new temporary
// calendar, unless the temporary calendar holds events -- then the user says
// whether to open it or to replace it with an empty one.
void defaultCalendar(CalendarDocument &doc, ICalendarWindow &window)
{
    const QString t = temporaryCalendarPath();
    const int held = eventsInTemporaryCalendar(t);
    if (held > 0
        && fMsgBoxSafe(
               QStringLiteral("The temporary calendar ") + t + QStringLiteral(" holds ")
                   + (held == 1 ? QStringLiteral("1 event") : QStringLiteral("%1 events").arg(held))
                   + QStringLiteral(".") + kCrLf + kCrLf + QStringLiteral("Yes: open it.") + kCrLf
                   + QStringLiteral("No: replace it with a new, empty calendar."),
               platform::MsgBoxStyle::YesNo | platform::MsgBoxStyle::Question, kNoTitle)
            != platform::vbNo) {
        if (ReadEventFile(doc, t, window)) {
            MakeCurrentCalendar(doc, window, t);
            return;
        }
    }
    NewCal(doc, window);
}

} // namespace

double fNowAsDate()
{
    double result = 0.0;
    Step("stdBAlarmOrCal.fNowAsDate", [&] {
        QDateTime now = platform::services().clock->nowLocal();
        // Whole seconds, as the header has always carried them.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        result = DateFromQDateTime(now).days();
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

void SaveEvent(CalendarDocument &doc, const EventRecord &record, ICalendarWindow &window,
               std::int32_t slot)
{
    constexpr const char *here = "stdBAlarmOrCal.SaveEvent";

    // The current calendar file has gone: offer Save As, fall back to the default
    // name, and make sure a file exists at the current path, written from the
    // table in memory so that nothing already there is lost.
    if (!fFileExists(doc.currentPath())) {
        Step(here, [&] { window.mnuSaveAs_Click(); });
        QString current = doc.currentPath();
        if (current.isEmpty()) {
            fMsgBoxSafe(QStringLiteral("No name entered.  Default Name is Calendar 1"),
                        platform::MsgBoxStyle::Information, kNoTitle);
            current = fUserDataFile(kDefaultCalendarName);
            MakeCurrentCalendar(doc, window, current);
        }
        if (!fFileExists(current)) {
            if (doc.gtEvents().empty())
                doc.setEvents({fFreshHeader(0)});
            fSaveEventFile(doc, current);
        }
    }

    if (doc.gtEvents().empty())
        doc.setEvents({fFreshHeader(0)});
    std::int32_t count = 0;
    Step(here, [&] { count = CLng(doc.gtEvents()[0].Message); });
    // The header should equal the upper bound; never look past the table.
    count = std::clamp(count, 0, doc.upperBound());
    doc.setCalChanged(true);

    const bool emptyMemo = record.Kind == kMemo && record.Message.isEmpty();
    int a = 0;
    int b = 0;
    int match = 0;
    for (int k = 1; k <= count && match == 0; ++k) {
        const EventRecord &row = doc.gtEvents()[size_t(k)];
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
            DeleteEventFromArray(doc, match);
        else if (!(doc.gtEvents()[size_t(match)] == record))
            doc.setRow(match, record);
        return;
    }
    if (emptyMemo)
        return;
    Step(here, [&] {
        std::vector<EventRecord> rows = doc.gtEvents();
        rows.push_back(record);
        rows[0] = fFreshHeader(int(rows.size() - 1));
        doc.setEvents(std::move(rows));
    });
}

void DeleteEventFromArray(CalendarDocument &doc, std::int32_t index)
{
    Step("stdBAlarmOrCal.DeleteEventFromArray", [&] {
        const int n = doc.upperBound();
        if (index < 1 || index > n)
            raiseError(ErrorCode::Subscript);
        std::vector<EventRecord> rows = doc.gtEvents();
        rows.erase(rows.begin() + index);
        rows[0].Message = QString::number(n - 1);
        doc.setEvents(std::move(rows));
    });
}

// ---- File commands ----

void MakeCurrentCalendar(CalendarDocument &doc, ICalendarWindow &window, const QString &path)
{
    UpdateRecentFileList(window, path);
    doc.setCurrentPath(path);
}

bool fSaveEventFile(CalendarDocument &doc, const QString &path)
{
    bool written = false;
    Step("stdBAlarmOrCal.SaveEventFile", [&] {
        if (path.isEmpty()) {
            showSaveFailure(path, ErrorCode::BadFileNameOrNumber,
                            QStringLiteral("the calendar has no file name"));
            return;
        }
        const calcodec::EncodeResult encoded = calcodec::fEncodeCalendar(doc.gtEvents());
        if (!encoded.ok) {
            fMsgBoxSafe(
                QStringLiteral("The calendar was not saved: the %1 of row %2 is %3 characters long, "
                               "and a calendar file holds at most %4 characters per text.")
                    .arg(encoded.badField)
                    .arg(encoded.badRow)
                    .arg(encoded.badLength)
                    .arg(calcodec::kMaxTextBytes),
                platform::MsgBoxStyle::Exclamation, kNoTitle);
            return;
        }
        // Bytes of the old file beyond the new records stay where they are; the
        // file is replaced whole or not at all, and stays what it was (owner,
        // mode, links).
        const platform::FileError e
            = files().writeStart(path, encoded.bytes, calcodec::fHeaderSignature());
        if (e) {
            showSaveFailure(path, e);
            return;
        }
        written = true;
        // What the file holds now (the new records and any older tail) is what
        // a later change by someone else is told from.
        QByteArray now;
        if (!files().read(path, calcodec::kMaxCalendarBytes, now))
            knowFile(doc, path, now);
    });
    return written;
}

void SaveEventFile(CalendarDocument &doc, const QString &path)
{
    fSaveEventFile(doc, path);
}

void NewCal(CalendarDocument &doc, ICalendarWindow &window)
{
    constexpr const char *here = "stdBAlarmOrCal.NewCal";
    const QString t = temporaryCalendarPath();
    // Unsaved changes would be lost with the table: offer to save them first,
    // under another name when they belong to the file New is about to reset.
    if (offerToSave(doc, window, doc.currentPath(), t) == Offer::Kept)
        return;
    MakeCurrentCalendar(doc, window, t);
    doc.gtWorkEvent() = fFreshHeader(0);
    doc.setEvents({doc.gtWorkEvent()});
    SaveEventFile(doc, t);
    Step(here, [&] { window.setWindowCaption(t); });
}

void OpenCal(CalendarDocument &doc, ICalendarWindow &window)
{
    QString path;
    QString title;
    std::int32_t flags = kCalDialogFlags;
    QWidget *owner = nullptr;
    Step("stdBAlarmOrCal.OpenCal", [&] { owner = window.dialogParent(); });
    if (!fGetOpenFileName(path, &title, &flags, owner, calendarFilter(), 0, QString(),
                          QStringLiteral("Open"), QStringLiteral("cal"))) {
        fMsgBoxSafe(QStringLiteral("No file selected"), platform::MsgBoxStyle::Exclamation, kNoTitle);
        return;
    }
    OpenCalPath(doc, window, path);
}

namespace {

// Offers to save unsaved changes (with Cancel, the user may think again), then
// reads the file at path. The chosen file becomes the current one only once it
// has been read; a missing one gives a new temporary calendar instead. A file
// that cannot be read leaves the table in memory with its changes still
// unsaved, so the next New, Open or Exit asks about them again.
void openAfterOffer(CalendarDocument &doc, ICalendarWindow &window, const QString &path,
                    platform::MsgBoxStyle buttons)
{
    const Offer offer = offerToSave(doc, window, doc.currentPath(), QString(), buttons);
    if (offer == Offer::Kept)
        return;
    if (ReadEventFile(doc, path, window)) {
        if (doc.currentPath() == path)
            UpdateRecentFileList(window, path);
        return;
    }
    if (offer == Offer::Discarded)
        doc.setCalChanged(true);
}

} // namespace

void OpenCalPath(CalendarDocument &doc, ICalendarWindow &window, const QString &path)
{
    openAfterOffer(doc, window, path, platform::MsgBoxStyle::YesNo);
}

void OpenRecentCal(CalendarDocument &doc, ICalendarWindow &window, int index)
{
    const QString path = fRecentFileEntry(index);
    if (path.isEmpty())
        return;
    const bool current = sameFile(path, doc.currentPath());
    // Only a file that is not there is gone; a folder, a named pipe or a file
    // that may not be read is named as such when it is opened.
    QByteArray probe;
    if (files().read(path, 0, probe).kind == platform::FileError::Missing) {
        // Gone since it was listed: the calendar in hand stays. The current
        // calendar keeps its place on the list, as Save writes it again.
        if (!current)
            RemoveRecentFile(window, path);
        fMsgBoxSafe(
            QStringLiteral("The calendar file ") + path + QStringLiteral(" is no longer there.") + kCrLf
                + (current ? QStringLiteral("File, Save writes the calendar you have open to it again.")
                           : QStringLiteral("It has been taken off the list of recent files.")),
            platform::MsgBoxStyle::Exclamation, kNoTitle);
        return;
    }
    openAfterOffer(doc, window, path, platform::MsgBoxStyle::YesNoCancel);
}

void ActivateCalendar(CalendarDocument &doc, ICalendarWindow &window, bool &calOpened)
{
    UpdateRecentFileList(window, QString());
    if (calOpened) {
        // The menu shows the document's file, whatever the settings store kept.
        if (!doc.currentPath().isEmpty())
            Step("stdBAlarmOrCal.ActivateCalendar",
                 [&] { window.setRecentFileCaption(1, doc.currentPath()); });
        return;
    }
    const QString listed = fRecentFileEntry(1);
    calOpened = true;
    if (listed.isEmpty()) {
        NewCal(doc, window);
        return;
    }
    // A listed file that cannot be read (or is far too large) leaves no table:
    // start with the default calendar, keeping the file listed below it.
    if (!ReadEventFile(doc, listed, window) && doc.gtEvents().empty())
        defaultCalendar(doc, window);
}

bool ReadEventFile(CalendarDocument &doc, const QString &path, ICalendarWindow &window)
{
    constexpr const char *here = "stdBAlarmOrCal.ReadEventFile";
    // Read into memory in pieces, never mapped: a file cut short meanwhile only
    // gives fewer bytes. Files larger than any calendar are refused unread, and
    // anything but a regular file before a byte is read.
    QByteArray bytes;
    platform::FileError e{platform::FileError::Missing, 0, QString()};
    Step(here, [&] {
        if (path.isEmpty())
            return;
        files().removeLeftovers(path, calcodec::fHeaderSignature());
        e = files().read(path, calcodec::kMaxCalendarBytes, bytes);
    });
    if (e.kind == platform::FileError::Missing) {
        fMsgBoxSafe(QStringLiteral("Cannot find the file, ") + path + QStringLiteral(".") + kCrLf
                        + QStringLiteral("Creating a new default file... "),
                    platform::MsgBoxStyle::Information, kNoTitle);
        defaultCalendar(doc, window);
        return true;
    }
    const QString tooLarge = QStringLiteral("The calendar file ") + path
        + QStringLiteral(
              " is larger than any calendar this program reads (%1 MB or %2 events); it was not opened.")
              .arg(calcodec::kMaxCalendarBytes / (1024 * 1024))
              .arg(calcodec::kMaxCalendarEvents);
    if (e.kind == platform::FileError::TooLarge) {
        fMsgBoxSafe(tooLarge, platform::MsgBoxStyle::Exclamation, kNoTitle);
        return false;
    }
    if (e) {
        fMsgBoxSafe(unreadableText(path, e), platform::MsgBoxStyle::Exclamation, kNoTitle);
        return false;
    }

    calcodec::ReadResult r = calcodec::fReadCalendar(bytes);
    const CalendarFileStamp stamp = stampOf(path, bytes);
    bytes = QByteArray();
    switch (r.status) {
    case calcodec::ReadStatus::TooMany:
        fMsgBoxSafe(tooLarge, platform::MsgBoxStyle::Exclamation, kNoTitle);
        return false;
    case calcodec::ReadStatus::Ok:
        doc.setEvents(std::move(r.rows));
        break;
    case calcodec::ReadStatus::NoHeader:
        fMsgBoxSafe(QStringLiteral("Invalid calendar file format"), platform::MsgBoxStyle::Exclamation,
                    kNoTitle);
        doc.setEvents({fFreshHeader(0)});
        break;
    case calcodec::ReadStatus::NotANumber:
    case calcodec::ReadStatus::BadCount:
        // The header alone: nothing is scheduled, and the first stored event
        // builds a proper header.
        fMsgBoxSafe(QStringLiteral("Invalid calendar file format"), platform::MsgBoxStyle::Exclamation,
                    kNoTitle);
        doc.setEvents(std::move(r.rows));
        break;
    case calcodec::ReadStatus::Short: {
        const int got = int(r.rows.size()) - 1;
        r.rows[0].Message = QString::number(got);
        doc.setEvents(std::move(r.rows));
        fMsgBoxSafe(QStringLiteral("The calendar file ") + path
                        + QStringLiteral(" is damaged or shorter than its header says.") + kCrLf
                        + QStringLiteral("It announces %1; %2 could be read.")
                              .arg(countText(r.declaredCount))
                              .arg(got),
                    platform::MsgBoxStyle::Exclamation, kNoTitle);
        break;
    }
    }
    doc.setCurrentPath(path);
    doc.setFileAsKnown(stamp);
    files().watch(path);
    Step(here, [&] { window.setWindowCaption(appTitle() + QStringLiteral(" - ") + path); });
    return true;
}

void CalendarFileChanged(CalendarDocument &doc, ICalendarWindow &window, const QString &path)
{
    if (doc.currentPath().isEmpty() || !sameFile(path, doc.currentPath()))
        return;
    // With changes here the question comes before the next save.
    if (doc.gbCalChanged())
        return;
    // Touched, or this program's own save: the same content, nothing to do.
    if (!changedElsewhere(doc, path))
        return;
    if (ReadEventFile(doc, path, window))
        Step("stdBAlarmOrCal.CalendarFileChanged",
             [&] { window.showCalendarNote(readAgainNote(path)); });
}

void FollowCalendarFile(CalendarDocument &doc, ICalendarWindow &window, QObject *receiver)
{
    QObject::connect(platform::services().files, &platform::IFileService::fileChanged, receiver,
                     [&doc, &window](const QString &path) { CalendarFileChanged(doc, window, path); });
}

void SaveCal(CalendarDocument &doc, ICalendarWindow &window)
{
    saveTableTo(doc, window, doc.currentPath());
}

void SaveCalAs(CalendarDocument &doc, ICalendarWindow &window)
{
    QString path;
    QString title;
    std::int32_t flags = kCalDialogFlags;
    QWidget *owner = nullptr;
    Step("stdBAlarmOrCal.SaveCalAs", [&] { owner = window.dialogParent(); });
    if (!fGetSaveFileName(path, &title, &flags, owner, calendarFilter(), 0, QString(),
                          QStringLiteral("Save As"), QStringLiteral("cal"))) {
        fMsgBoxSafe(QStringLiteral("No file selected"), platform::MsgBoxStyle::Exclamation, kNoTitle);
        return;
    }
    // A failed save leaves the current file as it was: the title and the
    // recent-file list keep naming the file the table belongs to.
    saveTableTo(doc, window, path);
}

void VerifySave(CalendarDocument &doc, ICalendarWindow &window, const QString &path)
{
    offerToSave(doc, window, path, QString());
}
