#pragma once

#include <string>

namespace orvane {

class FillImage;
class Panel;
class TextLabel;
struct Services;

// The gallery's download progress: a bar and a percentage. It lies outside the gallery module's
// element, since it shows while that element is still inactive.
class ImgeLoadScreen {
public:
    ImgeLoadScreen(Services& services, Panel& canvas, FillImage& progressFill, TextLabel& progressText);
    ImgeLoadScreen(const ImgeLoadScreen&) = delete;
    ImgeLoadScreen& operator=(const ImgeLoadScreen&) = delete;

    void Init();
    void Show();
    void Hide();
    // `progress` is the share of the images that have arrived, 0 to 1.
    void UpdateProgress(float progress);

    // progress x 100 in single precision, rounded half to even, then "%": 0.125 gives "12%".
    static std::string PercentText(float progress);

    Panel& Canvas() const { return _Canvas; }

private:
    Services& _Services;
    Panel& _Canvas;
    FillImage& _ProgressFill;
    TextLabel& _ProgressText;
};

}
