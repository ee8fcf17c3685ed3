"""The app as a desktop sees it: the window's identity and icon read from the X server with xprop, the
signals a session sends (log-out, Ctrl+C, a closed terminal) ending it as its close does, and full
screen as media players have it."""

import configparser
import signal
import subprocess
import time

import places
from app_window import PORTRAIT, xdotool
from checks import check, expect, start_concert, video_is_playing
from suite import CheckFailed, inset, is_primary_button

# What a quit may take, signal to exit (real time: the promise is to the session, which waits no more).
QUIT_SECONDS = 2.0


def xprop(app, *arguments):
    result = subprocess.run(["xprop", "-id", app.window, "-notype", *arguments], env=app.env, capture_output=True,
                            text=True, timeout=30)
    expect(result.returncode == 0, f"xprop {' '.join(arguments)}: {result.stderr.strip()}")
    return result.stdout


def desktop_entry(root):
    """The desktop entry's id (its file name without .desktop) and its fields."""
    entries = list((root / "packaging").glob("*.desktop"))
    expect(len(entries) == 1, f"one desktop entry in packaging/, not {len(entries)}")
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(entries[0])
    return entries[0].name.removesuffix(".desktop"), parser["Desktop Entry"]


def icons(text):
    """The pictures of a _NET_WM_ICON value (width, height, then width x height ARGB pixels, again for
    each size) as (width, height, pixels)."""
    numbers = [int(word) for word in text.split("=", 1)[1].replace(",", " ").split()]
    found = []
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        pixels = numbers[2:2 + width * height]
        expect(width > 0 and height > 0 and len(pixels) == width * height, f"a malformed _NET_WM_ICON ({width} x {height})")
        found.append((width, height, pixels))
        numbers = numbers[2 + width * height:]
    return found


@check("desktop-identity")
def desktop_identity(check_):
    """WM_CLASS (instance and class), the desktop entry's id and its StartupWMClass are one id, and the
    window carries the app's icon (_NET_WM_ICON)."""
    entry_id, entry = desktop_entry(check_.run.root)
    expect(entry.get("StartupWMClass") == entry_id, f"StartupWMClass is {entry.get('StartupWMClass')!r}, not the entry's id {entry_id!r}")
    expect(entry.get("Icon") == entry_id, f"the entry's Icon is {entry.get('Icon')!r}, not its id {entry_id!r}")
    app = check_.launch()
    wm_class = xprop(app, "WM_CLASS").split("=", 1)[1].strip()
    expect(wm_class == f'"{entry_id}", "{entry_id}"', f"WM_CLASS is {wm_class}, not the desktop entry's id {entry_id} twice")
    # xprop reads 100 kB of a property unless told more; the icons are some 350 kB.
    pictures = icons(xprop(app, "-len", "4000000", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"))
    sizes = sorted(width for width, height, _ in pictures)
    expect(any(width >= 32 for width in sizes), f"no window icon of 32 px or more (sizes {sizes})")
    for width, height, pixels in pictures:
        opaque = sum(1 for pixel in pixels if (pixel >> 24) & 0xff > 200) / len(pixels)
        # The icon is a tile that fills most of its square.
        expect(opaque > 0.5, f"the {width} x {height} window icon is mostly transparent ({opaque:.0%} opaque)")
    check_.stop(app)


def last_lines(app, count):
    log = app.data_dir / "orvane.log"
    expect(log.exists(), f"no log file {log}")
    return log.read_text(errors="replace").splitlines()[-count:]


@check("quit-signals")
def quit_signals(check_):
    """SIGTERM, SIGINT and SIGHUP each end the window within 2 s, exit 0, as its close does: the log
    names the signal and ends with the window's closing line."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        app = check_.launch()
        sent = time.monotonic()
        app.process.send_signal(number)
        try:
            status = app.process.wait(timeout=QUIT_SECONDS)
        except subprocess.TimeoutExpired:
            check_.close_all()
            raise CheckFailed(f"{number.name}: the app still runs {QUIT_SECONDS} s later; log {app.log_path}") from None
        took = time.monotonic() - sent
        lines = last_lines(app, 2)
        app.stop()
        expect(status == 0, f"{number.name}: exit status {status}; log {app.log_path}")
        expect(len(lines) == 2 and f"window: {number.name} received" in lines[0],
               f"{number.name}: the log does not name the signal before its last line: {lines}")
        expect("window: closed after " in lines[-1], f"{number.name}: the log's last line is not the window's closing one: {lines}")
        print(f"  {number.name}: ended in {took:.2f} s", flush=True)


def portrait_crop(shot, rect):
    """The part of a window picture that shows a rectangle of the portrait layout, whatever the
    window's shape."""
    _, _, width, height = shot.info["window"]
    scale = min(width / PORTRAIT[0], height / PORTRAIT[1])
    left = (width - PORTRAIT[0] * scale) / 2
    top = (height - PORTRAIT[1] * scale) / 2
    return shot.crop((round(left + rect[0] * scale), round(top + rect[1] * scale),
                      round(left + (rect[0] + rect[2]) * scale), round(top + (rect[1] + rect[3]) * scale)))


def screen_size(app):
    width, height = xdotool(app.env, "getdisplaygeometry").split()
    return int(width), int(height)


def wait_for_geometry(check_, app, wanted, what, seconds=10):
    """Waits until the window's size is `wanted(width, height)`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        _, _, width, height = app.geometry()
        if wanted(width, height):
            return width, height
        time.sleep(0.05)
    _, _, width, height = app.geometry()
    raise CheckFailed(f"{what}: the window is {width} x {height}")


@check("full-screen")
def full_screen(check_):
    """Play takes the whole screen; F11 and a double click toggle it in the video; Escape leaves the
    video and gives back the window as it was; on Home F11 goes full screen and Escape leaves it."""
    app = check_.launch()
    screen = screen_size(app)
    _, _, *window = app.geometry()
    window = tuple(window)
    is_screen = lambda width, height: (width, height) == screen  # noqa: E731
    start_concert(check_, app)
    wait_for_geometry(check_, app, is_screen, "Play takes the whole screen")
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the concert video full screen")
    app.move((960, 540))
    app.key("F11")
    wait_for_geometry(check_, app, lambda width, height: width > height and (width, height) != screen, "F11 leaves full screen")
    xdotool(app.env, "click", "--repeat", "2", "--delay", "80", "1")
    wait_for_geometry(check_, app, is_screen, "a double click on the video goes full screen")
    app.key("Escape")
    check_.wait_for_home(app, 10, "Home after Escape in the video")
    wait_for_geometry(check_, app, lambda width, height: (width, height) == window, f"the window back at {window[0]} x {window[1]}")
    app.key("F11")
    wait_for_geometry(check_, app, is_screen, "F11 on Home goes full screen")
    # Home keeps its portrait layout, letterboxed in the screen (the suite's places read a landscape
    # window as the video's layout).
    check_.wait_for(app, lambda shot: is_primary_button(portrait_crop(shot, inset(places.CONCERT_BUTTON, 40))), 10,
                    "Home full screen")
    app.key("Escape")
    wait_for_geometry(check_, app, lambda width, height: (width, height) == window, "Escape leaves full screen")
    check_.wait_for_home(app, 10, "Home after Escape left full screen")
    check_.stop(app)
