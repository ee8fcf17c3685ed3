#pragma once

// The windowed app's clipboard. Qt-free header: the driver's main makes one for the scene.

#include "platform/kinds/clipboard.h"

namespace orvane {

// The desktop's clipboard through Qt; needs the application object once text is set.
class QtClipboard final : public Clipboard {
public:
    void SetText(const std::string& text) override;
};

}
