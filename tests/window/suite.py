"""The frame a check runs in: one X session for the whole run, launches of the app inside it, a folder
of pictures per check (kept only when the check fails), and waiting on what the window shows."""

import re
import shutil
import signal
import time
from pathlib import Path

import pictures
import places
from app_window import AppWindow, WindowError

DEMO_SPACE_ID = "orvanedemo01"
DEMO_TOKEN = "oRvAnEdEmO7q2Lm9Xc4Vb8Nt1Kw6Hs3Jp5Dg0Fz4Ye2"
# The bundled concert video stands in for the trailer's web address: this machine has no network.
TRAILER_FILE = "film.trailer_url=file:///star_field_fly_v03.mp4"
LAUNCH_SECONDS = 90
THREAD_WARNING = "was not created in the main() thread"
SANITIZER_REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:")


class CheckFailed(AssertionError):
    pass


def is_primary_button(picture):
    """The filled blue of a primary button ("Concert Experience", "Play")."""
    red, green, blue = (sum(channel) / len(channel) for channel in zip(*picture.getdata()))
    return blue > 170 and red < 150 and blue - red > 70


class Check:
    """One check's launches and pictures."""

    def __init__(self, run, name):
        self.run = run
        self.name = name
        self.folder = run.out / name
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        self.apps = []
        self._shots = 0

    # --- launches ----------------------------------------------------------------------------------

    def launch(self, sound=True, accessibility=False, settings=(), env=None, data_dir=None, wait_home=True, window=None):
        """`window`: the X window the app draws in when it is no X client itself (a compositor's)."""
        index = len(self.apps) + 1
        app = AppWindow(self.run.program, self.run.session.app_env(sound, accessibility, env), self.run.session.env,
                        self.folder / f"app-{index}.log", settings, data_dir=data_dir, cwd=self.run.root)
        self.apps.append(app)
        try:
            if window:
                app.window = window
            else:
                app.wait_for_window(LAUNCH_SECONDS)
        except WindowError as error:
            raise CheckFailed(f"launch {index}: {error}") from None
        if wait_home:
            self.wait_for_home(app)
        return app

    def wait_for_home(self, app, seconds=LAUNCH_SECONDS, what="the Home screen"):
        return self.wait_for(app, lambda shot: self.home_shown(app, shot), seconds, what, settle=0.4)

    @staticmethod
    def home_shown(app, shot):
        return not app.landscape() and is_primary_button(app.layout_crop(shot, inset(places.CONCERT_BUTTON, 40)))

    def stop(self, app):
        """Ends a launch; a launch that ended by itself, or with a sanitizer report, fails the check."""
        ended_alone = not app.alive()
        status = app.stop()
        log = app.log_text() if app.log_path.exists() else ""
        if ended_alone:
            raise CheckFailed(f"the app ended by itself with status {status}{crash_name(status)}; log {app.log_path}")
        if SANITIZER_REPORT.search(log):
            raise CheckFailed(f"a sanitizer report in {app.log_path}")
        return log

    def close_all(self):
        for app in self.apps:
            app.stop()

    # --- pictures ----------------------------------------------------------------------------------

    def shot(self, app, label):
        """A screenshot of the window, kept in the check's folder under a running number."""
        self._shots += 1
        path = self.folder / f"{self._shots:03d}-{slug(label)}.png"
        return app.screenshot(path)

    def wait_for(self, app, predicate, seconds, what, settle=0.0):
        """Screenshots until `predicate(picture)` holds (then waits `settle` s and looks once more, so
        a fade has ended); fails with the last picture kept."""
        deadline = time.monotonic() + seconds
        last = None
        while time.monotonic() < deadline:
            if not app.alive():
                raise CheckFailed(f"the app ended (status {app.process.returncode}{crash_name(app.process.returncode)}) "
                                  f"while waiting for {what}; log {app.log_path}")
            last = app.screenshot()
            if predicate(last):
                if settle:
                    time.sleep(settle)
                    last = app.screenshot()
                    if not predicate(last):
                        continue
                self._keep(last, what)
                return last
            time.sleep(0.1)
        if last is not None:
            self._keep(last, "not-" + what)
        raise CheckFailed(f"{what} not shown within {seconds} s")

    def wait_still(self, app, area, what, unlike=None, seconds=30, still=1.0):
        """Screenshots until the layout area `area` no longer looks like `unlike` (a crop of it) and
        has looked the same for `still` seconds: a fade changes it every frame, and on a loaded
        machine a fade takes as long as its frames come."""
        deadline = time.monotonic() + seconds
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            if not app.alive():
                raise CheckFailed(f"the app ended (status {app.process.returncode}{crash_name(app.process.returncode)}) "
                                  f"while waiting for {what}; log {app.log_path}")
            shot = app.screenshot()
            crop = app.layout_crop(shot, area)
            if unlike is not None and pictures.difference(unlike, crop) == 0:
                last = None
            elif last is None or pictures.difference(last, crop) > 0:
                last, since = crop, time.monotonic()
            elif time.monotonic() - since >= still:
                self._keep(shot, what)
                return shot
            time.sleep(0.1)
        self._keep(shot, "not-" + what)
        raise CheckFailed(f"{what} not shown within {seconds} s (the picture kept changing)")

    def _keep(self, picture, label):
        self._shots += 1
        picture.save(self.folder / f"{self._shots:03d}-{slug(label)}.png")

    def changes(self, app, action, area, what, seconds=8, share=0.05):
        """Does `action`, then waits until the layout area `area` looks different from before."""
        before = app.layout_crop(self.shot(app, "before-" + slug(what)), area)
        action()
        return self.wait_for(app, lambda shot: pictures.changed_share(before, app.layout_crop(shot, area)) > share, seconds, what)


def no_browser_env(check_):
    """A launch's PATH with no program on it, so no browser can be started for a link."""
    empty = check_.folder / "no-programs"
    empty.mkdir(exist_ok=True)
    return {"PATH": str(empty), "BROWSER": ""}


def inset(rect, by):
    return (rect[0] + by, rect[1] + by, rect[2] - 2 * by, rect[3] - 2 * by)


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")[:60]


def crash_name(status):
    if status is not None and status < 0:
        return f" ({signal.Signals(-status).name})"
    return ""


class Run:
    """What every check shares: the binaries, the session, the folder of pictures."""

    def __init__(self, root: Path, program: Path, service_program: Path, session, out: Path):
        self.root = root
        self.program = program
        self.service_program = service_program
        self.session = session
        self.out = out
        self.demo = root / "demo"
