/*
 * Writes a changed table, behind a magic line and its calendar's percent-encoded path, to a
 * recovery file in the user's data folder, and at the next start reads it back and asks whether to
 * restore it. KeepChangesForRecovery and parse share that layout through kMagic. OfferRecovery is
 * meant to run after the calendar was opened, because a restore makes the recovered path current,
 * records the file on disk as known and marks the table changed. Once the recovery file has been
 * read, every path through OfferRecovery removes it.
 */
#include "CalendarRecovery.h"

#include "CalendarCodec.h"
#include "CalendarWindow.h"
#include "common/Guard.h"
#include "common/UserData.h"
#include "common/stdBGenlCommon.h"
#include "platform/FileService.h"
#include "platform/FileStore.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "stdBAlarmOrCal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

namespace {

// "Brimwell recovery 1", the calendar's path percent-encoded, each on a line
// of its own, then the calendar's bytes.
const QByteArray kMagic = QByteArrayLiteral("Brimwell recovery 1\n");
const QString kNoTitle = QStringLiteral("NoTitle");
const QString kCrLf = QStringLiteral("\r\n");

platform::IFileService &files()
{
    return *platform::services().files;
}

// Only bytes that begin with kMagic and have another newline after it pass. The text in between is
// the percent-decoded path, and everything after that newline is the calendar. For example
// "Brimwell recovery 1\n/a%20b.cal\n..." gives the path "/a b.cal". An empty path fails.
bool parse(const QByteArray &bytes, QString &path, QByteArray &calendar)
{
    if (!bytes.startsWith(kMagic))
        return false;
    // The search starts past the magic, so the magic's own newline is not taken as the end of the
    // path.
    const qsizetype end = bytes.indexOf('\n', kMagic.size());
    if (end < 0)
        return false;
    path = QUrl::fromPercentEncoding(bytes.sliced(kMagic.size(), end - kMagic.size()));
    calendar = bytes.sliced(end + 1);
    return !path.isEmpty();
}

} // namespace

QString fRecoveryFilePath()
{
    QString p;
    Step("CalendarRecovery.fRecoveryFilePath", [&] { p = fUserDataFile(kRecoveryFileName); });
    return p;
}

bool KeepChangesForRecovery(const CalendarDocument &d)
{
    if (!d.gbCalChanged())
        return true;
    const calcodec::EncodeResult encoded = calcodec::fEncodeCalendar(d.gtEvents());
    if (!encoded.ok)
        return false;
    const QString target = fRecoveryFilePath();
    if (target.isEmpty())
        return false;
    // Percent-encoding turns a newline in the path into %0A, so the path stays on the one line
    // parse reads.
    const QByteArray bytes = kMagic + QUrl::toPercentEncoding(d.currentPath()) + '\n' + encoded.bytes;
    // A save writes over the start of a file: a recovery file of before goes first.
    QFile::remove(target);
    // True when writeStart reports no error.
    return !files().writeStart(target, bytes, kMagic);
}

void OfferRecovery(CalendarDocument &d, ICalendarWindow &window)
{
    const QString recovery = fRecoveryFilePath();
    QByteArray bytes;
    // Twice the calendar limit leaves room for the two header lines in front of a calendar of the
    // largest size read.
    if (recovery.isEmpty() || files().read(recovery, 2 * calcodec::kMaxCalendarBytes, bytes))
        return;
    QString path;
    QByteArray calendar;
    calcodec::ReadResult r;
    if (parse(bytes, path, calendar))
        r = calcodec::fReadCalendar(calendar);
    // Only a full Ok read is offered. A Short or header-only read is discarded like bytes that do
    // not parse.
    if (path.isEmpty() || r.status != calcodec::ReadStatus::Ok) {
        fMsgBoxSafe(QStringLiteral("Changes kept when the clock was last ended could not be read from ")
                        + recovery + QStringLiteral("; they were discarded."),
                    platform::MsgBoxStyle::Exclamation, kNoTitle);
        QFile::remove(recovery);
        return;
    }
    const int answer = fMsgBoxSafe(
        QStringLiteral("The clock was ended (at logout, for example) while the calendar ") + path
            + QStringLiteral(" had changes that were not saved. They were kept.") + kCrLf + kCrLf
            + QStringLiteral("Yes: restore them; the calendar opens with those changes, not yet saved.")
            + kCrLf + QStringLiteral("No: discard them."),
        platform::MsgBoxStyle::YesNo | platform::MsgBoxStyle::Question, kNoTitle);
    if (answer == platform::vbYes) {
        d.setEvents(std::move(r.rows));
        MakeCurrentCalendar(d, window, path);
        // The changes were made on the file as it is on disk: a later change of
        // it by someone else is told from that.
        QByteArray onDisk;
        // With the disk file readable, its size and digest become the baseline for telling a later
        // outside change. Otherwise no file is known.
        if (!files().read(path, calcodec::kMaxCalendarBytes, onDisk))
            d.setFileAsKnown(CalendarFileStamp{
                path, onDisk.size(), QCryptographicHash::hash(onDisk, QCryptographicHash::Sha256)});
        else
            d.setFileAsKnown(CalendarFileStamp());
        files().watch(path);
        // setEvents leaves the flag alone, so the restored table is marked unsaved here, after it
        // became current.
        d.setCalChanged(true);
        Step("CalendarRecovery.OfferRecovery",
             [&] { window.setWindowCaption(gsAppTitle + QStringLiteral(" - ") + path); });
    }
    // Reached after Yes and after No, so the same changes are offered only once.
    QFile::remove(recovery);
}
