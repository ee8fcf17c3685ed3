#pragma once

#include "platform/core/event.h"
#include "screens/base_screen.h"
#include "screens/transition_element.h"

namespace orvane {

class Slider;
class SystemVolume;
enum class AudioStreamType;

// The Concert Experience start screen: title, Jupiter, play button with its instructions and a
// volume slider bound both ways to the device's system stream.
class ConcertStartScreen final : public BaseScreen {
public:
    ConcertStartScreen(Services& services, Element& element, SystemVolume& systemVolume, TransitionElement title,
        TransitionElement playButton, TransitionElement instructions, TransitionElement jupiter, Slider& volumeSlider,
        TransitionElement volumeSliderElement, TransitionElement volumeInstructions);

    void Init(AppStateController& appStateController) override;
    void Show() override;
    void Hide() override;

protected:
    void _OnShown() override;
    void _OnHidden() override;

private:
    void _OnVolumeUpdate(float value);
    void _OnSystemVolumeChanged(float volume, AudioStreamType audioStreamType);

    SystemVolume& _SystemVolume;
    TransitionElement _Title;
    TransitionElement _PlayButton;
    TransitionElement _Instructions;
    TransitionElement _Jupiter;
    Slider& _VolumeSlider;
    TransitionElement _VolumeSliderElement;
    TransitionElement _VolumeInstructions;
    // Both stay for the whole run, also while other states are current.
    Subscription<float, AudioStreamType> _SystemVolumeSubscription;
    Subscription<float> _SliderSubscription;
};

}
