#pragma once
// What the running clock does when the program is started again: its window
// comes back (out of the notification area, restored and raised) instead of a
// second clock.

// Brings the main window back; a modal window or box of ours that is open is
// raised instead, since it must be answered first.
void BringMainWindowBack();
