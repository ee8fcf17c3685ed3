"""The desktop's own habits around the video and the window: the MPRIS player on the suite's own
session bus (read and driven with gdbus), the screen saver held off while the video plays, links
reached with the keyboard, and a maximised window kept maximised."""

import subprocess
import time

import pictures
import places
from checks import check, expect, open_about, open_module, start_concert, video_is_playing
from desktop_checks import desktop_entry, xprop
from desktop_habit_checks import closed_by_key
from screen_checks import clipboard
from suite import inset, is_primary_button, no_browser_env

MPRIS_NAME = "org.mpris.MediaPlayer2.orvane"
MPRIS_PATH = "/org/mpris/MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"


def gdbus(app, *arguments, check_status=True):
    result = subprocess.run(["gdbus", "call", "--session", "--dest", MPRIS_NAME, "--object-path", MPRIS_PATH, *arguments],
                            env=app.env, capture_output=True, text=True, timeout=30)
    expect(not check_status or result.returncode == 0, f"gdbus {' '.join(arguments)}: {result.stderr.strip()}")
    return result.stdout.strip()


def mpris_property(app, interface, name):
    return gdbus(app, "--method", "org.freedesktop.DBus.Properties.Get", interface, name)


def name_owned(app):
    result = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                             "--method", "org.freedesktop.DBus.NameHasOwner", MPRIS_NAME],
                            env=app.env, capture_output=True, text=True, timeout=30)
    return "true" in result.stdout


def wait_until(condition, seconds, what):
    """Waits on the app's answer over the bus or in its log (real time: the app runs on the real clock)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise AssertionError(f"not within {seconds} s: {what}")


def still_for(check_, app, area, what):
    """Two shots a second apart show the same picture in `area`."""
    first = app.layout_crop(check_.shot(app, what), area)
    time.sleep(1.0)
    second = app.layout_crop(check_.shot(app, what + " a second later"), area)
    moved = pictures.changed_share(first, second, level=16)
    expect(moved < 0.002, f"{what}: the picture still changes (changed share {moved:.4f})")


@check("media-keys")
def media_keys(check_):
    """While the concert plays the app is an MPRIS player named Orvane, with the desktop entry's id
    and the video's title; Pause stops the picture, Play starts it again, Stop closes the video and
    the name goes with it."""
    entry_id, _ = desktop_entry(check_.run.root)
    app = check_.launch()
    expect(not name_owned(app), f"{MPRIS_NAME} is on the bus before any video plays")
    start_concert(check_, app)
    wait_until(lambda: name_owned(app), 20, f"{MPRIS_NAME} on the session bus while the concert plays")
    expect("'Orvane'" in mpris_property(app, "org.mpris.MediaPlayer2", "Identity"), "the player's Identity is not Orvane")
    desktop = mpris_property(app, "org.mpris.MediaPlayer2", "DesktopEntry")
    expect(f"'{entry_id}'" in desktop, f"the player's DesktopEntry is {desktop}, not {entry_id}")
    metadata = mpris_property(app, PLAYER, "Metadata")
    expect("'xesam:title': <'star_field_fly_v03.mp4'>" in metadata and "mpris:trackid" in metadata, f"the player's Metadata: {metadata}")
    for name in ("CanPlay", "CanPause", "CanControl"):
        expect("true" in mpris_property(app, PLAYER, name), f"the player's {name} is not true")
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the concert video")
    expect("'Playing'" in mpris_property(app, PLAYER, "PlaybackStatus"), "the player does not say Playing")

    gdbus(app, "--method", f"{PLAYER}.Pause")
    wait_until(lambda: "'Paused'" in mpris_property(app, PLAYER, "PlaybackStatus"), 10, "the player Paused")
    time.sleep(0.5)  # the last frame asked before the pause may still arrive
    still_for(check_, app, places.VIDEO_PICTURE, "the paused video")
    gdbus(app, "--method", f"{PLAYER}.PlayPause")
    wait_until(lambda: "'Playing'" in mpris_property(app, PLAYER, "PlaybackStatus"), 10, "the player Playing again")
    video_is_playing(check_, app, places.VIDEO_PICTURE, "the video after PlayPause")

    gdbus(app, "--method", f"{PLAYER}.Stop")
    check_.wait_for_home(app, 15, "Home after the player's Stop")
    wait_until(lambda: not name_owned(app), 10, f"{MPRIS_NAME} released once the video closed")
    check_.stop(app)


@check("screen-saver")
def screen_saver(check_):
    """The suite's session bus has neither the ScreenSaver service nor a desktop portal: during the
    video the screen saver is held off through X11's reset, and the hold ends with the video."""
    app = check_.launch()
    start_concert(check_, app)
    wait_until(lambda: "screen saver is held off through X11's screen saver reset" in app.log_text(), 20,
               "the log naming X11's screen saver reset")
    log = app.log_text()
    expect("org.freedesktop.ScreenSaver" in log and "desktop portal" in log, "the log does not say the bus's ways were tried first")
    app.move((960, 540))
    app.key("space")
    app.key("Escape")
    check_.wait_for_home(app, 15, "Home after Escape in the video")
    wait_until(lambda: "screen saver is no longer held off" in app.log_text(), 10, "the hold released with the video")
    check_.stop(app)


