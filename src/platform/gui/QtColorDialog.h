#pragma once
// The toolkit's colour dialog.

#include "platform/ColorDialog.h"

namespace platform {

// QColorDialog. Its custom colours are shared by the whole process, so they are
// loaded from the caller's set before the dialog opens and read back after.
class QtColorDialog final : public IColorDialog {
public:
    std::optional<std::int32_t> chooseColor(QWidget *owner, std::int32_t initial,
                                            CustomColors &custom) override;
};

} // namespace platform
