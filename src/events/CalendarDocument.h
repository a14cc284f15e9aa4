#pragma once
// The open calendar: the event table, whether it has unsaved changes, and the
// path of the file it belongs to. The run's session holds the one document
// that lives for the whole run; the File commands replace its contents, the
// editors change single rows through SaveEvent, and the scheduler reads the
// rows. The recent-file menu shows the current path; it never stores it.
//
// gtEvents: row 0 the header (Kind "NumEvents", Message = the number of events,
// DateTime = when it was built), rows 1..n the events in the order in which they
// were first stored. Until the first calendar is created or read it has no rows.

#include "EventRecord.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

// The current calendar file as this program last read or wrote it: its size
// and content (as a SHA-256 digest). A file on disk that differs from it was
// changed by someone else. Its time is no help: two saves of the same size
// within one tick of the file system's clock look alike.
struct CalendarFileStamp {
    QString path; // empty: nothing known
    qint64 size = -1;
    QByteArray digest;
};

class CalendarDocument : public QObject {
    Q_OBJECT
public:
    explicit CalendarDocument(QObject *parent = nullptr);

    // ---- The event table ----
    const std::vector<EventRecord> &gtEvents() const { return mEvents; }
    // The table's upper bound n (0 when it has no rows).
    int upperBound() const { return mEvents.empty() ? 0 : int(mEvents.size() - 1); }
    void setEvents(std::vector<EventRecord> rows);
    void setRow(int index, const EventRecord &row);
    // Counts every change of the rows, so a reader can tell "the same table"
    // from "a table changed or opened since" without keeping a copy.
    std::uint64_t tableVersion() const { return mVersion; }

    // ---- Unsaved changes ----
    bool gbCalChanged() const { return mChanged; }
    void setCalChanged(bool changed);

    // ---- The working record of NewCal and the editors' OK handlers ----
    EventRecord &gtWorkEvent() { return mWorkEvent; }

    // ---- The current calendar file ----
    const QString &currentPath() const { return mPath; }
    void setCurrentPath(const QString &path);
    // The file as last read or written here.
    const CalendarFileStamp &fileAsKnown() const { return mFileAsKnown; }
    void setFileAsKnown(CalendarFileStamp stamp) { mFileAsKnown = std::move(stamp); }

    // Back to the state before the first calendar: no rows, no changes, no path,
    // no file known.
    void reset();

private:
    void touched();

    std::vector<EventRecord> mEvents;
    EventRecord mWorkEvent;
    QString mPath;
    CalendarFileStamp mFileAsKnown;
    bool mChanged = false;
    std::uint64_t mVersion = 0;
};
