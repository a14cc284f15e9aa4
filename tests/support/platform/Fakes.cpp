/*
 * Implements the in-memory and recording fakes behind the platform services. Settings live in a
 * map keyed by application, section and key. The file dialog, colour dialog and message box log
 * each request and answer from queues a test fills. The file service counts calls and injects read
 * failures before passing on to the real file helpers. The sound device parses commands and
 * decides each result from the file's leading bytes and the test's settings. The regional formats
 * build on one another from the US form.
 */
#include "Fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString MemorySettingsStore::getSetting(const QString &appName, const QString &section,
                                        const QString &key, const QString &defaultValue) const
{
    auto it = mValues.find({appName, section, key});
    // A missing key gives the default; reading stores nothing.
    return it == mValues.end() ? defaultValue : it->second;
}

void MemorySettingsStore::saveSetting(const QString &appName, const QString &section, const QString &key,
                                      const QString &value)
{
    // Writes are counted even when they fail, so a test sees the attempt. A failed write leaves
    // the stored value unchanged.
    ++writes;
    if (failWrites) {
        writeFailed(QStringLiteral("the settings store is read-only"));
        return;
    }
    mValues[{appName, section, key}] = value;
}

bool MemorySettingsStore::contains(const QString &appName, const QString &section,
                                   const QString &key) const
{
    return mValues.count({appName, section, key}) != 0;
}

