#pragma once

#include "platform/core/frame_loop.h"

#include <string>

namespace orvane {

class Panel;
class TextLabel;
struct Services;

// A short message over everything for a few seconds. It never takes a tap: what lies below stays
// in reach while it shows. A new message while one shows replaces it and starts the time again.
class Toast {
public:
    static constexpr double FADE_SECONDS = 0.25;
    // How long a message stays fully shown, between its fades: long enough to read two lines, as
    // the toasts of the desktops and phones stay.
    static constexpr double SHOWN_SECONDS = 4.5;

    Toast(Services& services, Panel& canvas, TextLabel& message);
    ~Toast();
    Toast(const Toast&) = delete;
    Toast& operator=(const Toast&) = delete;

    void Show(std::string message);

private:
    void _Hide();

    Services& _Services;
    Panel& _Canvas;
    TextLabel& _Message;
    FrameLoop::TimerId _HideTimer = 0;
};

}
