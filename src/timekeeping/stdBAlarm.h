#pragma once
// Chimes: the four standard chime files, starting and stopping a chime through
// the sound device (platform::services().sound), sounding a due event with its
// pop-up, the start-up check of the standard files, and an editor row's chime.

#include "TimekeepingState.h"
#include "TimekeepingWindow.h"

#include <QString>
#include <array>

// The standard chime files, in option-button order.
inline const std::array<QString, 4> kStandardChimes = {
    QStringLiteral("AlmPicol.mid"), QStringLiteral("AlmSawXX.Mid"),
    QStringLiteral("AlmBassX.Mid"), QStringLiteral("AlmPiano.Mid"),
};

// Full path of standard chime 0..3 in the program's folder.
QString fStandardChimePath(int index);

// Stops the chime last started (gsCurrentChime).
void StopCurrentChime();
// Starts a chime: stops the current one, remembers the new short path, plays it.
// False when the sound device cannot play that kind of sound at all (its
// library is missing); a silent output or an unreadable file still count as
// started, as before.
bool StartChime(const QString &shortPath);

// Plays the chime (five beeps 100 ms apart when it is missing or cannot be
// played for want of the sound library), then, with the
// main window hidden and pop-ups on, shows gsAlarmMessage and returns when the
// box is closed.
void SoundAlarm(ITimekeepingWindow &window, const QString &strSoundQualPath);

// Start-up check of the four standard chime files; one message when any is
// missing.
void InitChimes();

// Sets the chime of an editor row from its option buttons; "Custom" asks for a
// file.
void EstablishChime(IChimeEditorWindow &window, int index);

inline const QString kChimesMissingMessage = QStringLiteral(
    "One or more standard chime files not found.Chimes based on these files will not sound.\r\n\r\n"
    "This condition can be corrected by using a custom chime\r\n"
    "or by placing ALMPICOL.MID, ALMBASSX.MID, ALMSAWXX.MID,\r\n"
    "or ALMPIANO.MID in the installation folder.");
