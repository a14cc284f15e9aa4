#pragma once
// Shared pieces of the event tests: a main window stand-in, the two-row sample
// calendar and its 54 bytes, and small file helpers.

#include "events/CalendarWindow.h"
#include "events/EventRecord.h"
#include "events/stdBAlarmOrCal.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <array>
#include <vector>

// The main window as the calendar commands see it; its Save As saves `doc`,
// the calendar of the session it stands in.
class FakeCalendarWindow final : public ICalendarWindow {
public:
    explicit FakeCalendarWindow(CalendarDocument &calendar) : doc(calendar)
    {
        // As the menu is laid out: item 1 visible, items 2..4 hidden, separator hidden.
        for (int i = 0; i < 4; ++i) {
            captions[size_t(i)] = QStringLiteral("Recent File %1").arg(i + 1);
            visible[size_t(i)] = i == 0;
        }
    }
    QString recentFileCaption(int index) const { return captions.at(size_t(index - 1)); }
    void setRecentFileCaption(int index, const QString &c) override
    {
        captions.at(size_t(index - 1)) = c;
    }
    bool recentFileVisible(int index) const override { return visible.at(size_t(index - 1)); }
    void setRecentFileVisible(int index, bool v) override { visible.at(size_t(index - 1)) = v; }
    bool recentFileSeparatorVisible() const override { return separator; }
    void setRecentFileSeparatorVisible(bool v) override { separator = v; }
    void setWindowCaption(const QString &c) override { caption = c; }
    void showCalendarNote(const QString &text) override { note = text; }
    void mnuSaveAs_Click() override
    {
        ++saveAsCalls;
        SaveCalAs(doc, *this);
    }
    QWidget *dialogParent() override { return nullptr; }

    CalendarDocument &doc;
    std::array<QString, 4> captions;
    std::array<bool, 4> visible{};
    bool separator = false;
    QString caption = QStringLiteral("Tollbrook");
    QString note; // the message line
    int saveAsCalls = 0;
};

inline EventRecord makeEvent(const QString &kind, double when, const QString &message,
                             std::int16_t enabled = -1, const QString &chime = QString())
{
    EventRecord r;
    r.Kind = kind;
    r.DateTime = when;
    r.Message = message;
    r.Enabled = enabled;
    r.Chime = chime;
    return r;
}

inline EventRecord makeHeader(int count, double when = 36177.5)
{
    return makeEvent(QStringLiteral("NumEvents"), when, QString::number(count), 0);
}

// A header built 17 January 1999 12:00 and one enabled alarm at 07:30, "Wake up".
inline std::vector<EventRecord> sampleTable()
{
    return {makeHeader(1), makeEvent(QStringLiteral("Alarm"), 0.3125, QStringLiteral("Wake up"))};
}

inline QByteArray sampleBytes()
{
    return QByteArray::fromHex("0900"
                               "4E756D4576656E7473"
                               "0000000030AAE140"
                               "0100"
                               "31"
                               "0000"
                               "0000"
                               "0500"
                               "416C61726D"
                               "00000000 0000D43F"
                               "0700"
                               "57616B65207570"
                               "FFFF"
                               "0000");
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// n events, alternating alarms and appointments, each message naming its row.
inline std::vector<EventRecord> tableOf(int n)
{
    std::vector<EventRecord> rows{makeHeader(n)};
    for (int i = 1; i <= n; ++i)
        rows.push_back(makeEvent(i % 2 ? QStringLiteral("Alarm") : QStringLiteral("Appointment"),
                                 i % 2 ? i / 100.0 : 40000 + i / 100.0,
                                 QStringLiteral("Event %1").arg(i)));
    return rows;
}
