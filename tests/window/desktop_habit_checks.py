"""The desktop habits a person expects of the window: the app's own texts in the language of the
content, among others."""

import re
import subprocess
import time

import pictures
import places
from accessibility_checks import Walk, connect
from checks import check, expect, open_about, open_module, start_concert
from screen_checks import open_first_image
from suite import inset, is_primary_button, no_browser_env

# The system's language Norwegian and the content asked in it: the demo space has nb-NO texts.
NORWEGIAN = {"LANG": "nb_NO.UTF-8", "LC_ALL": "", "LC_MESSAGES": ""}
ENGLISH = {"LANG": "en_GB.UTF-8", "LC_ALL": "", "LC_MESSAGES": ""}


@check("norwegian-texts")
def norwegian_texts(check_):
    """With Norwegian content the buttons, tabs and instructions are Norwegian, drawn and spoken."""
    connect(check_.run.session.env)
    english = check_.launch(accessibility=True, settings=["content.locale=auto"], env=ENGLISH)
    english_about = english.layout_crop(check_.shot(english, "english home"), inset(places.ABOUT_BUTTON, 20))
    check_.stop(english)

    check_.accessibility_problems = []
    app = check_.launch(accessibility=True, settings=["content.locale=auto"], env=NORWEGIAN)
    home = Walk(check_, app, "Home")
    home.control("Konsertopplevelse", places.CONCERT_BUTTON)
    home.control("Om", places.ABOUT_BUTTON)
    home.text("En konsert blant stjernene", places.HOME_SUBTITLE)
    norwegian_about = app.layout_crop(check_.shot(app, "norwegian home"), inset(places.ABOUT_BUTTON, 20))
    expect(pictures.changed_share(english_about, norwegian_about) > 0.01,
           "the About button draws the same in English and Norwegian")

    open_about(check_, app)
    about = Walk(check_, app, "About")
    about.control("Tilbake", places.BACK_BUTTON)
    for english_name, norwegian_name in (("About", "Om"), ("Film", "Film"), ("Gallery", "Galleri"), ("Credits", "Medvirkende")):
        about.control(norwegian_name, places.NAV_ITEMS[english_name])
    expect(not check_.accessibility_problems, "; ".join(check_.accessibility_problems))
    check_.stop(app)


@check("window-frame")
def window_frame(check_):
    """On a screen of a 1366x768 laptop's height (the 1024 px screen at a scale of 4/3: 768 logical
    pixels) the first window leaves a title bar's room, and the window asks for a sensible minimum."""
    scale = 1024 / 768
    app = check_.launch(env={"QT_SCALE_FACTOR": f"{scale:.4f}"}, wait_home=False)
    check_.wait_for_home(app)
    _, y, width, height = app.geometry()
    title_bar = round(37 * scale)
    expect(y + height + title_bar <= 1024, f"the window {width}x{height}+{y} leaves no room for a 37-pixel title bar")
    hints = subprocess.run(["xprop", "-id", str(app.window), "WM_NORMAL_HINTS"], env=check_.run.session.env,
                           capture_output=True, text=True, timeout=10).stdout
    found = re.search(r"minimum size: (\d+) by (\d+)", hints)
    expect(found is not None, f"the window asks for no minimum size: {hints.strip()}")
    smallest = (int(found.group(1)), int(found.group(2)))
    expect(smallest[0] >= 150 and smallest[1] >= 260, f"the window's minimum size {smallest} is too small for its layout")
    check_.stop(app)


# The message's box (scene/startup_builder.cpp) and, inside its border, a strip left of its text.
TOAST = (90, 1500, 900, 170)
TOAST_MARGIN = (90 + 8, 1500 + 24, 20, 120)
TOAST_COLOUR = (0x05, 0x0A, 0x1A)


