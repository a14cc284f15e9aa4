#pragma once
// The Open and Save As file dialogs with the classic calling convention: a
// filter text whose parts are separated by "|" or NUL ("Text (*.txt)|*.txt"),
// a 1-based filter index, option bits, and the chosen path, file title and bits
// handed back through the arguments.

#include <QString>
#include <cstdint>

class QWidget;

// Option bits that are passed on (others are dropped).
enum FileDialogFlags : std::int32_t {
    cdlReadOnly = 1,         // in: read-only box ticked; out: the user ticked it
    cdlHideReadOnly = 4,     // no read-only box
    cdlFileMustExist = 4096, // Open: only existing files can be chosen
    cdlPassMask = 0x1FF1F,
};

inline const QString kAllFilesFilter = QStringLiteral("All (*.*)| *.*");

// True when the user chose a file: fileName = its full path, fileTitle = its name
// without the folder, flags = the option bits as the dialog left them. False when
// the dialog was cancelled or failed: fileName and fileTitle empty, flags 0.
// fileName and fileTitle give the initial name and title on the way in.
bool fGetOpenFileName(QString &fileName, QString *fileTitle = nullptr, std::int32_t *flags = nullptr,
                      QWidget *owner = nullptr, const QString &filter = kAllFilesFilter,
                      std::int32_t filterIndex = 1, const QString &initialFolder = QString(),
                      const QString &dialogTitle = QString(),
                      const QString &defaultExtension = QString());
bool fGetSaveFileName(QString &fileName, QString *fileTitle = nullptr, std::int32_t *flags = nullptr,
                      QWidget *owner = nullptr, const QString &filter = kAllFilesFilter,
                      std::int32_t filterIndex = 1, const QString &initialFolder = QString(),
                      const QString &dialogTitle = QString(),
                      const QString &defaultExtension = QString());

// Removes every NUL character from text (text is changed too) and returns it.
QString fStripNulls(QString &text);
