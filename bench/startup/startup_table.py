#!/usr/bin/env python3
"""Start-up and idle figures of the app side by side with their floors, as one markdown table.

Each round runs a floor and the app in turn (alternating, so a drift of the shared machine hits
both alike) and the table gives medians. Times are taken from outside the process: from just
before it is started to the moment its marker line is read, so dynamic loading counts.

    bench/startup/startup_table.py --build build/release [--before OTHER_BUILD] [--rounds 7]

With --before, each round also runs the other build's `orvane` right before this one's, and the
table gives both beside the same floor.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def run_to_marker(command, env, markers, timeout=60):
    """Starts `command`; returns the seconds from the start to each marker's first line and to the exit."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, text=True, errors="replace", cwd=ROOT)
    seen = {}
    try:
        for line in process.stdout:
            for marker in markers:
                if marker not in seen and marker in line:
                    seen[marker] = time.monotonic() - start
        process.wait(timeout=timeout)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    seen["exit"] = time.monotonic() - start
    missing = [marker for marker in markers if marker not in seen]
    if missing:
        raise RuntimeError(f"{command[0]}: no line with {missing}")
    return seen


def main_thread_wakeups(command, env, settle, seconds):
    """Voluntary context switches per second of the main thread after `settle` seconds."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL, cwd=ROOT)
    try:
        time.sleep(settle)
        def switches():
            with open(f"/proc/{process.pid}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        return int(line.split()[1])
            return 0
        def cpu_ticks():
            with open(f"/proc/{process.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
                return int(fields[11]) + int(fields[12])
        first, first_cpu = switches(), cpu_ticks()
        time.sleep(seconds)
        last, last_cpu = switches(), cpu_ticks()
        return (last - first) / seconds, (last_cpu - first_cpu) / os.sysconf("SC_CLK_TCK") / seconds
    finally:
        process.kill()
        process.wait()


class Xvfb:
    def __init__(self):
        self.display = None
        self.process = None

    def __enter__(self):
        if not shutil.which("Xvfb"):
            return self
        for number in range(90, 120):
            if not Path(f"/tmp/.X11-unix/X{number}").exists() and not Path(f"/tmp/.X{number}-lock").exists():
                self.process = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                for _ in range(100):
                    if Path(f"/tmp/.X11-unix/X{number}").exists():
                        break
                    time.sleep(0.05)
                self.display = f":{number}"
                break
        return self

    def __exit__(self, *exc):
        if self.process:
            self.process.terminate()
            self.process.wait()


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build" / "release"))
    parser.add_argument("--before", help="another build folder, run beside this one in every round")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--idle-seconds", type=float, default=5.0)
    args = parser.parse_args()
    build = Path(args.build)
    builds = ([("before", str(Path(args.before) / "driver" / "orvane"))] if args.before else []) + [("app", str(build / "driver" / "orvane"))]
    minimal = str(build / "bench" / "qt" / "minimal_quick")
    hello = str(build / "bench" / "startup" / "hello_libs")

    base = dict(os.environ)
    base.pop("DISPLAY", None)
    base["ASAN_OPTIONS"] = "detect_leaks=0"
    offscreen = dict(base, QT_QPA_PLATFORM="offscreen")
    data = Path(tempfile.mkdtemp(prefix="orvane-startup-"))
    script = data / "home-then-quit.txt"
    script.write_text("wait 2\ndump app\nquit\n")

    # Per figure: the floor's times and, per build, the app's.
    rows = {key: ([], {name: [] for name, _ in builds})
            for key in ("offscreen", "xvfb", "xvfb-home", "xvfb-gl", "before-main", "headless-home", "quit")}
    with Xvfb() as xvfb:
        windowed = dict(base, DISPLAY=xvfb.display) if xvfb.display else None
        # Warm the cache once: the headless figure is the start of a returning user.
        for _, orvane in builds:
            run_to_marker([orvane, "--headless", "--script", str(script), "--data-dir", str(data / "warm")], base, ["Home state show"])
        for _ in range(args.rounds):
            rows["offscreen"][0].append(run_to_marker([minimal, "--qml"], offscreen, ["first frame after"])["first frame after"])
            for name, orvane in builds:
                rows["offscreen"][1][name].append(run_to_marker([orvane, "--data-dir", str(data / "window")],
                                                                dict(offscreen, ORVANE_MEASURE_STARTUP="first-frame"),
                                                                ["view: first frame after"])["view: first frame after"])
            if windowed:
                # The fairest floor draws as the app does under Xvfb: with Qt Quick's software
                # renderer (view/graphics_choice.cpp); the OpenGL one (llvmpipe) is shown beside it.
                software = run_to_marker([minimal, "--qml"], dict(windowed, QT_QUICK_BACKEND="software"),
                                         ["first frame after"])["first frame after"]
                rows["xvfb"][0].append(software)
                rows["xvfb-home"][0].append(software)
                for name, orvane in builds:
                    app = run_to_marker([orvane, "--data-dir", str(data / "window")], dict(windowed, ORVANE_MEASURE_STARTUP="exit"),
                                        ["view: first frame after", "startup: Home first frame after"])
                    rows["xvfb"][1][name].append(app["view: first frame after"])
                    rows["xvfb-home"][1][name].append(app["startup: Home first frame after"])
                    rows["xvfb-gl"][1][name].append(app["view: first frame after"])
                rows["xvfb-gl"][0].append(run_to_marker([minimal, "--qml"], windowed, ["first frame after"])["first frame after"])
            rows["before-main"][0].append(run_to_marker([hello], base, [])["exit"])
            for name, orvane in builds:
                rows["before-main"][1][name].append(run_to_marker([orvane, "--bogus"], base, [])["exit"])
            rows["headless-home"][0].append(run_to_marker([hello], base, [])["exit"])
            for name, orvane in builds:
                headless = run_to_marker([orvane, "--headless", "--script", str(script), "--data-dir", str(data / "warm")], base,
                                         ["Home state show", "currentState"])
                rows["headless-home"][1][name].append(headless["Home state show"])
                rows["quit"][1][name].append(headless["exit"] - headless["currentState"])
        idle = None
        if windowed:
            idle = (main_thread_wakeups([minimal, "--qml", "--stay"], windowed, 3, args.idle_seconds),
                    main_thread_wakeups([builds[-1][1], "--data-dir", str(data / "window")], windowed, 8, args.idle_seconds))
    shutil.rmtree(data, ignore_errors=True)

    def ms(value):
        return f"{value * 1000:.0f} ms"

    print(f"Medians of {args.rounds} rounds, floor and app alternating; times from just before the process starts.\n")
    names = [name for name, _ in builds]
    print("| Figure | Floor | " + " | ".join(("Before" if name == "before" else "App") + " | Ratio" for name in names) + " | Goal |")
    print("|---|---|" + "---|---|" * len(names) + "---|")
    labels = {
        "offscreen": ("first frame, offscreen", "minimal QML window", "<= 1.5x"),
        "xvfb": ("first frame, Xvfb", "minimal QML window, software renderer", "<= 1.3x"),
        "xvfb-home": ("Home first frame, Xvfb", "minimal QML window, software renderer", "<= 2x"),
        "xvfb-gl": ("first frame, Xvfb", "minimal QML window, OpenGL on llvmpipe", ""),
        "before-main": ("loading before main (`orvane --bogus`)", "hello_libs (curl, simdjson, cmark)", "<= 2x"),
        "headless-home": ("headless start to Home, warm cache", "hello_libs", "<= 3x"),
    }
    for key, (label, floor_name, goal) in labels.items():
        floor, apps = rows[key]
        if not floor:
            continue
        cells = " | ".join(f"{ms(median(apps[name]))} | {median(apps[name]) / median(floor):.1f}x" for name in names)
        print(f"| {label} | {ms(median(floor))} ({floor_name}) | {cells} | {goal} |")
    quits = "".join(f" {ms(median(rows['quit'][1][name]))} | |" for name in names)
    print(f"| quit done after `quit` (headless) | |{quits} <= 50 ms |")
    if idle:
        (floor_wakeups, floor_cpu), (app_wakeups, app_cpu) = idle
        pad = " | |" * (len(names) - 1)
        print(f"| idle at Home, main-thread wakeups (this build) | {floor_wakeups:.1f}/s (minimal QML window){pad} | {app_wakeups:.1f}/s | | 0/s |")
        print(f"| idle at Home, CPU (this build) | {floor_cpu * 100:.2f}% of a core{pad} | {app_cpu * 100:.2f}% of a core | | |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
