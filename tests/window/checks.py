"""The register of the real-window checks and the steps they share. Each check takes a `Check` (its
launches and pictures), drives the app only through the X server and judges only what the window
shows (and, for accessibility, what the accessibility bus reports). A check fails by raising
CheckFailed."""

import time

import pictures
import places
from suite import CheckFailed, inset, is_primary_button

CHECKS = {}


def check(name):
    def register(function):
        CHECKS[name] = function
        return function
    return register


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def about_underlined(app, shot):
    """The navigation bar's About item carries the blue underline of the shown module."""
    pixels = list(app.layout_crop(shot, places.ABOUT_UNDERLINE).getdata())
    blue = sum(1 for red, green, blue in pixels if blue > 170 and red < 150 and blue - red > 70)
    return blue > 0.2 * len(pixels)


def open_about(check_, app):
    check_.changes(app, lambda: app.click(places.ABOUT_BUTTON), places.CONCERT_BUTTON, "the About screen")
    # Home fades out (1.2 s) before About fades in: a tap before the About screen is up is dropped,
    # so wait for its navigation bar, then for its fade-in to end.
    check_.wait_for(app, lambda shot: about_underlined(app, shot), 10, "the About screen's navigation bar")
    time.sleep(1.0)


def open_module(check_, app, name):
    check_.changes(app, lambda: app.click(places.NAV_ITEMS[name]), places.MODULE_AREA, f"the {name} module", share=0.02)
    time.sleep(0.8)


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


def cross_shown(app, shot, button):
    """A close button is up: the middle of its white cross is lit (the video behind it rarely is)."""
    middle_x, middle_y = app.centre(button)
    return pictures.lit_share(app.layout_crop(shot, (middle_x - 10, middle_y - 10, 20, 20)), level=180) > 0.3


def start_concert(check_, app):
    check_.changes(app, lambda: app.click(places.CONCERT_BUTTON), places.CONCERT_BUTTON, "the concert start screen")
    check_.wait_for(app, lambda shot: is_primary_button(app.layout_crop(shot, inset(places.PLAY_BUTTON, 40))), 10,
                    "the Play button", settle=0.5)
    app.click(places.PLAY_BUTTON)
    check_.wait_for(app, lambda shot: app.landscape(), 10, "the landscape video window")


def module_picture(app, shot):
    return app.layout_crop(shot, places.MODULE_AREA)


def shows_same(check_, app, reference, area, what, seconds=6, share=0.02):
    """Waits until `area` looks as it did in `reference` (a crop of the same area)."""
    return check_.wait_for(app, lambda shot: pictures.changed_share(reference, app.layout_crop(shot, area)) < share, seconds, what)


def open_trailer(check_, app):
    open_about(check_, app)
    open_module(check_, app, "Film")
    film = check_.shot(app, "film-module")
    app.click(places.TRAILER_BUTTON)
    return film
