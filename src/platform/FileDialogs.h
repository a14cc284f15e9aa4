#pragma once
// The standard Open and Save As file dialogs. The caller describes the dialog in
// a request; the answer says whether a file was chosen, which one, and whether
// the "open as read-only" box was ticked. QtFileDialogs shows a QFileDialog;
// FakeFileDialogs answers from a queue for tests.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

namespace platform {

struct FileDialogRequest {
    bool save = false; // Save As dialog, otherwise Open
    QWidget *owner = nullptr;
    QString title; // empty: the dialog's own title
    // Filters as (description, patterns) pairs; patterns separated by ";".
    std::vector<std::pair<QString, QString>> filters;
    int selectedFilter = 0; // index into filters
    QString initialFolder;
    QString initialFileName;
    QString defaultExtension;     // without the dot; empty for none
    bool fileMustExist = false;   // Open only: the name must be an existing file
    bool showReadOnlyBox = false; // Open only: offer "Open as read-only"
    bool readOnlyTicked = false;  // the box's initial state
};

struct FileDialogAnswer {
    bool chosen = false;
    QString path; // full path of the chosen file
    bool readOnlyTicked = false;
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    virtual FileDialogAnswer run(const FileDialogRequest &request) = 0;
};

} // namespace platform
