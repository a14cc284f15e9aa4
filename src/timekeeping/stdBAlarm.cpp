#include "stdBAlarm.h"

#include "Scheduler.h"

#include "common/Guard.h"
#include "common/stdBFileCDLG.h"
#include "common/stdBGenlCommon.h"
#include "platform/Desktop.h"
#include "platform/Services.h"
#include "platform/Sound.h"

QString gsCurrentChime;

namespace {

void sendSound(const QString &command)
{
    // The device's answer is not looked at: a failed command simply has no
    // effect (no device, file gone, no sound output).
    if (auto *dev = platform::services().sound)
        dev->sendCommand(command);
}

} // namespace

QString fStandardChimePath(int index)
{
    if (index < 0 || index >= int(kStandardChimes.size()))
        return QString();
    return gsAppPath + gsPathSep + kStandardChimes[size_t(index)];
}

void StopCurrentChime()
{
    Step("stdBAlarm.StopCurrentChime", [] { sendSound(QStringLiteral("Stop ") + gsCurrentChime); });
}

void StartChime(const QString &shortPath)
{
    Step("stdBAlarm.StartChime", [] { sendSound(QStringLiteral("Stop ") + gsCurrentChime); });
    Step("stdBAlarm.StartChime", [&] { gsCurrentChime = shortPath; });
    Step("stdBAlarm.StartChime", [&] { sendSound(QStringLiteral("Play ") + shortPath); });
}

void SoundAlarm(ITimekeepingWindow &window, const QString &strSoundQualPath)
{
    constexpr const char *where = "stdFAlarm.SoundAlarm";
    QString s;
    Step(where, [&] { s = fGetShortPath(strSoundQualPath); });
    if (fFileExists(s)) {
        StartChime(s);
    } else {
        for (int i = 0; i < 5; ++i) {
            Step(where, [] {
                if (auto *d = platform::services().desktop)
                    d->beep();
            });
            WaitTicks(100);
        }
    }
    bool popUp = false;
    Step(where, [&] { popUp = !window.isMainWindowVisible() && gbPopUpMessages; });
    if (popUp)
        fMsgBoxSafe(gsAlarmMessage, 0, QStringLiteral("NoTitle"));
}

void InitChimes()
{
    bool allThere = true;
    Step("stdBAlarm.InitChimes", [&] {
        for (int i = 0; i < int(kStandardChimes.size()); ++i)
            allThere = fFileExists(fStandardChimePath(i)) && allThere;
    });
    if (!allThere)
        fMsgBoxSafe(kChimesMissingMessage, 64, QStringLiteral("NoTitle"));
}

void EstablishChime(IChimeEditorWindow &window, int index)
{
    constexpr const char *where = "stdBAlarm.EstablishChime";
    QString c;
    Step(where, [&] {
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
            if (fGetOpenFileName(fileName, nullptr, &flags, window.dialogOwner(), filter, 0, QString(),
                                 QStringLiteral("Select a .MID or .WAV file...")))
                c = fileName;
        });
    }
    Step(where, [&] { window.setChimeText(index, c); });
}
