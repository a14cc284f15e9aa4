/*
 * Plays an event's chime through the sound service, falling back first to a standard WAV file and
 * then to five beeps. StartChime and StopCurrentChime share tk.gsCurrentChime, the one device name
 * that a later Stop addresses. SoundAlarm tries the event's file, then the fallback, then the
 * beeps, in that order. It states why the chime failed once per chime and reason, then shows the
 * pop-up. Calls that may fail run inside Step, which reports a failure and lets the next step go
 * on.
 */
#include "stdBAlarm.h"

#include "Scheduler.h"

#include "common/Guard.h"
#include "common/stdBFileCDLG.h"
#include "common/stdBGenlCommon.h"
#include "platform/AppPaths.h"
#include "platform/Desktop.h"
#include "platform/Services.h"
#include "platform/Sound.h"

#include <QFileInfo>

namespace {

int sendSound(const QString &command)
{
    // A failed command simply has no effect (no device, file gone, no sound
    // output); only a Play's answer is looked at, by StartChime.
    return platform::services().sound->sendCommand(command);
}

} // namespace

QString fStandardChimePath(int index)
{
    // Any index outside 0..3 gives an empty path, for which fFileExists is false, so callers treat
    // it as a missing file.
    if (index < 0 || index >= int(kStandardChimes.size()))
        return QString();
    return platform::programFilePath(kStandardChimes[size_t(index)]);
}

QString fFallbackChimePath()
{
    return platform::programFilePath(kFallbackChimeName);
}

void StopCurrentChime(const TimekeepingState &tk)
{
    // gsCurrentChime is left as it is, so after a Stop it still names the chime last started.
    Step("stdBAlarm.StopCurrentChime",
         [&tk] { sendSound(QStringLiteral("Stop ") + tk.gsCurrentChime); });
}

int StartChime(TimekeepingState &tk, const QString &shortPath)
{
    int played = platform::SoundOk;
    Step("stdBAlarm.StartChime", [&] {
        QString &current = tk.gsCurrentChime;
        // The remembered chime is stopped before the new name replaces it; in the other order the
        // old name would be lost while that chime still sounds.
        sendSound(QStringLiteral("Stop ") + current);
        current = shortPath;
        played = sendSound(QStringLiteral("Play ") + shortPath);
    });
    return played;
}

QString fChimeFailureReason(int soundResult)
{
    switch (soundResult) {
    case platform::SoundOk:
        return QString();
    case platform::SoundNoSuchFile:
        return QStringLiteral("the file was not found");
    case platform::SoundBadFile:
        return QStringLiteral("the file is damaged or not a MIDI or WAV file");
    case platform::SoundNoSoundfont:
        return QStringLiteral("no soundfont for MIDI files is installed");
    case platform::SoundNoLibrary:
        return QStringLiteral("the sound library for it is missing");
    case platform::SoundNoOutput:
        return QStringLiteral("there is no audio output");
    default:
        return QStringLiteral("the sound device refused it");
    }
}

namespace {

void beepFiveTimes()
{
    for (int i = 0; i < 5; ++i) {
        platform::services().desktop->beep();
        // WaitTicks keeps timers running while it waits, so the five beeps take at least 500 ms
        // without holding other timers back.
        WaitTicks(100);
    }
}

// The chosen chime could not be played: says why on the message line, once a
// run for each chime and reason.
void sayWhyNotPlayed(ITimekeepingWindow &window, TimekeepingState &tk, const QString &messageLine,
                     const QString &chime, const QString &why, bool fallbackPlayed)
{
    // Path and reason together make the key: the same file failing for a second reason is said
    // again, the same pair never twice in a run.
    const QString key = chime + QLatin1Char('\n') + why;
    if (!tk.chimeFailuresSaid.insert(key).second)
        return;
    const QString name = QFileInfo(chime).fileName();
    const QString note = QStringLiteral("%1 could not be played (%2); %3")
                             .arg(name, why,
                                  fallbackPlayed ? QStringLiteral("the standard chime sounded instead.")
                                                 : QStringLiteral("the clock beeped instead."));
    // The note follows the caller's text after "  -  ", so the event's own line stays in front;
    // with no caller text the note stands alone.
    window.setMessageCaption(messageLine.isEmpty() ? note
                                                   : messageLine + QStringLiteral("  -  ") + note);
}

} // namespace

