"""Checks of the screens a person walks through: About and its modules, the gallery and
its detail pager and information sheet, pressed states, the Escape key, the first window size and the
message shown when no browser opens a link."""

import subprocess
import time

from PIL import ImageDraw, ImageStat

import pictures
import places
from checks import (check, cross_shown, expect, module_picture, open_about, open_module, open_trailer, shows_same,
                    start_concert, video_is_playing)
from suite import TRAILER_FILE, inset, no_browser_env

WEBSITE = "https://www.orvane-film.com/"


@check("about-modules")
def about_modules(check_):
    """About, then each module from the navigation bar: each shows its own page."""
    app = check_.launch()
    open_about(check_, app)
    for name in ("Film", "Gallery", "Credits", "About"):
        open_module(check_, app, name)
    check_.stop(app)


def open_first_image(check_, app, until_drawn=True):
    """From the Gallery module: waits for the grid's first picture and opens it (and, `until_drawn`,
    waits for the detail to draw it); gives the grid's picture."""
    check_.wait_for(app, lambda shot: varied(app.layout_crop(shot, inset(places.cell(0), 20))), 20, "the first picture of the grid")
    grid = module_picture(app, check_.shot(app, "gallery-grid"))
    check_.changes(app, lambda: app.click(places.cell(0)), places.DETAIL_PICTURE, "the image detail")
    if until_drawn:
        check_.wait_for(app, lambda shot: varied(app.layout_crop(shot, (100, 450, 880, 500))), 15, "the detail's picture", settle=0.5)
    else:
        time.sleep(1.0)
    return grid


def varied(picture, spread=12):
    """Shows a picture rather than a plain surface: its brightness varies."""
    return ImageStat.Stat(picture.convert("L")).stddev[0] > spread


def open_gallery_image(check_):
    app = check_.launch()
    open_about(check_, app)
    open_module(check_, app, "Gallery")
    open_first_image(check_, app)
    return app


@check("gallery-drag")
def gallery_drag(check_):
    """Gallery, grid, image: while a page is dragged and held, the neighbouring image is shown."""
    app = open_gallery_image(check_)
    # Half a page to the left, held: the next image comes in from the right.
    app.press((900, 700, 0, 0))
    app.drag_to((400, 700))
    time.sleep(0.4)
    neighbour = app.layout_crop(check_.shot(app, "mid-drag"), (700, 300, 340, 800))
    app.release()
    spread = ImageStat.Stat(neighbour.convert("L")).stddev[0]
    expect(varied(neighbour), f"the neighbouring image is blank while the page is dragged (brightness spread {spread:.1f})")
    check_.stop(app)


@check("info-sheet")
def info_sheet(check_):
    """Gallery, image: the information sheet opens and, closed, slides away with nothing left on screen."""
    app = open_gallery_image(check_)
    before = app.layout_crop(check_.shot(app, "detail-at-rest"), places.DETAIL_BOTTOM)
    check_.changes(app, lambda: app.click(places.INFO_BUTTON), places.INFO_SHEET, "the information sheet", share=0.1)
    time.sleep(1.0)
    app.click(places.INFO_HIDE_BUTTON)
    time.sleep(2.0)
    shows_same(check_, app, before, places.DETAIL_BOTTOM, "the detail with nothing of the sheet left", seconds=4)
    check_.stop(app)


def held_differs(check_, app, rect, what):
    """The button's pixels at rest (pointer away), hovered, and held down: held differs from both."""
    app.move((540, 1000))
    time.sleep(0.5)
    rest = app.layout_crop(check_.shot(app, f"{what}-rest"), rect)
    app.move(app.centre(rect))
    time.sleep(0.5)
    hover = app.layout_crop(check_.shot(app, f"{what}-hover"), rect)
    app.press(rect)
    time.sleep(0.5)
    held = app.layout_crop(check_.shot(app, f"{what}-held"), rect)
    # Let go away from the button, so the press does not count as a click.
    app.drag_to((540, 1000), steps=4)
    app.release()
    for other, name in ((rest, "rest"), (hover, "hover")):
        change = pictures.difference(held, other)
        expect(change > 2.0, f"{what}: held looks like {name} (mean difference {change:.2f})")