@check("toast-readable")
def toast_readable(check_):
    """The "no browser" message is opaque (nothing of the text below shows through its box) and stays
    at least 4 s, as the toasts people know."""
    app = check_.launch(env=no_browser_env(check_))
    open_about(check_, app)
    open_module(check_, app, "Film")
    app.move((540, 1300))
    before = app.layout_crop(check_.shot(app, "film before the link"), inset(TOAST, 30))

    def margin_is_box(shot):
        crop = app.layout_crop(shot, TOAST_MARGIN).convert("RGB")
        return all(max(abs(a - b) for a, b in zip(pixel, TOAST_COLOUR)) <= 2 for pixel in crop.getdata())

    app.click(places.WEBSITE_BUTTON)
    app.move((540, 1300))
    shown = check_.wait_for(app, margin_is_box, 5, "the opaque message")
    started = time.monotonic()
    # Outcome-driven: the message is looked at until it starts to fade; on a busy machine frames come
    # late, so it can only seem longer, never shorter.
    while time.monotonic() - started < 10 and margin_is_box(app.screenshot()):
        time.sleep(0.1)
    lasted = time.monotonic() - started
    expect(lasted >= 4.0, f"the message was fully shown for {lasted:.1f} s only")
    expect(pictures.changed_share(before, app.layout_crop(shown, inset(TOAST, 30))) > 0.01, "the message drew nothing")
    check_.wait_for(app, lambda shot: pictures.changed_share(before, app.layout_crop(shot, inset(TOAST, 30))) < 0.002, 10, "the message gone")
    check_.stop(app)


def closed_by_key(check_, app, key):
    """`key` ends the app as the window's close does: by itself, with status 0."""
    app.move(places.HOME_TITLE[:2])
    app.key(key)
    try:
        status = app.process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{key} did not close the window within 15 s") from None
    expect(status == 0, f"{key} ended the app with status {status}")
    app.stop()


@check("close-keys")
def close_keys(check_):
    """Ctrl+Q and Ctrl+W close the window and end the app cleanly."""
    for key in ("ctrl+q", "ctrl+w"):
        closed_by_key(check_, check_.launch(), key)


