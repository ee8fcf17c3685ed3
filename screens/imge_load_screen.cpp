#include "screens/imge_load_screen.h"

#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

#include <cfenv>
#include <cmath>

namespace orvane {

namespace {
constexpr double FADE_SECONDS = 0.4;
}

ImgeLoadScreen::ImgeLoadScreen(Services& services, Panel& canvas, FillImage& progressFill, TextLabel& progressText)
    : _Services(services)
    , _Canvas(canvas)
    , _ProgressFill(progressFill)
    , _ProgressText(progressText)
{
}

void ImgeLoadScreen::Init()
{
    _Canvas.SetAlpha(0);
    _Canvas.Owner().SetActive(false);
}

void ImgeLoadScreen::Show()
{
    _Canvas.Owner().SetActive(true);
    _Services.tweener.Fade(_Canvas, 1, FADE_SECONDS);
}

void ImgeLoadScreen::Hide()
{
    _Services.tweener.Fade(_Canvas, 0, FADE_SECONDS).OnComplete([this] { _Canvas.Owner().SetActive(false); });
}

void ImgeLoadScreen::UpdateProgress(float progress)
{
    _ProgressFill.SetFillAmount(progress);
    _ProgressText.SetText(PercentText(progress));
}

std::string ImgeLoadScreen::PercentText(float progress)
{
    // The product is rounded to single precision first: 0.375f * 100 is exactly 37.5, a tie.
    const float percent = progress * 100.0f;
    if (!std::isfinite(percent))
        return "0%";
    // nearbyint rounds by the current mode, which is to nearest with ties to even unless changed.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float rounded = std::nearbyint(percent);
    std::fesetround(previous);
    return std::to_string(static_cast<long long>(rounded)) + "%";
}

}
