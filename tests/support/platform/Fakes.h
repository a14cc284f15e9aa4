#pragma once
// Fakes of the platform services for tests and benchmarks: each records what
// the program asked of it and answers from values the test sets. Only the
// test-support library carries them; the program never links them.

#include "platform/ColorDialog.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/FileService.h"
#include "platform/MessageBox.h"
#include "platform/NotifyIcon.h"
#include "platform/Regional.h"
#include "platform/Settings.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace platform {

// In-memory store for tests.
class MemorySettingsStore final : public ISettingsStore {
public:
    QString getSetting(const QString &appName, const QString &section, const QString &key,
                       const QString &defaultValue) const override;
    void saveSetting(const QString &appName, const QString &section, const QString &key,
                     const QString &value) override;
    QString folder(const QString &) const override { return folderPath; }
    bool contains(const QString &appName, const QString &section, const QString &key) const;
    int writes = 0;
    QString folderPath;
    bool failWrites = false; // writes are lost, as on a read-only settings folder

private:
    std::map<std::tuple<QString, QString, QString>, QString> mValues;
};

// For tests: a fixed work area and a record of what was asked.
class FakeDesktop final : public IDesktop {
public:
    bool workAreaPixels(QRect &out) const override
    {
        out = workArea;
        return workAreaOk;
    }
    int twipsPerPixelX() const override { return tppX; }
    int twipsPerPixelY() const override { return tppY; }
    void beep() override { ++beeps; }
    void helpShowContents(const QString &f, QWidget *owner) override
    {
        helpCalls.push_back("contents:" + f);
        helpOwner = owner;
        helpShowing = f;
    }
    // Like the real help viewer, one window shows whichever file was asked
    // for last, and closing it needs no name.
    void helpQuit(const QString &f) override
    {
        helpCalls.push_back("quit:" + f);
        helpShowing.reset();
    }
    QString programFolder() const override { return programDir; }
    QString tempFolder() const override { return tempDir; }
    QString userDataFolder() const override { return userDataDir; }
    void endProcess(int code) override
    {
        ++endCalls;
        exitCode = code;
    }

    QRect workArea{0, 0, 1024, 738};
    bool workAreaOk = true;
    int tppX = 15, tppY = 15;
    int beeps = 0;
    int endCalls = 0;
    int exitCode = -1;
    std::vector<QString> helpCalls;
    QWidget *helpOwner = nullptr;       // the owner the help window was last asked for with
    std::optional<QString> helpShowing; // the file the help window shows; none when it is closed
    QString programDir;                 // the test's own folders
    QString tempDir;
    QString userDataDir;
};

class FakeNotifyIcon final : public INotifyIcon {
public:
    using INotifyIcon::INotifyIcon;
    bool available() const override { return hasArea; }
    bool add(const QIcon &, const QString &t) override
    {
        shown = true;
        tip = t;
        ++adds;
        return true;
    }
    bool modify(const QIcon &, const QString &t) override
    {
        tip = t;
        ++modifies;
        return shown;
    }
    bool remove() override
    {
        const bool was = shown;
        shown = false;
        ++removes;
        return was;
    }
    bool isShown() const override { return shown; }
    void send(int message) { emit mouseMessage(message, QPoint(10, 10)); }
    // An area appears or goes, announced as the desktop would.
    void setArea(bool present)
    {
        hasArea = present;
        lookAgain();
    }

    bool hasArea = true;
    bool shown = false;
    QString tip;
    int adds = 0, modifies = 0, removes = 0;
};

// Records every request and answers from `answers` (front first); with the
// queue empty it answers `defaultAnswer` (cancel unless changed). An answer is
// what the user typed or picked and ticked; it comes back as the real dialog
// gives it: a name relative to the dialog's folder made full, the default
// extension added to a name without one, the read-only tick only where the
// box is shown. A name the real dialog refuses (a folder, which it opens
// instead; an Open for an existing file that names none; a Save over a file
// the user will not replace) leaves the user nothing but Cancel, and is
// answered so.
class FakeFileDialogs final : public IFileDialogs {
public:
    FileDialogAnswer run(const FileDialogRequest &request) override;

    // A convenient answer choosing `path`.
    static FileDialogAnswer choose(const QString &path, bool readOnly = false)
    {
        return FileDialogAnswer{true, path, readOnly};
    }
    static FileDialogAnswer cancel() { return FileDialogAnswer{}; }

    std::vector<FileDialogRequest> requests;
    std::deque<FileDialogAnswer> answers;
    FileDialogAnswer defaultAnswer;
    // The answer to "replace the existing file?" of a Save As dialog.
    bool replaceExisting = true;
};

// For tests: the files are real (the test's own folder), so every other look at
// them agrees, but a read of a path can be made to fail, and the watcher is the
// test's: changeFromOutside() writes a file as another program would and
// announces it at once when it is watched -- no waiting for the system.
class FakeFileService final : public IFileService {
public:
    FileError read(const QString &path, qint64 maxBytes, QByteArray &out) override;
    FileError writeStart(const QString &path, const QByteArray &bytes,
                         QByteArrayView leftoverSignature) override;
    int removeLeftovers(const QString &path, QByteArrayView signature) override;
    void watch(const QString &path) override { watched = path; }

