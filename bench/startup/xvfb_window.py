"""A real window under Xvfb for the benchmarks: the X server, the program's window found by its
process, input through XTEST (xdotool), and the moments the window's pixels changed, read from the
X server's damage reports (one frame each, as the screen gets them)."""

import ctypes
import os
import select
import shutil
import subprocess
import time

PORTRAIT = (1080, 1920)
LANDSCAPE = (1920, 1080)


class Xvfb:
    def __init__(self, size="1920x1080x24"):
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            raise SystemExit("needs Xvfb and xdotool (scripts/packages.txt)")
        for number in range(140, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
                break
        self.display = f":{number}"
        self.process = subprocess.Popen(["Xvfb", self.display, "-screen", "0", size, "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return
            time.sleep(0.05)
        raise RuntimeError("Xvfb did not start")

    def close(self):
        self.process.terminate()
        self.process.wait()


def xdotool(env, *args):
    return subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True, text=True, timeout=60).stdout


class Window:
    """A program's window on the display; points are given in its layout space (1080x1920 portrait,
    1920x1080 landscape), scaled as the app scales its stage."""

    def __init__(self, env, command, extra_env=None, timeout=20):
        self.env = dict(env, **(extra_env or {}))
        self.process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        self.window = None
        while time.monotonic() < deadline and not self.window:
            found = xdotool(self.env, "search", "--onlyvisible", "--pid", self.process.pid).split()
            self.window = found[0] if found else None
            time.sleep(0.1)
        if not self.window:
            self.stop()
            raise RuntimeError(f"no window of {command[0]}")

    def geometry(self):
        values = dict(line.split("=", 1) for line in xdotool(self.env, "getwindowgeometry", "--shell", self.window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def landscape(self):
        _, _, width, height = self.geometry()
        return width > height

    def to_screen(self, point):
        x, y, width, height = self.geometry()
        layout = LANDSCAPE if width > height else PORTRAIT
        scale = min(width / layout[0], height / layout[1])
        return (round(x + (width - layout[0] * scale) / 2 + point[0] * scale),
                round(y + (height - layout[1] * scale) / 2 + point[1] * scale))

    def click(self, point):
        x, y = self.to_screen(point)
        xdotool(self.env, "mousemove", x, y, "mousedown", 1, "mouseup", 1)

    def rss_mib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0.0

    def threads(self):
        return len(os.listdir(f"/proc/{self.process.pid}/task"))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong)]


class FrameRecorder:
    """The moments a window's pixels changed, from the X server's damage reports: a report that
    comes within 3 ms of the one before belongs to the same frame."""

    MERGE_SECONDS = 0.003

    def __init__(self, display, window):
        self._x = ctypes.CDLL("libX11.so.6")
        self._damage = ctypes.CDLL("libXdamage.so.1")
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XPending", "XConnectionNumber", "XFlush", "XSync", "XCloseDisplay"):
            getattr(self._x, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if name == "XSync" else [])
        self._x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self._damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        self._damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self._damage.XDamageCreate.restype = ctypes.c_ulong
        self._damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        self._display = self._x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError("cannot open the display")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self._damage.XDamageQueryExtension(self._display, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no damage extension")
        self._notify = event_base.value
        # XDamageReportNonEmpty: one report each time the damage becomes non-empty; subtracting
        # after each report arms the next.
        self._handle = self._damage.XDamageCreate(self._display, int(window), 3)
        self._x.XSync(self._display, 0)
        self._fd = self._x.XConnectionNumber(self._display)
        self._event = ctypes.create_string_buffer(256)

    def record(self, seconds, during=None):
        """Frame times (time.monotonic) over `seconds`; `during` (a Popen) is waited for too."""
        self._drain([])
        frames = []
        end = time.monotonic() + seconds
        while time.monotonic() < end or (during and during.poll() is None):
            select.select([self._fd], [], [], 0.05)
            self._drain(frames)
        return frames

    def _drain(self, frames):
        while self._x.XPending(self._display):
            self._x.XNextEvent(self._display, self._event)
            now = time.monotonic()
            if ctypes.cast(self._event, ctypes.POINTER(ctypes.c_int))[0] == self._notify:
                self._damage.XDamageSubtract(self._display, self._handle, 0, 0)
                if not frames or now - frames[-1] > self.MERGE_SECONDS:
                    frames.append(now)
        self._x.XFlush(self._display)

    def close(self):
        self._x.XCloseDisplay(self._display)


def percentile(values, share):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]
