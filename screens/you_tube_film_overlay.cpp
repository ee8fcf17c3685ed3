/*
 * Plays one trailer in an overlay that fades in and out. Show activates the element and has the
 * player prepare; playback starts when the prepared event arrives. Hide fades the panel, and
 * _OnHidden then puts everything back. Init has to run once before the first Show, since it
 * subscribes the player's events and the close button.
 */
#include "screens/you_tube_film_overlay.h"

#include "platform/core/log.h"
#include "platform/kinds/media_player.h"
#include "platform/kinds/services.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace orvane {

namespace {
constexpr double FADE_SECONDS = 0.5;
}

YouTubeFilmOverlay::YouTubeFilmOverlay(Services& services, Element& element, Panel& canvas, Button& closeButton,
    MediaPlayer& player, std::string trailerUrl)
    : _Services(services)
    , _Element(element)
    , _CloseButton(closeButton)
    , _Canvas(canvas)
    , _Player(player)
    , _TrailerUrl(std::move(trailerUrl))
{
}

void YouTubeFilmOverlay::Init()
{
    _Canvas.SetAlpha(0);
    _Canvas.SetBlocksInput(false);
    _Canvas.SetInteractive(false);
    _Element.SetActive(false);
    _Player.OnPrepared.Subscribe([this](int width, int height) { _OnVideoReady(width, height); });
    _Player.OnError.Subscribe([this](MediaError) { OnMediaPlayerError(); });
    _CloseButton.OnClick.Subscribe([this] { Hide(); });
}

void YouTubeFilmOverlay::Show()
{
    _Element.SetActive(true);
    // The overlay takes touches from its first frame, during the fade-in.
    _Canvas.SetBlocksInput(true);
    _Canvas.SetInteractive(true);
    _Player.SetPath(_TrailerUrl);
    _Player.Prepare();
    _Services.tweener.Fade(_Canvas, 1, FADE_SECONDS);
}

void YouTubeFilmOverlay::_OnVideoReady(int, int)
{
    DebugLog::Info("Video ready");
    _Player.Play();
}

void YouTubeFilmOverlay::OnMediaPlayerError() { }

void YouTubeFilmOverlay::Hide()
{
    // The element stays active and the player keeps running through the 0.5-second fade, so IsOpen
    // remains true until _OnHidden.
    _Services.tweener.Fade(_Canvas, 0, FADE_SECONDS).OnComplete([this] { _OnHidden(); });
}

void YouTubeFilmOverlay::_OnHidden()
{
    _Element.SetActive(false);
    _Canvas.SetBlocksInput(false);
    _Canvas.SetInteractive(false);
    // Stop also clears the picture, so the next showing does not start on the last frame.
    _Player.Stop();
    // Raised last, so subscribers find the element inactive and the player already stopped.
    OnHidden.Raise();
}

bool YouTubeFilmOverlay::IsOpen() const { return _Element.ActiveSelf(); }

}