    // Replaces the file's content (as another program saving it would) and
    // sends fileChanged when it is the watched file.
    bool changeFromOutside(const QString &path, const QByteArray &bytes);
    // A read of the path fails with this error.
    static FileError unreadable()
    {
        return FileError{FileError::PermissionDenied, 13, QStringLiteral("Permission denied")};
    }

    std::map<QString, FileError> failReads;
    QString watched;
    int reads = 0;
    int writes = 0;
};

// For tests: answers from a queue (nothing = cancel), records each opening, and
// may change the custom colours as a user would. Like the real dialog it knows
// colours only: what it answers and the custom colours it leaves are red,
// green and blue, without any higher bits the caller had set.
class FakeColorDialog final : public IColorDialog {
public:
    struct Opened {
        QWidget *owner;
        std::int32_t initial;
        CustomColors custom; // as offered
    };
    std::optional<std::int32_t> chooseColor(QWidget *owner, std::int32_t initial,
                                            CustomColors &custom) override;

    std::vector<std::optional<std::int32_t>> answers;       // taken from the front
    std::vector<std::pair<int, std::int32_t>> defineCustom; // (index, colour) set at each opening
    std::vector<Opened> opened;
};

// Records every box and answers from a queue (or with a fixed answer) for tests.
class RecordingMessageBoxPresenter final : public IMessageBoxPresenter {
public:
    struct Shown {
        QString prompt;
        int style;
        QString title;
        QStringList captions; // the buttons' own captions, when the box was given any
    };
    int show(const QString &prompt, int style, const QString &title) override;
    int showChoice(const QString &prompt, int style, const QString &title,
                   const QStringList &captions) override;

    std::vector<Shown> shown;
    std::vector<int> answers; // taken from the front, one per box
    // Or the buttons the user presses, by their place in the box (0 the first,
    // -1 closes the box without one), taken from the front when `answers` is
    // empty; the answer is the style's code for that button.
    std::vector<int> presses;
    // With both queues empty: this answer, or unset, what closing the box
    // answers (as a real box does when no one is there to choose).
    std::optional<int> defaultAnswer;
    std::function<void(const Shown &)> onShow; // runs while the box is "open"
};

// For tests: remembers every command and answers it as the real device does
// as far as that can be told without decoding: a missing file is
// SoundNoSuchFile, a file that starts like no sound file SoundBadFile, a Stop
// or Close of what is not sounding SoundNotOpen; a playable file sounds until
// it is stopped (a test ends a chime by clearing `playing`). It tracks whether
// it is loaded, as the real device is after prepare() or a MIDI chime (a WAV
// chime needs nothing loaded). A file that is damaged beyond its first bytes,
// or a MIDI file without a soundfont, is the test's to say in `fileAnswers`.
class RecordingSoundDevice final : public ISoundDevice {
public:
    int sendCommand(const QString &command) override;
    void prepare() override;
    void release() override;
    bool isPrepared() const override { return prepared; }
    bool isSounding() const override { return !playing.isEmpty(); }

    std::vector<QString> commands;
    QString playing;          // device name of the chime sounding, empty when none
    int playAnswer = SoundOk; // what every Play answers; other than SoundOk, nothing sounds
    // What a Play of one file that is there answers (a damaged file, a MIDI
    // file without a soundfont), as the real device finds out before it looks
    // for an output.
    std::map<QString, int> fileAnswers;
    bool hasOutput = true; // false: a Play of a playable file answers SoundNoOutput
    bool prepared = false;
    int prepares = 0; // loads, by prepare() or by a Play that found nothing loaded
    int releases = 0; // releases that gave something back
};

// Fixed settings for tests; `format` may be changed between calls.
class FakeRegional final : public IRegionalSettings {
public:
    explicit FakeRegional(RegionalFormat f) : format(std::move(f)) { }
    RegionalFormat current() const override { return format; }

    // United States: M/d/yyyy, "/", 12-hour "h:mm:ss AP", English month names.
    static RegionalFormat us();
    // United Kingdom: dd/MM/yyyy, "/", 24-hour "HH:mm:ss", English month names.
    static RegionalFormat uk();
    // Germany: dd.MM.yyyy, ".", 24-hour "HH:mm:ss", German month names.
    static RegionalFormat german();
    // A year-first order: yyyy-MM-dd, "-", 24-hour, English month names.
    static RegionalFormat yearFirst();

    RegionalFormat format;
};

// Fixed facts for tests; a query whose optional is empty fails.
class FakeSystemInfo final : public ISystemInfo {
public:
    bool osVersion(OsVersion &out) const override { return take(os, out); }
    bool memoryStatus(MemoryStatus &out) const override { return take(memory, out); }
    std::uint32_t processorType() const override { return processor; }
    bool computerName(QString &out) const override { return take(computer, out); }
    bool userName(QString &out) const override { return take(user, out); }
    void raiseSettingChanged() { emit settingChanged(); }

    std::optional<OsVersion> os;
    std::optional<MemoryStatus> memory;
    std::uint32_t processor = cpuUnknown;
    std::optional<QString> computer;
    std::optional<QString> user;

private:
    template <class T>
    static bool take(const std::optional<T> &from, T &out)
    {
        if (!from)
            return false;
        out = *from;
        return true;
    }
};

} // namespace platform