void SoundAlarm(ITimekeepingWindow &window, TimekeepingState &tk, const QString &strSoundQualPath,
                const QString &messageLine)
{
    constexpr const char *where = "stdFAlarm.SoundAlarm";
    QString s;
    // fGetShortPath gives an empty string for a file that does not exist, so the test below covers
    // both an empty choice and a vanished file.
    Step(where, [&] { s = fGetShortPath(strSoundQualPath); });
    if (!fFileExists(s)) {
        // No chime, or its file is gone: the beeps stand for it.
        beepFiveTimes();
        // An empty path means no chime was chosen: the beeps sound but no reason is given.
        if (!strSoundQualPath.isEmpty())
            sayWhyNotPlayed(window, tk, messageLine, strSoundQualPath,
                            fChimeFailureReason(platform::SoundNoSuchFile), false);
    } else if (const int played = StartChime(tk, s); played != platform::SoundOk) {
        QString why = fChimeFailureReason(played);
        bool fallbackPlayed = false;
        // Without an audio output no chime can be heard; otherwise the fallback
        // chime needs nothing the chosen one may have lacked but libsndfile.
        if (played != platform::SoundNoOutput) {
            QString fallback;
            Step(where, [&] { fallback = fGetShortPath(fFallbackChimePath()); });
            // A missing fallback, or an event whose chime is the fallback itself, skips the second
            // try and ends in beeps.
            if (fFileExists(fallback) && fallback != s) {
                const int second = StartChime(tk, fallback);
                fallbackPlayed = second == platform::SoundOk;
                // E.g. the reason becomes "the file is damaged or not a MIDI or WAV file, and
                // there is no audio output".
                if (second == platform::SoundNoOutput)
                    why += QStringLiteral(", and there is no audio output");
            }
        }
        if (!fallbackPlayed)
            beepFiveTimes();
        sayWhyNotPlayed(window, tk, messageLine, strSoundQualPath, why, fallbackPlayed);
    }
    // The box comes after the chime has started, so the chime sounds while the box waits; with the
    // main window visible no box is shown.
    if (!window.isMainWindowVisible() && tk.gbPopUpMessages)
        fMsgBoxSafe(tk.gsAlarmMessage, platform::MsgBoxStyle::OkOnly, QStringLiteral("NoTitle"));
}

void InitChimes()
{
    bool allThere = true;
    Step("stdBAlarm.InitChimes", [&] {
        for (int i = 0; i < int(kStandardChimes.size()); ++i)
            allThere = fFileExists(fStandardChimePath(i)) && allThere;
    });
    if (!allThere)
        fMsgBoxSafe(kChimesMissingMessage, platform::MsgBoxStyle::Information,
                    QStringLiteral("NoTitle"));
}

void EstablishChime(IChimeEditorWindow &window, int index)
{
    constexpr const char *where = "stdBAlarm.EstablishChime";
    QString c;
    Step(where, [&] {
        // When several options are set the last of them wins; when none is, c stays empty.
        for (int i = 0; i < 4; ++i)
            if (window.chimeOptionValue(i))
                c = fStandardChimePath(i);
    });
    bool custom = false;
    Step(where, [&] { custom = window.chimeOptionValue(4); });
    if (custom) {
        Step(where, [&] {
            QString fileName;
            std::int32_t flags = cdlFileMustExist | cdlHideReadOnly; // 4100
            const QString filter = QStringLiteral("Sound Files (*.mid, *.wav)") + QChar(0)
                + QStringLiteral("*.mid;*.wav") + QChar(0) + QChar(0);
            // A cancelled dialog leaves c as the loop set it; only a chosen file replaces it.
            if (fGetOpenFileName(fileName, nullptr, &flags, window.dialogOwner(), filter, 0, QString(),
                                 QStringLiteral("Select a .MID or .WAV file...")))
                c = fileName;
        });
    }
    Step(where, [&] { window.setChimeText(index, c); });
}
