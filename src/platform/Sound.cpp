/*
 * Splits the sound command texts into a verb and a device name, and answers them for a machine
 * without sound output: a valid command gives SoundNoOutput, any other SoundBadCommand.
 */
#include "Sound.h"

namespace platform {

SoundCommand ParseSoundCommand(const QString &text)
{
    SoundCommand c;
    const auto blank = text.indexOf(QLatin1Char(' '));
    // No blank, or one at the very start, leaves the command Invalid; "Play x" splits at 4 into
    // "play" and "x".
    if (blank <= 0)
        return c;
    const QString verb = text.left(blank).toLower();
    c.device = text.mid(blank + 1);
    if (c.device.isEmpty())
        return c;
    if (verb == QLatin1String("open"))
        c.verb = SoundCommand::Open;
    else if (verb == QLatin1String("play"))
        c.verb = SoundCommand::Play;
    else if (verb == QLatin1String("stop"))
        c.verb = SoundCommand::Stop;
    else if (verb == QLatin1String("close"))
        c.verb = SoundCommand::Close;
    return c;
}

int SilentSoundDevice::sendCommand(const QString &command)
{
    return ParseSoundCommand(command).verb == SoundCommand::Invalid ? SoundBadCommand : SoundNoOutput;
}

} // namespace platform
