"""The checks of the real-window suite. Each takes a `Check` (its launches and pictures), drives the
app only through the X server and judges only what the window shows (and, for accessibility, what
the accessibility bus reports). A check fails by raising CheckFailed."""

import subprocess
import time

import pictures
import places
from suite import TRAILER_FILE, THREAD_WARNING, CheckFailed, inset, is_primary_button

CHECKS = {}


def check(name):
    def register(function):
        CHECKS[name] = function
        return function
    return register


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def open_about(check_, app):
    check_.changes(app, lambda: app.click(places.ABOUT_BUTTON), places.CONCERT_BUTTON, "the About screen")
    # The navigation bar is up once its first item is drawn in the bar's place.
    time.sleep(1.0)


def open_module(check_, app, name):
    check_.changes(app, lambda: app.click(places.NAV_ITEMS[name]), places.MODULE_AREA, f"the {name} module", share=0.02)
    time.sleep(0.8)


def first_click_answered(check_, app, index):
    """The first click of a launch, on "About": the Home buttons go."""
    try:
        check_.changes(app, lambda: app.click(places.ABOUT_BUTTON), places.CONCERT_BUTTON, f"launch {index} answering its first click")
    except CheckFailed:
        warning = " (it printed the main-thread warning)" if THREAD_WARNING in app.log_text() else ""
        raise CheckFailed(f"launch {index} ignored its first click{warning}; log {app.log_path}") from None


def consecutive_launches(check_, count, sound=True):
    for index in range(1, count + 1):
        app = check_.launch(sound=sound)
        first_click_answered(check_, app, index)
        log = check_.stop(app)
        expect(THREAD_WARNING not in log, f"launch {index} printed '{THREAD_WARNING}'")


@check("launches")
def launches(check_):
    """Twenty launches in a row, each answering its first click."""
    consecutive_launches(check_, 20)


@check("launches-no-sound")
def launches_no_sound(check_):
    """Launches with no sound server at all answer their first click as well."""
    consecutive_launches(check_, 5, sound=False)


def video_is_playing(check_, app, area, what, before=None):
    """The picture in `area` is not black (and no longer what `before` showed there), and two shots a
    second apart differ."""
    def shown(shot):
        crop = app.layout_crop(shot, area)
        return pictures.brightness(crop) > 3 and (before is None or pictures.changed_share(before, crop) > 0.1)
    first = check_.wait_for(app, shown, 20, what)
    time.sleep(1.0)
    second = check_.shot(app, what + " a second later")
    moved = pictures.changed_share(app.layout_crop(first, area), app.layout_crop(second, area), level=16)
    expect(moved > 0.002, f"{what}: the picture did not change in a second (changed share {moved:.4f})")


def start_concert(check_, app):
    check_.changes(app, lambda: app.click(places.CONCERT_BUTTON), places.CONCERT_BUTTON, "the concert start screen")
    check_.wait_for(app, lambda shot: is_primary_button(app.layout_crop(shot, inset(places.PLAY_BUTTON, 40))), 10,
                    "the Play button", settle=0.5)
    app.click(places.PLAY_BUTTON)
    check_.wait_for(app, lambda shot: app.landscape(), 10, "the landscape video window")


@check("concert")
def concert(check_):
    """Home, concert, Play: the video moves; a quick click brings back the close button, which leads Home."""
    app = check_.launch()
    start_concert(check_, app)
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the concert video")
    # The close button hides after five seconds without a touch.
    time.sleep(6.5)
    hidden = app.layout_crop(check_.shot(app, "close-button-hidden"), places.VIDEO_CLOSE_BUTTON)
    app.move((960, 540))
    app.click((900, 500, 120, 80))
    check_.wait_for(app, lambda shot: pictures.changed_share(hidden, app.layout_crop(shot, places.VIDEO_CLOSE_BUTTON)) > 0.05, 3,
                    "the close button after a quick click")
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
