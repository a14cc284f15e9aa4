#pragma once
// The toolkit's Open and Save As dialogs.

#include "platform/FileDialogs.h"

namespace platform {

class QtFileDialogs final : public IFileDialogs {
public:
    FileDialogAnswer run(const FileDialogRequest &request) override;
};

} // namespace platform
