/*
 * Holds the open calendar's event table, its unsaved-changes flag, its path and the stamp of its
 * file as last read or written. Every change of the rows goes through touched, so tableVersion
 * grows with each one, and reset puts all of them back to their start values.
 */
#include "CalendarDocument.h"

#include "common/RuntimeError.h"

CalendarDocument::CalendarDocument(QObject *parent) : QObject(parent) { }

void CalendarDocument::touched()
{
    // Each replacement or row change counts, even one that leaves equal rows, so a reader compares
    // versions and never contents.
    ++mVersion;
}

void CalendarDocument::setEvents(std::vector<EventRecord> rows)
{
    mEvents = std::move(rows);
    touched();
}

void CalendarDocument::setRow(int index, const EventRecord &row)
{
    // An index outside 0..n raises Subscript before the table is touched.
    if (index < 0 || index >= int(mEvents.size()))
        raiseError(ErrorCode::Subscript);
    mEvents[size_t(index)] = row;
    touched();
}

void CalendarDocument::setCalChanged(bool changed)
{
    if (changed == mChanged)
        return;
    mChanged = changed;
}

void CalendarDocument::setCurrentPath(const QString &path)
{
    if (path == mPath)
        return;
    mPath = path;
}

void CalendarDocument::reset()
{
    mWorkEvent = EventRecord();
    mFileAsKnown = CalendarFileStamp();
    setCalChanged(false);
    setCurrentPath(QString());
    setEvents({});
}
