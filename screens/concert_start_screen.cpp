/*
 * Fades the start screen in and out in two layers and keeps its slider and the device volume in
 * step. Show fades in the panel, and its completion starts the staggered fade of the parts; Hide
 * staggers the parts out and lets the panel follow after a delay. Init must run before Show, as it
 * sets the parts transparent and makes both volume subscriptions.
 */
#include "screens/concert_start_screen.h"

#include "platform/core/float_text.h"
#include "platform/core/log.h"
#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "platform/kinds/volume.h"

namespace orvane {

namespace {
constexpr double SHOW_SECONDS = 0.1;
constexpr double PART_IN_SECONDS = 1.2;
constexpr double PART_OUT_SECONDS = 0.5;
// Counted from the call to Hide, the last part starts at 0.5 s and ends at 1.0 s, so the panel
// starts fading at 1.2 s, when the parts are gone, and is hidden at 1.4 s. Longer part times need
// a longer delay here.
constexpr double HIDE_DELAY = 1.2;
constexpr double HIDE_SECONDS = 0.2;
}

ConcertStartScreen::ConcertStartScreen(Services& services, Element& element, SystemVolume& systemVolume,
    TransitionElement title, TransitionElement playButton, TransitionElement instructions, TransitionElement jupiter,
    Slider& volumeSlider, TransitionElement volumeSliderElement, TransitionElement volumeInstructions)
    : BaseScreen(services, element)
    , _SystemVolume(systemVolume)
    , _Title(title)
    , _PlayButton(playButton)
    , _Instructions(instructions)
    , _Jupiter(jupiter)
    , _VolumeSlider(volumeSlider)
    , _VolumeSliderElement(volumeSliderElement)
    , _VolumeInstructions(volumeInstructions)
{
}

void ConcertStartScreen::Init(AppStateController& appStateController)
{
    BaseScreen::Init(appStateController);
    SetPartsAlpha({ &_Title, &_PlayButton, &_Instructions, &_Jupiter, &_VolumeSliderElement, &_VolumeInstructions }, 0);
    // Unmuting comes before the read, so the slider starts from the volume of the unmuted stream.
    _SystemVolume.Unmute(AudioStreamType::System, VolumeReport::No);
    float volume = _SystemVolume.GetVolume(AudioStreamType::System);
    _SystemVolumeSubscription = Subscription<float, AudioStreamType>(_SystemVolume.OnVolumeChanged,
        [this](float changed, AudioStreamType stream) { _OnSystemVolumeChanged(changed, stream); });
    DebugLog::Info("current volume: " + ShortestFloatText(volume));
    _VolumeSlider.SetValue(volume);
    // Subscribed after the first value, so that the value read is not written back.
    _SliderSubscription = Subscription<float>(_VolumeSlider.OnValueChanged, [this](float value) { _OnVolumeUpdate(value); });
}

void ConcertStartScreen::Show()
{
    _Element.SetActive(true);
    _Services.tweener.Fade(*_Canvas, 1, SHOW_SECONDS).OnComplete([this] { _OnShown(); });
}

void ConcertStartScreen::_OnShown()
{
    // The base step runs before the parts begin to fade, so the screen counts as shown while they
    // are still transparent. The last part is fully visible 0.7 + 1.2 = 1.9 s later.
    BaseScreen::_OnShown();
    FadeParts(_Services.tweener, 1, PART_IN_SECONDS,
        { { &_Title, 0.0 }, { &_Jupiter, 0.2 }, { &_PlayButton, 0.4 }, { &_Instructions, 0.5 }, { &_VolumeSliderElement, 0.6 },
            { &_VolumeInstructions, 0.7 } });
}

void ConcertStartScreen::Hide()
{
    FadeParts(_Services.tweener, 0, PART_OUT_SECONDS,
        { { &_Title, 0.0 }, { &_Jupiter, 0.2 }, { &_PlayButton, 0.2 }, { &_Instructions, 0.3 }, { &_VolumeSliderElement, 0.4 },
            { &_VolumeInstructions, 0.5 } });
    // The panel stays interactive while it fades out.
    _Services.tweener.Fade(*_Canvas, 0, HIDE_SECONDS).SetDelay(HIDE_DELAY).OnComplete([this] { _OnHidden(); });
}

void ConcertStartScreen::_OnHidden() { BaseScreen::_OnHidden(); }

void ConcertStartScreen::_OnVolumeUpdate(float value) { _SystemVolume.SetVolume(AudioStreamType::System, value, VolumeReport::No); }

void ConcertStartScreen::_OnSystemVolumeChanged(float volume, AudioStreamType)
{
    DebugLog::Info(ShortestFloatText(volume));
    // The slider's own handler is subscribed by now, so a value set here can come back through
    // _OnVolumeUpdate.
    _VolumeSlider.SetValue(volume);
}

}
