#pragma once
// The alarm editor "Set Alarms": the ten daily alarms of the current calendar,
// each a time, an on/off check box, a chime and a message. Opened modally from
// the main window's "Setup alarms" button; filled from the event table each time
// it is opened; OK stores all ten rows back with SaveEvent.

#include "stdFEventEditor.h"

class stdFSetAlarms : public stdFEventEditor {
    Q_OBJECT
public:
    stdFSetAlarms(EventEditors &owner, QWidget *parent);

    void Form_Activate() override;
    void cmdOK_Click() override;
    void cmdCancel_Click() override;

    QLabel *lblMsg = nullptr; // the "Message" heading

protected:
    void Rearm(int n) override;
};
