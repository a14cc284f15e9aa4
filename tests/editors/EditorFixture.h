#pragma once
// The fakes every editor test needs: the platform fakes with a recording sound
// device and file dialogs, a calendar document, scheduler state and chime
// outlook of its own (as a session holds them), a calendar window whose current
// file exists, and the two editors with a recording modal show.

#include "../events/CalendarTestSupport.h"
#include "TestServices.h"

#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "dialogs/EntryDialog.h"
#include "dialogs/stdFSetDate.h"
#include "dialogs/stdFSetTime.h"
#include "editors/EventEditors.h"
#include "editors/stdFSetAlarms.h"
#include "editors/stdFSetAppts.h"
#include "events/stdBAlarmOrCal.h"
#include "timekeeping/ChimeReadiness.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/stdBAlarm.h"
#include "platform/FileDialogs.h"
#include "platform/Sound.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <functional>
#include <memory>

struct EditorFixture {
    TestServices env;
    platform::RecordingSoundDevice sound;
    platform::FakeFileDialogs fileDialogs;
    CalendarDocument document;
    TimekeepingState tk;
    ChimeReadiness readiness{document, tk};
    FakeCalendarWindow calendar{document};
    QPointer<QWidget> goCallerForm;
    std::unique_ptr<QWidget> mainWindow = std::make_unique<QWidget>();
    QPointer<QWidget> goMainForm = mainWindow.get();
    EventEditors *editors = nullptr;
    // Windows shown modally, in order, and what each "does" while it is shown.
    std::vector<QWidget *> modalShows;
    std::function<void(QWidget *)> whileModal;
    // The entry windows, when a test gives them (none otherwise).
    std::function<stdFSetTime *(QWidget *editor)> setTimeWindow;
    std::function<stdFSetDate *(QWidget *editor)> setDateWindow;
    // The entry windows as the editors' owner holds them.
    QPointer<stdFSetTime> setTimeHeld;
    QPointer<stdFSetDate> setDateHeld;

    explicit EditorFixture(QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(9, 5, 30)))
        : env(std::move(start))
    {
        env.services.sound = &sound;
        env.services.fileDialogs = &fileDialogs;
        env.install();
        // The current calendar file exists, so SaveEvent asks nothing.
        const QString path = env.appDir.path() + QStringLiteral("/current.cal");
        QFile f(path);
        (void)f.open(QIODevice::WriteOnly);
        calendar.setRecentFileCaption(1, path);
        document.setCurrentPath(path);
        setTable({});

        EditorHost host(document, tk, readiness);
        host.calendar = &calendar;
        host.goCallerForm = &goCallerForm;
        host.showModal = [this](QWidget *w) {
            modalShows.push_back(w);
            w->show();
            if (whileModal)
                whileModal(w);
            w->hide();
        };
        host.setTimeWindow = [this](QWidget *e) { return setTimeWindow ? setTimeWindow(e) : nullptr; };
        host.setDateWindow = [this](QWidget *e) { return setDateWindow ? setDateWindow(e) : nullptr; };
        editors = new EventEditors(std::move(host), mainWindow.get());
    }
    ~EditorFixture() { mainWindow.reset(); }

    // Puts the chime the build ships under that name (it lies beside the
    // tests too) at `path`, as it lies in the program's folder.
    static void shipChime(const QString &path)
    {
        QFile::remove(path);
        QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                        + QFileInfo(path).fileName(),
                    path);
    }

    // A custom chime the user may pick: a sound file in the test's folder (a
    // file dialog for an existing file chooses no other).
    QString customChime() const
    {
        const QString path = env.appDir.filePath(QStringLiteral("music/bell.wav"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray("RIFF\x24\0\0\0WAVE", 12));
        return path;
    }

    // Replaces the table with a fresh header and these rows.
    void setTable(const std::vector<EventRecord> &rows)
    {
        std::vector<EventRecord> table{fFreshHeader(int(rows.size()))};
        table.insert(table.end(), rows.begin(), rows.end());
        document.setEvents(std::move(table));
    }
    static EventRecord alarm(int h, int m, const QString &msg, bool on = true,
                             const QString &chime = QString())
    {
        return makeEvent(QStringLiteral("Alarm"), fDateFromParts(1899, 12, 30, h, m).days(), msg,
                         on ? -1 : 0, chime);
    }
    static EventRecord appt(QDate d, int h, int m, const QString &msg, bool on = true)
    {
        return makeEvent(QStringLiteral("Appointment"),
                         fDateFromParts(d.year(), d.month(), d.day(), h, m).days(), msg, on ? -1 : 0);
    }
    // The rows of one kind in table order.
    std::vector<EventRecord> rowsOf(const QString &kind) const
    {
        std::vector<EventRecord> out;
        const std::vector<EventRecord> &rows = document.gtEvents();
        for (size_t k = 1; k < rows.size(); ++k)
            if (rows[k].Kind == kind)
                out.push_back(rows[k]);
        return out;
    }

    // Loads the editor and lets its loading period end.
    template <class E>
    E *loaded(E *editor)
    {
        env.clock.advance(100);
        return editor;
    }
    stdFSetAlarms *alarms() { return loaded(editors->alarms()); }
    stdFSetAppts *appointments() { return loaded(editors->appointments()); }

    // Opens an editor as the toolbar does: goCallerForm the main window, then
    // shown; the grid is filled once the show is over.
    void open(stdFEventEditor *e)
    {
        goCallerForm = mainWindow.get();
        e->show();
        QCoreApplication::processEvents();
    }

    // The prompts of the message boxes shown so far.
    QStringList prompts() const
    {
        QStringList out;
        for (const auto &s : env.msgbox.shown)
            out << s.prompt;
        return out;
    }
};
