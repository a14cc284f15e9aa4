#pragma once
// For tests of the date spin steps: the year-message flags start down, the
// main window counts as active and the Set Date window's spinners are a
// counter; all are put back when the object goes.

#include "datetime/stdBDateOps.h"

struct SpinHooks {
    int stopSpinnerCalls = 0;

    SpinHooks()
    {
        gbLowYrMsgShown = false;
        gbHighYrMsgShown = false;
        gfnActiveFormIsMain = [] { return true; };
        gfnStopSetDateSpinners = [this] { ++stopSpinnerCalls; };
    }
    ~SpinHooks()
    {
        gfnActiveFormIsMain = nullptr;
        gfnStopSetDateSpinners = nullptr;
        gbLowYrMsgShown = false;
        gbHighYrMsgShown = false;
    }
    SpinHooks(const SpinHooks &) = delete;
    SpinHooks &operator=(const SpinHooks &) = delete;
};
