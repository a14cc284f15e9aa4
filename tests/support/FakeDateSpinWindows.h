#pragma once
// For tests of the date spin steps: a stand-in for the windows, with the main
// window active and the Set Date window's spinners a counter, and the state the
// steps share with the Set Date window (its year-message flags start down).

#include "datetime/stdBDateOps.h"

#include <functional>

struct FakeDateSpinWindows : IDateSpinWindows {
    int stopSpinnerCalls = 0;
    bool mainFormActive = true;
    std::function<void()> onStopSpinners; // runs at each stop, after it is counted
    DateSpinState dateSpin{this};

    bool activeFormIsMain() const override { return mainFormActive; }
    void stopSetDateSpinners() override
    {
        ++stopSpinnerCalls;
        if (onStopSpinners)
            onStopSpinners();
    }
};
