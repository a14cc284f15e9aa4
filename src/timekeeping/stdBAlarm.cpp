#include "stdBAlarm.h"

#include "Scheduler.h"

#include "common/Guard.h"
#include "common/stdBFileCDLG.h"
#include "common/stdBGenlCommon.h"
#include "platform/Desktop.h"
#include "platform/Services.h"
#include "platform/Sound.h"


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
    if (index < 0 || index >= int(kStandardChimes.size()))
        return QString();
    return gsAppPath + gsPathSep + kStandardChimes[size_t(index)];
}

void StopCurrentChime()
{
    Step("stdBAlarm.StopCurrentChime", [] { sendSound(QStringLiteral("Stop ") + timekeeping().gsCurrentChime); });
}

bool StartChime(const QString &shortPath)
{
    int played = platform::SoundOk;
    Step("stdBAlarm.StartChime", [&] {
        QString &current = timekeeping().gsCurrentChime;
        sendSound(QStringLiteral("Stop ") + current);
        current = shortPath;
        played = sendSound(QStringLiteral("Play ") + shortPath);
    });
    return played != platform::SoundNoLibrary;
}

void SoundAlarm(ITimekeepingWindow &window, const QString &strSoundQualPath)
{
    constexpr const char *where = "stdFAlarm.SoundAlarm";
    QString s;
    Step(where, [&] { s = fGetShortPath(strSoundQualPath); });
    if (!fFileExists(s) || !StartChime(s)) {
        for (int i = 0; i < 5; ++i) {
            platform::services().desktop->beep();
            WaitTicks(100);
        }
    }
    if (!window.isMainWindowVisible() && timekeeping().gbPopUpMessages)
        fMsgBoxSafe(timekeeping().gsAlarmMessage, platform::MsgBoxStyle::OkOnly, QStringLiteral("NoTitle"));
}

void InitChimes()
{
    bool allThere = true;
    Step("stdBAlarm.InitChimes", [&] {
        for (int i = 0; i < int(kStandardChimes.size()); ++i)
            allThere = fFileExists(fStandardChimePath(i)) && allThere;
    });
    if (!allThere)
        fMsgBoxSafe(kChimesMissingMessage, platform::MsgBoxStyle::Information, QStringLiteral("NoTitle"));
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
