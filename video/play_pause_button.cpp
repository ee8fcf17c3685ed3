/*
 * Drives two icons' active state from one flag; until the first toggle they stay as they were
 * built.
 */
#include "video/play_pause_button.h"

#include "platform/core/ui.h"

namespace orvane {

PlayPauseButton::PlayPauseButton(Button& button, Element& pauseIcon, Element& playIcon)
    : _Button(button)
    , _PauseIcon(pauseIcon)
    , _PlayIcon(playIcon)
{
}

void PlayPauseButton::TogglePlayPause(bool playing)
{
    _PauseIcon.SetActive(playing);
    _PlayIcon.SetActive(!playing);
}

}