@check("pressed")
def pressed(check_):
    """A held button and a held navigation item look different from their rest and hover states."""
    app = check_.launch()
    held_differs(check_, app, places.ABOUT_BUTTON, "about-button")
    open_about(check_, app)
    held_differs(check_, app, places.NAV_ITEMS["Credits"], "credits-nav-item")
    check_.stop(app)


def escape(app):
    app.move((540, 1000) if not app.landscape() else (960, 540))
    app.key("Escape")


@check("escape")
def escape_closes(check_):
    """Escape closes what is open: the video, the trailer, the image detail, and About itself."""
    app = check_.launch(settings=[TRAILER_FILE])
    start_concert(check_, app)
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the concert video")
    # Keys reach the window: space brings back the close button once it has hidden.
    time.sleep(6.5)
    check_.wait_for(app, lambda shot: not cross_shown(app, shot, places.VIDEO_CLOSE_BUTTON), 3, "the close button hidden")
    app.move((960, 540))
    app.key("space")
    check_.wait_for(app, lambda shot: cross_shown(app, shot, places.VIDEO_CLOSE_BUTTON), 3, "the close button after the space key")
    escape(app)
    check_.wait_for_home(app, 10, "Home after Escape in the video")
    film = open_trailer(check_, app)
    video_is_playing(check_, app, places.TRAILER_PICTURE, "the trailer", app.layout_crop(film, places.TRAILER_PICTURE))
    escape(app)
    shows_same(check_, app, module_picture(app, film), places.MODULE_AREA, "the Film module after Escape in the trailer")
    # About stays open below the trailer.
    open_module(check_, app, "Gallery")
    grid = open_first_image(check_, app, until_drawn=False)
    escape(app)
    shows_same(check_, app, grid, places.MODULE_AREA, "the grid after Escape in the image detail", share=0.05)
    escape(app)
    check_.wait_for_home(app, 10, "Home after Escape in About")
    check_.stop(app)


@check("window-size")
def window_size(check_):
    """At twice the scale the first window still fits the 1024 px screen, 9:16, both Home buttons in view."""
    app = check_.launch(env={"QT_SCALE_FACTOR": "2"}, wait_home=False)
    time.sleep(1.0)
    x, y, width, height = app.geometry()
    expect(y + height <= 1024 and x + width <= 1280, f"the window {width}x{height}+{x}+{y} is larger than the 1280x1024 screen")
    expect(abs(width / height - 9 / 16) < 0.02, f"the window {width}x{height} is not 9:16")
    bottom = app.to_screen_rect(places.ABOUT_BUTTON)[3]
    expect(bottom <= 1024, f"the About button ends at {bottom}, below the screen")
    check_.wait_for_home(app)
    check_.stop(app)


def clipboard(env):
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env, capture_output=True, text=True, timeout=10)
    return result.stdout.strip()


def window_outside(app, shot, rect):
    """The whole window's picture with the layout rectangle `rect` painted over (a button whose hover
    and pressed states are not what a check looks for)."""
    picture = app.layout_crop(shot, (0, 0, 1080, 1920))
    left, top, right, bottom = app.to_screen_rect(rect)
    x, y, _, _ = shot.info["window"]
    ImageDraw.Draw(picture).rectangle((left - x, top - y, right - x, bottom - y), fill=(0, 0, 0))
    return picture


@check("no-browser-toast")
def no_browser_toast(check_):
    """With no browser to start, "Visit the website" shows a short message and puts the address on the clipboard."""
    app = check_.launch(env=no_browser_env(check_))
    open_about(check_, app)
    open_module(check_, app, "Film")
    # The pointer waits on the description, away from every button.
    resting = (540, 1300)
    app.move(resting)
    time.sleep(0.6)
    quiet = window_outside(app, check_.shot(app, "film-before-the-link"), places.WEBSITE_BUTTON)

    def message_share(shot):
        return pictures.changed_share(quiet, window_outside(app, shot, places.WEBSITE_BUTTON))

    app.click(places.WEBSITE_BUTTON)
    app.move(resting)
    check_.wait_for(app, lambda shot: message_share(shot) > 0.004, 3, "the message")
    address = clipboard(app.env)
    expect(address == WEBSITE, f"the clipboard holds {address!r}, not {WEBSITE!r}")
    check_.wait_for(app, lambda shot: message_share(shot) < 0.002, 12, "the message gone")
    check_.stop(app)
