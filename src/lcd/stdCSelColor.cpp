/*
 * Opens the platform colour dialog, owned by the control's window, on the current colour with this
 * object's custom colours; an empty result leaves the current colour unchanged.
 */
#include "stdCSelColor.h"

#include "common/Guard.h"
#include "platform/Services.h"

stdCSelColor::stdCSelColor()
{
    malCustomColors.fill(0xFFFFFF);
}

std::int32_t stdCSelColor::SelectColor()
{
    Step("stdCSelColor.SelectColor", [&] {
        auto *dialog = platform::services().colorDialog;
        if (!dialog)
            raiseError(ErrorCode::ObjectNotSet);
        QWidget *owner = moControl ? moControl->window() : nullptr;
        if (auto chosen = dialog->chooseColor(owner, mlCurrentColor, malCustomColors))
            mlCurrentColor = *chosen;
    });
    return mlCurrentColor;
}
