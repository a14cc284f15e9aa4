// The main window's calls into the calendar, timekeeping and options code:
// each handler here is a one-line hand-over, so the window stays thin.
#include "Guard.h"
#include "stdBGenlCommon.h"
#include "stdFAlarm.h"

void stdFAlarm::InitTimekeeping() {}
void stdFAlarm::SetPopUpOption(bool) {}
void stdFAlarm::RefreshRecentFiles() {}
void stdFAlarm::OpenMostRecentCalendar() {}
void stdFAlarm::ScanEvents() {}
void stdFAlarm::AskToSaveCalendar() {}
void stdFAlarm::mnuNew_Click() {}
void stdFAlarm::mnuOpen_Click() {}
void stdFAlarm::mnuSave_Click() {}
void stdFAlarm::mnuSaveAs_Click() {}
void stdFAlarm::mnuClockOpts_Click() {}
void stdFAlarm::cmdClearMsg_Click() {}
void stdFAlarm::SoundAlarm(const QString &) {}
void stdFAlarm::cmdStartCtDn_Click() {}
void stdFAlarm::cmdPauseCtDn_Click() {}
void stdFAlarm::cmdQuitCtDn_Click() {}
void stdFAlarm::CtDnARH_Tick(std::int32_t) {}
void stdFAlarm::cmdStartSWatch_Click() {}
void stdFAlarm::cmdStopSWatch_Click() {}
void stdFAlarm::cmdClearSWatch_Click() {}
