"""One launch of the real `orvane` binary in the suite's X server, driven only through the X server:
pointer and keys go in as XTEST events (xdotool), pictures come out as screenshots of the root window.

Places are given in the app's layout space (1080x1920 portrait, 1920x1080 landscape), scaled and
centred into the window's current size as the view does, so the suite follows the window's shape."""

import os
import signal
import subprocess
import tempfile
import time
from pathlib import Path

from PIL import Image

PORTRAIT = (1080, 1920)
LANDSCAPE = (1920, 1080)


class WindowError(RuntimeError):
    pass


def xdotool(env, *args, check=True):
    result = subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise WindowError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
    return result.stdout


class AppWindow:
    def __init__(self, program: Path, env, x_env, log_path: Path, arguments=(), data_dir=None, cwd=None):
        # The app's environment may differ from the one the X clients of the suite run in.
        self.env = x_env
        self.log_path = log_path
        self.data_dir = Path(data_dir) if data_dir else Path(tempfile.mkdtemp(prefix="orvane-window-data-"))
        self._own_data = data_dir is None
        # The terminal shows info lines too: the captured log is what a failed check is read with.
        argv = [str(program), "--data-dir", str(self.data_dir), "--log-level", "info"]
        for setting in arguments:
            argv += ["--set", setting]
        self._log = open(log_path, "wb")
        self.process = subprocess.Popen(argv, env=env, stdout=self._log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, cwd=cwd, start_new_session=True)
        self.window = None

    # --- the process -------------------------------------------------------------------------------

    def alive(self):
        return self.process.poll() is None

    def log_text(self):
        if not self._log.closed:
            self._log.flush()
        return self.log_path.read_text(errors="replace")

    def wait_for_window(self, seconds=60):
        """The app's top-level window, once it is mapped."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not self.alive():
                raise WindowError(f"the app ended with status {self.process.returncode} before its window showed")
            found = xdotool(self.env, "search", "--onlyvisible", "--pid", self.process.pid, check=False).split()
            if found:
                self.window = found[-1]
                return self.window
            time.sleep(0.05)
        raise WindowError(f"no window within {seconds} s")

    def stop(self):
        """Ends the app (if it still runs) and removes its data folder; a second call does nothing."""
        if self._log.closed:
            return self.process.returncode
        if self.alive():
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()
        if self._own_data:
            subprocess.run(["rm", "-rf", str(self.data_dir)])
        return self.process.returncode

    # --- where things are --------------------------------------------------------------------------

    def geometry(self):
        """The window's (x, y, width, height) on the screen now."""
        values = {}
        for line in xdotool(self.env, "getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def landscape(self):
        _, _, width, height = self.geometry()
        return width > height

    def to_screen(self, layout_point):
        """A point of the layout space as a point of the screen, as the view scales its stage."""
        x, y, width, height = self.geometry()
        layout = LANDSCAPE if width > height else PORTRAIT
        scale = min(width / layout[0], height / layout[1])
        offset_x = (width - layout[0] * scale) / 2
        offset_y = (height - layout[1] * scale) / 2
        return round(x + offset_x + layout_point[0] * scale), round(y + offset_y + layout_point[1] * scale)

    def to_screen_rect(self, rect):
        left, top = self.to_screen((rect[0], rect[1]))
        right, bottom = self.to_screen((rect[0] + rect[2], rect[1] + rect[3]))
        return left, top, right, bottom

    @staticmethod
    def centre(rect):
        return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2

    # --- input, through the X server ---------------------------------------------------------------

    def move(self, layout_point):
        xdotool(self.env, "mousemove", *self.to_screen(layout_point))

    def click(self, rect):
        """A quick click in the middle of a layout rectangle: press and release in one request."""
        x, y = self.to_screen(self.centre(rect))
        xdotool(self.env, "mousemove", x, y, "mousedown", 1, "mouseup", 1)

    def press(self, rect):
        x, y = self.to_screen(self.centre(rect))
        xdotool(self.env, "mousemove", x, y, "mousedown", 1)

    def release(self):
        xdotool(self.env, "mouseup", 1)

    def drag_to(self, layout_point, steps=8, step_delay=0.02):
        """Moves the pressed pointer to a layout point in small steps, as a hand does."""
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env, capture_output=True, text=True).stdout
        here = dict(line.split("=") for line in out.split())
        start = int(here["X"]), int(here["Y"])
        end = self.to_screen(layout_point)
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            xdotool(self.env, "mousemove", x, y)
            time.sleep(step_delay)

    def key(self, name):
        """A key to the window under the pointer (no window manager: the focus follows the pointer)."""
        xdotool(self.env, "key", name)

    # --- pictures ----------------------------------------------------------------------------------

    def screenshot(self, path: Path = None):
        """The window's part of the root window as drawn now."""
        x, y, width, height = self.geometry()
        with tempfile.NamedTemporaryFile(suffix=".png", delete=False) as file:
            target = file.name
        try:
            subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage", target],
                           env=self.env, check=True, capture_output=True, timeout=30)
            picture = Image.open(target).convert("RGB")
            picture.load()
        finally:
            os.unlink(target)
        picture.info["window"] = (x, y, width, height)
        if path:
            picture.save(path)
        return picture

    def layout_crop(self, picture, rect):
        """The part of a window picture that shows a layout rectangle."""
        x, y, _, _ = picture.info["window"]
        left, top, right, bottom = self.to_screen_rect(rect)
        return picture.crop((left - x, top - y, right - x, bottom - y))
