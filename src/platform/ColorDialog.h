#pragma once
// The colour dialog: the user picks a colour, starting on a given one, with 16
// custom colours that the caller keeps between openings. Colours are RGB with
// red in the lowest byte.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

using CustomColors = std::array<std::int32_t, 16>;

class IColorDialog {
public:
    virtual ~IColorDialog() = default;
    // Shows the dialog modally, owned by `owner` (may be null). Returns the colour
    // chosen, or nothing when the user cancelled. `custom` holds the custom
    // colours offered and receives the ones the dialog leaves.
    virtual std::optional<std::int32_t> chooseColor(QWidget *owner, std::int32_t initial,
                                                    CustomColors &custom)
        = 0;
};

} // namespace platform
