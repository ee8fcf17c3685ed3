"""The videos in the window: the concert (with a sound server and without one) and the film's trailer."""

import time

import places
from checks import check, cross_shown, module_picture, open_trailer, shows_same, start_concert, video_is_playing
from suite import TRAILER_FILE

@check("concert")
def concert(check_):
    """Home, concert, Play: the video moves; a quick click brings back the close button, which leads Home."""
    app = check_.launch()
    start_concert(check_, app)
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the concert video")
    # The close button hides after five seconds without a touch.
    time.sleep(6.5)
    check_.wait_for(app, lambda shot: not cross_shown(app, shot, places.VIDEO_CLOSE_BUTTON), 3, "the close button hidden")
    app.move((960, 540))
    app.click((900, 500, 120, 80))
    check_.wait_for(app, lambda shot: cross_shown(app, shot, places.VIDEO_CLOSE_BUTTON), 3, "the close button after a quick click")
    time.sleep(0.6)
    app.click(places.VIDEO_CLOSE_BUTTON)
    check_.wait_for_home(app, 10, "Home after closing the video")
    check_.stop(app)


@check("concert-no-sound")
def concert_no_sound(check_):
    """With no sound server the video plays silent to its end and the app comes back to a screen."""
    app = check_.launch(sound=False)
    start_concert(check_, app)
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the silent concert video")
    time.sleep(12)
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the silent concert video later on")
    # The video is 30 s long: at its end the window turns back and shows the app again.
    check_.wait_for(app, lambda shot: not app.landscape(), 40, "the portrait window after the video's end")
    check_.wait_for_home(app, 10, "Home after the video's end")
    check_.stop(app)


@check("trailer")
def trailer(check_):
    """Film, "Play trailer": the overlay shows the trailer's moving picture; its close button closes it."""
    app = check_.launch(settings=[TRAILER_FILE])
    film = open_trailer(check_, app)
    video_is_playing(check_, app, places.TRAILER_PICTURE, "the trailer", app.layout_crop(film, places.TRAILER_PICTURE))
    app.click(places.TRAILER_CLOSE_BUTTON)
    shows_same(check_, app, module_picture(app, film), places.MODULE_AREA, "the Film module after closing the trailer")
    check_.stop(app)
