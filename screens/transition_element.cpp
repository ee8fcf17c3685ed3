/*
 * Applies one alpha target to a list of screen parts, either as tweens that each wait their own
 * delay or at once.
 */
#include "screens/transition_element.h"

#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace orvane {

void FadeParts(Tweener& tweener, float to, double seconds, std::initializer_list<PartFade> steps)
{
    for (const auto& step : steps)
        tweener.Fade(step.part->Canvas(), to, seconds).SetDelay(step.delay);
}

void SetPartsAlpha(std::initializer_list<TransitionElement*> parts, float alpha)
{
    for (auto* part : parts)
        part->Canvas().SetAlpha(alpha);
}

}
