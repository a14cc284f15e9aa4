#pragma once
// What one run of the program holds in one place: made in main() (by test
// fixtures in tests) and handed to the main window, which hands it on to the
// windows it opens.

#include <QPointer>
#include <QWidget>

class Session {
public:
    // ---- The window registry ----
    bool gbLoading = false;         // the main window's start-up is running
    QPointer<QWidget> goMainForm;   // the main window, once it is loaded
    QPointer<QWidget> goActiveForm; // the window last activated
    QPointer<QWidget> goCallerForm; // the window that asked for another
    QPointer<QWidget> goFormToShow; // the window the deferred modal show is to show

    // Whether the window last activated is the main window.
    bool activeFormIsMain() const { return goActiveForm && goActiveForm == goMainForm; }
};