# The first link of the demo space's credits ("Ines Marlow", below "Directed by"), and the layout
# area its ring is drawn in.
FIRST_CREDITS_LINK = "https://www.inesmarlow.com"
FIRST_LINK_AREA = (60, 620, 420, 110)


@check("keyboard-links")
def keyboard_links(check_):
    """Tab reaches the volume slider with a ring around it; in the credits Tab goes from the back
    button to the first link, which shows a ring, and Enter opens it (with no browser to start: the
    message, and the address on the clipboard)."""
    app = check_.launch(env=no_browser_env(check_))
    check_.changes(app, lambda: app.click(places.CONCERT_BUTTON), places.CONCERT_BUTTON, "the concert start screen")
    check_.wait_for(app, lambda shot: is_primary_button(app.layout_crop(shot, inset(places.PLAY_BUTTON, 40))), 10, "the Play button", settle=0.5)
    app.move(places.HOME_TITLE[:2])
    around_slider = inset(places.VOLUME_SLIDER, -24)
    # Reading order on this screen: the back button, Play, the volume slider.
    app.key("Tab")
    app.key("Tab")
    check_.changes(app, lambda: app.key("Tab"), around_slider, "the ring around the volume slider", share=0.01)
    app.key("Escape")
    check_.wait_for_home(app, 10, "Home again")

    open_about(check_, app)
    open_module(check_, app, "Credits")
    app.move((1060, 1000))
    check_.wait_still(app, places.MODULE_AREA, "the credits shown")
    app.key("Tab")
    time.sleep(0.3)
    check_.changes(app, lambda: app.key("Tab"), FIRST_LINK_AREA, "the ring around the first link", share=0.02)
    app.key("Return")
    wait_until(lambda: clipboard(app.env) == FIRST_CREDITS_LINK, 10, f"{FIRST_CREDITS_LINK} on the clipboard after Enter")
    expect("link click" in app.log_text(), "the app's log has no link click")
    check_.stop(app)


MAXIMISED = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")


def net_wm_state(app):
    return xprop(app, "_NET_WM_STATE")


@check("window-maximised")
def window_maximised(check_):
    """A window left maximised opens maximised the next time, and keeps the size it had before for
    its restore. The suite runs without a window manager, and Qt takes a window's maximised state
    only from one (setting _NET_WM_STATE by hand does not reach it): the check starts from the place
    a maximised window left, and reads what the window asks of the window manager with xprop."""
    folder = check_.folder / "data"
    folder.mkdir()
    normal = ("200", "60", "450", "800")
    (folder / "window.txt").write_text(" ".join(normal) + " maximised\n")
    for launch in ("first", "second"):
        app = check_.launch(data_dir=folder)
        state = net_wm_state(app)
        expect(all(atom in state for atom in MAXIMISED), f"the {launch} window does not ask to be maximised: {state.strip()}")
        check_.shot(app, f"the {launch} start")
        closed_by_key(check_, app, "ctrl+q")
        kept = (folder / "window.txt").read_text().split()
        expect(kept == [*normal, "maximised"], f"after the {launch} start the window place kept is {kept}, not the normal place and maximised")