FileDialogAnswer FakeFileDialogs::run(const FileDialogRequest &request)
{
    requests.push_back(request);
    // Queued answers are used first, one per dialog; defaultAnswer serves every dialog after the
    // queue is empty.
    FileDialogAnswer typed = defaultAnswer;
    if (!answers.empty()) {
        typed = answers.front();
        answers.pop_front();
    }
    // Not chosen or nothing typed counts as a cancel.
    if (!typed.chosen || typed.path.isEmpty())
        return cancel();
    // A relative name resolves against the starting folder, or the current folder when none is
    // given. E.g. "notes" in /tmp/a with default extension txt becomes /tmp/a/notes.txt.
    const QDir folder(request.initialFolder.isEmpty() ? QDir::currentPath() : request.initialFolder);
    QString path = QDir::cleanPath(folder.absoluteFilePath(typed.path));
    const QFileInfo named(path);
    // The extension is added only to names without a dot, so "notes.v2" stays as typed.
    if (!request.defaultExtension.isEmpty() && !named.isDir()
        && !named.fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + request.defaultExtension;
    const QFileInfo file(path);
    // A folder named opens that folder in the dialog; it is never the answer.
    if (file.isDir())
        return cancel();
    // An open dialog can require an existing file; a save over an existing file needs
    // replaceExisting.
    if (!request.save && request.fileMustExist && !file.exists())
        return cancel();
    if (request.save && file.exists() && !replaceExisting)
        return cancel();
    // The read-only tick counts only for open dialogs that show the box.
    return FileDialogAnswer{true, path,
                            !request.save && request.showReadOnlyBox && typed.readOnlyTicked};
}

std::optional<std::int32_t> FakeColorDialog::chooseColor(QWidget *owner, std::int32_t initial,
                                                         CustomColors &custom)
{
    // Records the custom colours as they came in, before the changes below.
    opened.push_back({owner, initial, custom});
    // Entries whose index lies outside the array are ignored.
    for (const auto &[i, c] : defineCustom)
        if (i >= 0 && i < int(custom.size()))
            custom[size_t(i)] = c;
    // Custom colours and the answer are masked to 24 bits, so high bits a test set never come
    // back.
    for (std::int32_t &c : custom)
        c &= 0xFFFFFF;
    // An empty queue cancels, and so does a queued empty answer.
    if (answers.empty())
        return std::nullopt;
    auto a = answers.front();
    answers.erase(answers.begin());
    if (a)
        *a &= 0xFFFFFF;
    return a;
}

int RecordingMessageBoxPresenter::show(const QString &prompt, int style, const QString &title)
{
    // Recorded before onShow, so onShow sees this entry; its captions stay empty until showChoice
    // fills them.
    shown.push_back({prompt, style, title, {}});
    if (onShow)
        onShow(shown.back());
    // Queued answers come first. Then queued presses map by index through fAnswersOf(style), e.g.
    // press 1 with codes {6,7} returns 7, and an out-of-range index counts as dismissed. Then
    // defaultAnswer, else dismissed.
    if (!answers.empty()) {
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    if (!presses.empty()) {
        const int press = presses.front();
        presses.erase(presses.begin());
        const std::vector<int> codes = fAnswersOf(style);
        if (press >= 0 && size_t(press) < codes.size())
            return codes[size_t(press)];
        return fDismissedAnswer(style);
    }
    return defaultAnswer ? *defaultAnswer : fDismissedAnswer(style);
}

int RecordingMessageBoxPresenter::showChoice(const QString &prompt, int style, const QString &title,
                                             const QStringList &captions)
{
    const int answer = show(prompt, style, title);
    // Set after show returns, so an onShow handler does not yet see the captions.
    shown.back().captions = captions;
    return answer;
}

FileError FakeFileService::read(const QString &path, qint64 maxBytes, QByteArray &out)
{
    ++reads;
    // A path listed as failing clears out and returns its set error; the read is still counted.
    if (const auto it = failReads.find(path); it != failReads.end()) {
        out.clear();
        return it->second;
    }
    return readFileBounded(path, maxBytes, out);
}

FileError FakeFileService::writeStart(const QString &path, const QByteArray &bytes,
                                      QByteArrayView leftoverSignature)
{
    ++writes;
    return writeFileStart(path, bytes, leftoverSignature);
}

int FakeFileService::removeLeftovers(const QString &path, QByteArrayView signature)
{
    // The path goes through finishInterruptedSave first; the count of leftovers removed after that
    // is returned.
    finishInterruptedSave(path);
    return removeSaveLeftovers(path, signature);
}

bool FakeFileService::changeFromOutside(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    // fileChanged goes out only for the watched path.
    if (path == watched)
        emit fileChanged(path);
    return true;
}

namespace {
// What the start of a file says it is: a MIDI file, a sound file the sound-file
// library reads (WAV, AIFF, FLAC, Ogg, AU), or neither.
enum class SoundFileKind {
    Midi,
    Sampled,
    Other
};
SoundFileKind soundFileKind(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return SoundFileKind::Other;
    // RIFF and FORM need all 12 bytes, because the form type sits in bytes 8 to 11.
    const QByteArray head = f.read(12);
    if (head.startsWith("MThd"))
        return SoundFileKind::Midi;
    const bool riff = head.size() == 12 && head.startsWith("RIFF") && head.mid(8) == "WAVE";
    const bool aiff = head.size() == 12 && head.startsWith("FORM")
        && (head.mid(8) == "AIFF" || head.mid(8) == "AIFC");
    if (riff || aiff || head.startsWith("fLaC") || head.startsWith("OggS") || head.startsWith(".snd"))
        return SoundFileKind::Sampled;
    return SoundFileKind::Other;
}
} // namespace

int RecordingSoundDevice::sendCommand(const QString &command)
{
    commands.push_back(command);
    const SoundCommand c = ParseSoundCommand(command);
    switch (c.verb) {
    case SoundCommand::Invalid:
        return SoundBadCommand;
    case SoundCommand::Open:
        return QFileInfo(c.device).isFile() ? SoundOk : SoundNoSuchFile;
    case SoundCommand::Play: {
        playing.clear(); // a Play replaces what sounded, also when it fails
        if (!QFileInfo(c.device).isFile())
            return SoundNoSuchFile;
        const SoundFileKind kind = soundFileKind(c.device);
        if (kind == SoundFileKind::Midi)
            prepare(); // the synthesiser loads on the way
        // A failing playAnswer wins. Otherwise a per-file answer applies, else a file of no known
        // kind gets SoundBadFile. E.g. a text file with a SoundOk file answer plays. Missing
        // output then turns success into SoundNoOutput.
        int answer = playAnswer;
        if (const auto it = fileAnswers.find(c.device); answer == SoundOk && it != fileAnswers.end())
            answer = it->second;
        else if (answer == SoundOk && kind == SoundFileKind::Other)
            answer = SoundBadFile;
        if (answer == SoundOk && !hasOutput)
            answer = SoundNoOutput;
        if (answer == SoundOk)
            playing = c.device;
        return answer;
    }
    case SoundCommand::Stop:
    case SoundCommand::Close:
        // Stop and Close need the same device the last successful Play recorded.
        if (playing.isEmpty() || playing != c.device)
            return SoundNotOpen;
        playing.clear();
        return SoundOk;
    }
    // Reached only for a verb the switch does not handle.
    return SoundBadCommand;
}

void RecordingSoundDevice::prepare()
{
    // Repeated prepares count once.
    if (prepared)
        return;
    prepared = true;
    ++prepares;
}

void RecordingSoundDevice::release()
{
    // Nothing is released while unprepared or while a sound is playing.
    if (!prepared || isSounding())
        return;
    prepared = false;
    ++releases;
}

RegionalFormat FakeRegional::us()
{
    RegionalFormat f;
    f.order = DateOrder::MDY;
    f.shortDatePattern = QStringLiteral("M/d/yyyy");
    f.dateSeparator = QStringLiteral("/");
    f.timeSeparator = QStringLiteral(":");
    f.longTimePattern = QStringLiteral("h:mm:ss AP");
    f.hour12 = true;
    f.amDesignator = QStringLiteral("AM");
    f.pmDesignator = QStringLiteral("PM");
    f.monthNames = englishMonthNames();
    f.monthAbbrevs = threeLetterForms(f.monthNames);
    setMonthWords(f);
    return f;
}

RegionalFormat FakeRegional::uk()
{
    // Keeps the US English month names and the "/" separator; only order and patterns change.
    RegionalFormat f = us();
    f.order = DateOrder::DMY;
    f.shortDatePattern = QStringLiteral("dd/MM/yyyy");
    f.longTimePattern = QStringLiteral("HH:mm:ss");
    f.hour12 = false;
    return f;
}

RegionalFormat FakeRegional::german()
{
    // Keeps the 24-hour times of the UK form.
    RegionalFormat f = uk();
    f.shortDatePattern = QStringLiteral("dd.MM.yyyy");
    f.dateSeparator = QStringLiteral(".");
    f.monthNames
        = {QStringLiteral("Januar"),  QStringLiteral("Februar"),  QString::fromUtf8("M\u00e4rz"),
           QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
           QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
           QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    // Rebuilt from the German names, since the copied abbreviations came from the English list.
    f.monthAbbrevs = threeLetterForms(f.monthNames);
    f.decimalSign = QLatin1Char(',');
    setMonthWords(f);
    return f;
}

RegionalFormat FakeRegional::yearFirst()
{
    // Keeps the UK 24-hour times and English month names.
    RegionalFormat f = uk();
    f.order = DateOrder::YMD;
    f.shortDatePattern = QStringLiteral("yyyy-MM-dd");
    f.dateSeparator = QStringLiteral("-");
    return f;
}

} // namespace platform