def wait_geometry(app, wanted, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if app.geometry() == wanted:
            return
        time.sleep(0.1)
    raise AssertionError(f"the window is at {app.geometry()}, not {wanted}")


@check("window-place")
def window_place(check_):
    """The window opens the next time with the size and at the place it was left."""
    folder = check_.folder / "data"
    folder.mkdir()
    first = check_.launch(data_dir=folder)
    wanted = (200, 60, 450, 800)
    subprocess.run(["xdotool", "windowsize", first.window, *map(str, wanted[2:]), "windowmove", first.window, *map(str, wanted[:2])],
                   env=check_.run.session.env, check=True, timeout=10)
    wait_geometry(first, wanted)
    check_.wait_for_home(first)
    closed_by_key(check_, first, "ctrl+q")
    expect((folder / "window.txt").exists(), "no window place kept in the data folder")

    second = check_.launch(data_dir=folder)
    wait_geometry(second, wanted)
    check_.shot(second, "the second start")
    check_.stop(second)


def changes_by(check_, app, keys, area, what, share=0.01):
    """The keys (or wheel clicks, "wheel-up"/"wheel-down") change the layout area `area`."""
    def act():
        for key in keys:
            if key.startswith("wheel-"):
                subprocess.run(["xdotool", "click", "4" if key == "wheel-up" else "5"], env=check_.run.session.env, check=True, timeout=10)
            else:
                app.key(key)
            time.sleep(0.05)
    return check_.changes(app, act, area, what, share=share)


@check("keyboard-desktop")
def keyboard_desktop(check_):
    """Tab reaches the volume slider and the arrows and the wheel move it; Right pages the gallery's
    pager; Page Down and Home scroll the credits."""
    app = check_.launch()
    check_.changes(app, lambda: app.click(places.CONCERT_BUTTON), places.CONCERT_BUTTON, "the concert start screen")
    check_.wait_for(app, lambda shot: is_primary_button(app.layout_crop(shot, inset(places.PLAY_BUTTON, 40))), 10, "the Play button", settle=0.5)
    # Reading order on this screen: the back button, Play, the volume slider.
    app.move(places.HOME_TITLE[:2])
    changes_by(check_, app, ["Tab", "Tab", "Tab", "Down", "Down", "Down", "Down"], places.VOLUME_SLIDER, "the slider moved by the arrows")
    app.move(app.centre(places.VOLUME_SLIDER))
    time.sleep(0.3)
    changes_by(check_, app, ["wheel-up", "wheel-up"], places.VOLUME_SLIDER, "the slider moved by the wheel")
    app.move(places.HOME_TITLE[:2])
    app.key("Escape")
    check_.wait_for_home(app, 10, "Home again")

    open_about(check_, app)
    open_module(check_, app, "Credits")
    app.move((540, 1000))
    top = app.layout_crop(check_.shot(app, "credits top"), places.MODULE_AREA)
    changes_by(check_, app, ["Next"], places.MODULE_AREA, "the credits a page on")
    app.key("Home")
    check_.wait_for(app, lambda shot: pictures.difference(top, app.layout_crop(shot, places.MODULE_AREA)) < 1.0, 10, "the credits' top again")

    open_module(check_, app, "Gallery")
    open_first_image(check_, app)
    changes_by(check_, app, ["Right"], places.DETAIL_PICTURE, "the next image", share=0.05)
    check_.stop(app)


@check("sound-name")
def sound_name(check_):
    """While the concert plays, the sound server lists its stream as Orvane's, with the video's title."""
    app = check_.launch()
    start_concert(check_, app)
    env = dict(check_.run.session.env, PULSE_SERVER=check_.run.session.pulse_server)
    deadline = time.monotonic() + 20
    listing = ""
    while time.monotonic() < deadline:
        listing = subprocess.run(["pactl", "list", "sink-inputs"], env=env, capture_output=True, text=True, timeout=10).stdout
        if "application.name" in listing:
            break
        time.sleep(0.2)
    expect('application.name = "Orvane"' in listing, f"the stream's application is not Orvane:\n{listing}")
    names = re.findall(r'media.name = "([^"]*)"', listing)
    expect(any(name.startswith("Orvane: ") and "star_field_fly_v03" in name for name in names), f"the stream is named {names}")
    expect(not any("mpv" in name for name in names), f"the stream is still named after mpv: {names}")
    check_.stop(app)


# The About module's overview text (scene/about_builder.cpp), below the module's top, short of the heading after it.
ABOUT_OVERVIEW = (90, places.MODULE_TOP + 160, 900, 560)
TEXT_COLOUR = (0xDC, 0xEB, 0xFA)
# Rows this near a letter's row hold its anti-aliased edges and descenders, not the backdrop.
NEAR = 6


def luminance(pixel):
    """WCAG's relative luminance of an sRGB pixel."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(c) for c in pixel[:3])
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def text_contrast(crop):
    """The text's contrast against the brightest point of what lies behind its lines: the backdrop
    is read in the gaps between the lines (rows of the text's block with no letter near), where
    the same backing (or none) is as behind the letters."""
    rgb = crop.convert("RGB")
    width, height = rgb.size
    data = list(rgb.getdata())
    letters = [[sum((a - b) ** 2 for a, b in zip(data[y * width + x], TEXT_COLOUR)) <= 25 ** 2 for x in range(width)] for y in range(height)]
    rows = [any(row) for row in letters]
    columns = [x for x in range(width) if any(letters[y][x] for y in range(height))]
    text_rows = [y for y, has in enumerate(rows) if has]
    if not text_rows or not columns:
        return None
    left, right = min(columns), max(columns)
    gaps = [y for y in range(text_rows[0], text_rows[-1] + 1) if not any(rows[max(0, y - NEAR):y + NEAR + 1])]
    if not gaps:
        return None
    backdrop = max(luminance(data[y * width + x]) for y in gaps for x in range(left, right + 1))
    return (luminance(TEXT_COLOUR) + 0.05) / (backdrop + 0.05)


@check("text-contrast")
def text_contrast_check(check_):
    """The About module's long text keeps a contrast of at least 4.5:1 against the brightest star
    behind its lines."""
    app = check_.launch()
    open_about(check_, app)
    shot = check_.shot(app, "about text")
    ratio = text_contrast(app.layout_crop(shot, ABOUT_OVERVIEW))
    expect(ratio is not None, "no text lines found in the About module")
    expect(ratio >= 4.5, f"the About text's contrast against its background is {ratio:.2f}:1, below 4.5:1")
    check_.stop(app)
