#pragma once
// Records the alerts that reach the toolkit's accessibility layer while it
// lives. A test run has no screen reader and no accessibility bus, so the
// layer is switched on and an update handler stands where the bridge to the
// bus would be: what is recorded is exactly what a reader would be sent.

#include <QAccessible>
#include <algorithm>
#include <vector>

class AlertRecorder {
public:
    AlertRecorder() : mWasActive(QAccessible::isActive())
    {
        sCurrent = this;
        mPrevious = QAccessible::installUpdateHandler(&AlertRecorder::record);
        QAccessible::setActive(true);
    }
    ~AlertRecorder()
    {
        QAccessible::installUpdateHandler(mPrevious);
        QAccessible::setActive(mWasActive);
        sCurrent = nullptr;
    }
    AlertRecorder(const AlertRecorder &) = delete;
    AlertRecorder &operator=(const AlertRecorder &) = delete;

    // How many alerts were announced for `object`.
    long alertsFor(const QObject *object) const
    {
        return std::count(mAlerts.begin(), mAlerts.end(), object);
    }

private:
    static void record(QAccessibleEvent *event)
    {
        if (sCurrent && event->type() == QAccessible::Alert)
            sCurrent->mAlerts.push_back(event->object());
    }

    static inline AlertRecorder *sCurrent = nullptr;
    std::vector<const QObject *> mAlerts;
    QAccessible::UpdateHandler mPrevious = nullptr;
    bool mWasActive = false;
};
