#pragma once
// The pictures of the toolbar and instrument buttons and the program icon,
// painted in code so they stay crisp at any size. Each icon carries its own
// greyed picture for the disabled state.

#include <QIcon>

namespace pictures {

enum class Button {
    SetupAlarms,    // a bell
    SetupAppts,     // a calendar page
    SetupCountdown, // an hourglass
    ClearMessage,   // an eraser
    Start,          // a play triangle
    Pause,          // two bars
    Clear,          // a square with a cross
};

QIcon buttonIcon(Button b, int sizePx);
QIcon programIcon();

} // namespace pictures
