"""The README's pictures of the two videos, taken from the real window while they play: the concert
video (landscape, as the window turns for it) and the film's trailer in its overlay."""

import shutil
import time

import places
from checks import open_trailer, start_concert, video_is_playing
from suite import TRAILER_FILE


def take(check_, folder):
    app = check_.launch(settings=[TRAILER_FILE])
    start_concert(check_, app)
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the concert video")
    # Past the first fade, with the close button hidden again.
    time.sleep(5.5)
    check_.shot(app, "video").save(folder / "video.png")
    app.click(places.VIDEO_CLOSE_BUTTON)
    time.sleep(0.3)
    app.click(places.VIDEO_CLOSE_BUTTON)
    check_.wait_for_home(app, 15, "Home after the video")
    film = open_trailer(check_, app)
    video_is_playing(check_, app, places.TRAILER_PICTURE, "the trailer", app.layout_crop(film, places.TRAILER_PICTURE))
    time.sleep(2.0)
    check_.shot(app, "trailer").save(folder / "trailer.png")
    check_.stop(app)
    shutil.rmtree(check_.folder, ignore_errors=True)
