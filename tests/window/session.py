"""The servers a real-window run needs, each a child process of the suite: one X server (Xvfb on a
display it picks itself), a session bus with the accessibility bus behind it, a private PulseAudio
with a null sink, and the local content service. Everything ends with the suite."""

import os
import re
import socket
import subprocess
import tempfile
import threading
import time
from pathlib import Path

SCREEN_SIZE = (1280, 1024)


class SessionError(RuntimeError):
    pass


def _wait_for(predicate, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise SessionError(f"{what} did not come up within {seconds} s")


def _read_line_from(fd, seconds, what):
    """Reads the first line a child writes to the pipe `fd` (its display number, its bus address)."""
    deadline = time.monotonic() + seconds
    data = b""
    os.set_blocking(fd, False)
    while time.monotonic() < deadline:
        try:
            chunk = os.read(fd, 4096)
        except BlockingIOError:
            chunk = None
        if chunk:
            data += chunk
            if b"\n" in data:
                return data.split(b"\n", 1)[0].decode().strip()
        elif chunk == b"":
            break
        time.sleep(0.02)
    raise SessionError(f"{what} gave no answer within {seconds} s")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Session:
    """One X server and its buses for the whole run; `env` is the environment of the X clients in it,
    `app_env()` that of one launch of the app."""

    def __init__(self, folder: Path):
        self.folder = folder
        self.children = []
        self.env = {key: value for key, value in os.environ.items() if not key.startswith(("DISPLAY", "WAYLAND", "XDG_", "DBUS_", "PULSE", "QT_"))}
        self.env["HOME"] = str(self._dir("home"))
        self.env["XDG_RUNTIME_DIR"] = str(self._dir("runtime", mode=0o700))
        self.pulse_server = None

    def _dir(self, name, mode=0o755):
        path = self.folder / name
        path.mkdir(parents=True, exist_ok=True)
        path.chmod(mode)
        return path

    def _spawn(self, argv, log_name, env=None, pass_fds=()):
        log = open(self.folder / log_name, "wb")
        child = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                 env=env or self.env, pass_fds=pass_fds, start_new_session=True)
        self.children.append(child)
        return child

    def start_x(self):
        read_end, write_end = os.pipe()
        width, height = SCREEN_SIZE
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
                     "-noreset", "+extension", "XTEST"], "xvfb.log", pass_fds=(write_end,))
        os.close(write_end)
        display = _read_line_from(read_end, 20, "Xvfb")
        os.close(read_end)
        self.env["DISPLAY"] = f":{display}"

    def start_weston(self, name, size):
        """A Wayland compositor (weston) whose output is one window of the X server, showing its one
        client at the output's full size (the kiosk shell). Returns the compositor and that X window:
        the suite's screenshots and XTEST input reach the Wayland client through it."""
        width, height = size
        log = self.folder / f"weston-{name}.log"
        compositor = self._spawn(["weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
                                  f"--socket={name}", f"--width={width}", f"--height={height}", "--idle-time=0"], log.name)
        socket_path = Path(self.env["XDG_RUNTIME_DIR"]) / name

        def output_window():
            found = re.search(r"x11 output \d+x\d+, window id (\d+)", log.read_text(errors="replace"))
            return found.group(1) if found else None

        _wait_for(lambda: compositor.poll() is not None or (socket_path.exists() and output_window()), 20, "weston")
        if compositor.poll() is not None:
            raise SessionError(f"weston ended with status {compositor.returncode}; its log: {log}")
        return compositor, output_window()

    def stop_child(self, child):
        child.terminate()
        try:
            child.wait(timeout=3)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        self.children.remove(child)

    def start_buses(self):
        """A session bus of our own; the accessibility bus starts on it when first asked for."""
        read_end, write_end = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"], "dbus.log", pass_fds=(write_end,))
        os.close(write_end)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line_from(read_end, 20, "dbus-daemon")
        os.close(read_end)

    def start_pulse(self):
        """PulseAudio as root without --system: a minimal config, a null sink, anonymous native protocol."""
        folder = self._dir("pulse")
        for name in ("run", "state", "home"):
            self._dir(f"pulse/{name}")
        socket_path = folder / "native"
        (folder / "daemon.pa").write_text(
            "load-module module-null-sink sink_name=window_test_sink\n"
            "load-module module-stream-restore restore_device=false\n"
            f"load-module module-native-protocol-unix auth-anonymous=1 socket={socket_path}\n"
            "set-default-sink window_test_sink\n")
        env = {"XDG_RUNTIME_DIR": str(folder / "run"), "PULSE_RUNTIME_PATH": str(folder / "run/pulse"),
               "PULSE_STATE_PATH": str(folder / "state"), "HOME": str(folder / "home"),
               "DBUS_SESSION_BUS_ADDRESS": "disabled:", "PATH": "/usr/bin:/bin"}
        self._spawn(["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "-F", str(folder / "daemon.pa"),
                     "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr", "--log-level=error"], "pulse.log", env=env)
        _wait_for(socket_path.exists, 10, "pulseaudio")
        self.pulse_server = f"unix:{socket_path}"

    def app_env(self, sound=True, accessibility=False, extra=None):
        """The environment of one app launch: with the private sound server, or with none at all."""
        env = dict(self.env)
        # Without a sound server the socket named here does not exist, and nothing is autospawned.
        env["PULSE_SERVER"] = self.pulse_server if sound and self.pulse_server else f"unix:{self.folder}/no-sound-server"
        if accessibility:
            # Qt joins the accessibility bus only when asked to (a screen reader turns this on).
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.update(extra or {})
        return env

    def stop(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
        for child in reversed(self.children):
            try:
                child.wait(timeout=3)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        self.children.clear()


class ContentService:
    """The stand-alone local content service on the demo space. Its certificate is made when it
    starts, and the app reads its CA file once at start, so the service runs from the beginning and a
    `Gate` in front of it plays the service being down."""

    def __init__(self, program: Path, space: Path, folder: Path, faults=()):
        self.faults = list(faults)
        self.program = program
        self.space = space
        self.folder = folder
        self.ca_file = folder / "service-ca.pem"
        self.child = None
        self.port = None

    def start(self):
        if not self.program.exists():
            raise SessionError(f"{self.program} is missing; build first (scripts/test)")
        log = open(self.folder / "content-service.log", "ab")
        self.child = subprocess.Popen([str(self.program), "--space", str(self.space), "--port", "0",
                                       "--print-ca", str(self.ca_file)]
                                      + [argument for fault in self.faults for argument in ("--fault", fault)],
                                      stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL, start_new_session=True)
        first = self.child.stdout.readline().decode().strip()
        if not first.startswith("https://127.0.0.1:"):
            raise SessionError(f"the content service did not start: {first!r}")
        self.port = int(first.rsplit(":", 1)[1])

    def settings(self, space_id, token, port=None):
        """The app's --set arguments for this service, reached on `port` (a gate's) or its own."""
        base = f"https://127.0.0.1:{port or self.port}"
        return [f"content.base_url={base}", f"content.space_id={space_id}", f"content.access_token={token}",
                f"tls.ca_file={self.ca_file}", f"connectivity.url={base}/probe", f"analytics.endpoint={base}/mp/collect"]

    def stop(self):
        if self.child and self.child.poll() is None:
            self.child.terminate()
            try:
                self.child.wait(timeout=3)
            except subprocess.TimeoutExpired:
                self.child.kill()
        self.child = None


class Gate:
    """A port on 127.0.0.1 that is closed (connections refused) until `open()`, then forwards every
    connection to `target_port`: the service coming back, as the app sees it."""

    def __init__(self, target_port):
        self.target_port = target_port
        self.port = free_port()
        self.listener = None

    def open(self):
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", self.port))
        self.listener.listen(64)
        threading.Thread(target=self._accept, args=(self.listener,), daemon=True).start()

    def _accept(self, listener):
        while True:
            try:
                client, _ = listener.accept()
            except OSError:
                return
            upstream = socket.create_connection(("127.0.0.1", self.target_port))
            for source, sink in ((client, upstream), (upstream, client)):
                threading.Thread(target=self._pump, args=(source, sink), daemon=True).start()

    @staticmethod
    def _pump(source, sink):
        try:
            while data := source.recv(65536):
                sink.sendall(data)
        except OSError:
            pass
        finally:
            for end in (source, sink):
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    def close(self):
        if self.listener:
            self.listener.close()
            self.listener = None


def new_folder(prefix):
    return Path(tempfile.mkdtemp(prefix=prefix))
