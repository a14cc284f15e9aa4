/*
 * Runs the Open and Save As dialogs through the platform's file-dialog service and converts
 * between the classic calling convention and that service's request and answer. Both public
 * functions call runFileDialog and differ only in the save flag and the location name handed to
 * Step. parseFilter turns the filter text into description and pattern pairs. fStripNulls cleans
 * the incoming name and the chosen path. The caller's fileName, fileTitle and flags are written
 * only after the dialog step, either with the choice or cleared.
 */
#include "stdBFileCDLG.h"

#include "Guard.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"

#include <QFileInfo>

namespace {

// "Desc|pattern|Desc2|pattern2" (or the same with NULs) -> pairs; an empty
// description ends the list, as the double NUL at the end of the classic form does.
std::vector<std::pair<QString, QString>> parseFilter(const QString &filter)
{
    QString text = filter;
    text.replace(QLatin1Char('|'), QChar(0));
    // Two NULs are added so the split always ends in empty parts: "Text (*.txt)|*.txt" gives "Text
    // (*.txt)", "*.txt", "", "", and the loop stops at the third part.
    text += QChar(0);
    text += QChar(0);
    const QStringList parts = text.split(QChar(0));
    std::vector<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty())
            break;
        // Patterns are trimmed, so the " *.*" of kAllFilesFilter becomes "*.*". A last description
        // with no pattern gets an empty pattern.
        pairs.emplace_back(parts.at(i), parts.at(i + 1).trimmed());
    }
    return pairs;
}

bool runFileDialog(const char *location, bool save, QString &fileName, QString *fileTitle,
                   std::int32_t *flags, QWidget *owner, const QString &filter, std::int32_t filterIndex,
                   const QString &initialFolder, const QString &dialogTitle,
                   const QString &defaultExtension)
{
    bool chosen = false;
    QString path;
    std::int32_t outFlags = 0;
    Step(location, [&] {
        auto *dialogs = platform::services().fileDialogs;
        // A null flags pointer counts as no bits, and only bits inside cdlPassMask reach the
        // request or come back out.
        const std::int32_t inFlags = (flags ? *flags : 0) & cdlPassMask;
        platform::FileDialogRequest request;
        request.save = save;
        request.owner = owner;
        request.title = dialogTitle;
        request.filters = parseFilter(filter);
        // Index 0 and 1 both mean the first filter.
        request.selectedFilter = filterIndex > 1 ? filterIndex - 1 : 0;
        // An index past the list falls back to the first filter: index 5 with two filters gives 4,
        // which is reset to 0.
        if (request.selectedFilter >= int(request.filters.size()))
            request.selectedFilter = 0;
        request.initialFolder = initialFolder;
        // A copy is stripped because fStripNulls changes its argument; the caller's fileName is
        // only written after the dialog ends.
        QString initialName = fileName;
        request.initialFileName = fStripNulls(initialName);
        request.defaultExtension = defaultExtension;
        request.fileMustExist = (inFlags & cdlFileMustExist) != 0;
        request.showReadOnlyBox = !save && (inFlags & cdlHideReadOnly) == 0;
        request.readOnlyTicked = (inFlags & cdlReadOnly) != 0;

        const platform::FileDialogAnswer answer = dialogs->run(request);
        // An empty path counts as a cancel. chosen is set only past this point, so any early end
        // of the step takes the cleared-output path below.
        if (!answer.chosen || answer.path.isEmpty())
            return;
        chosen = true;
        path = answer.path;
        // The returned bits start as the passed ones; the read-only bit follows the user's tick
        // only when the box was shown, otherwise it stays as passed.
        outFlags = inFlags;
        if (request.showReadOnlyBox)
            outFlags = answer.readOnlyTicked ? (outFlags | cdlReadOnly) : (outFlags & ~cdlReadOnly);
    });
    if (!chosen) {
        fileName.clear();
        if (fileTitle)
            fileTitle->clear();
        if (flags)
            *flags = 0;
        return false;
    }
    fileName = fStripNulls(path);
    if (fileTitle)
        *fileTitle = QFileInfo(fileName).fileName();
    if (flags)
        *flags = outFlags;
    return true;
}

} // namespace

bool fGetOpenFileName(QString &fileName, QString *fileTitle, std::int32_t *flags, QWidget *owner,
                      const QString &filter, std::int32_t filterIndex, const QString &initialFolder,
                      const QString &dialogTitle, const QString &defaultExtension)
{
    return runFileDialog("stdBFileCDLG.fGetOpenFileName", false, fileName, fileTitle, flags, owner,
                         filter, filterIndex, initialFolder, dialogTitle, defaultExtension);
}

bool fGetSaveFileName(QString &fileName, QString *fileTitle, std::int32_t *flags, QWidget *owner,
                      const QString &filter, std::int32_t filterIndex, const QString &initialFolder,
                      const QString &dialogTitle, const QString &defaultExtension)
{
    return runFileDialog("stdBFileCDLG.fGetSaveFileName", true, fileName, fileTitle, flags, owner,
                         filter, filterIndex, initialFolder, dialogTitle, defaultExtension);
}

QString fStripNulls(QString &text)
{
    text.remove(QChar(0));
    return text;
}
