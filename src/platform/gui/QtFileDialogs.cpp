/*
 * Builds one QFileDialog from a request, turning its filter pairs into toolkit name filters and
 * adding a read-only box when asked. It reports the first chosen path and the box's state.
 */
#include "QtFileDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QPointer>

namespace platform {

FileDialogAnswer QtFileDialogs::run(const FileDialogRequest &request)
{
    FileDialogAnswer answer;
    QFileDialog dialog(request.owner);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A Save As dialog must accept new names, so "must exist" applies to Open only.
    dialog.setFileMode(!request.save && request.fileMustExist ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);

    QStringList filters;
    for (const auto &[description, patterns] : request.filters) {
        QString qtPatterns = patterns;
        // Patterns come separated by semicolons and the toolkit wants spaces, so "Text" with
        // "*.txt;*.log" becomes "Text (*.txt *.log)".
        qtPatterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QStringLiteral(" (") + qtPatterns.trimmed() + QLatin1Char(')');
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A selected index that is negative or too large falls back to the first filter.
        const int index = request.selectedFilter >= 0 && request.selectedFilter < filters.size()
            ? request.selectedFilter
            : 0;
        dialog.selectNameFilter(filters.at(index));
    }
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(request.initialFolder);
    if (!request.initialFileName.isEmpty())
        dialog.selectFile(request.initialFileName);
    if (!request.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(request.defaultExtension);

    // The read-only box needs the dialog's own widgets: the system dialogs have no such box.
    QPointer<QCheckBox> readOnly;
    if (!request.save && request.showReadOnlyBox) {
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // If the layout is not a grid, no box is added and readOnlyTicked comes back false.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            readOnly = new QCheckBox(QObject::tr("Open as &read-only"), &dialog);
            readOnly->setChecked(request.readOnlyTicked);
            // The box goes on a new row below the existing ones, spanning every column.
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

    // Cancelling, or accepting with no file, returns the answer untouched.
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return answer;
    answer.chosen = true;
    answer.path = files.first();
    // Without a box the answer is never read-only, whatever readOnlyTicked asked for.
    answer.readOnlyTicked = readOnly ? readOnly->isChecked() : false;
    return answer;
}

} // namespace platform
