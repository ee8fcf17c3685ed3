#!/usr/bin/env python3
"""Frames while scrolling the gallery's grid in the real window, side by side with Qt Quick's own
list scrolled by the same input on the same renderer, as one markdown table.

Xvfb 1920x1080, the app's 540x960 window on the demo content at the gallery's grid; the floor is
`minimal_quick --scroll` (a ListView of 200 rows) with Qt Quick's software renderer, which the app
picks under Xvfb too. Input goes in through XTEST: runs of 12 wheel notches 12 ms apart down from
the top (the demo's grid ends after about 13; each run measured alone), and a held drag moving 8 px
every 8 ms, up and down. A frame is a change of the
window's pixels as the X server reports it (damage); the intervals between frames while the input
lasts give the median, the 95th percentile and the frames a second. Each round runs every program
once, in turn; the table gives medians over the rounds.

    bench/gallery/scroll_frames.py --build build/release [--before OTHER_BUILD] [--rounds 3]
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench" / "startup"))
from xvfb_window import FrameRecorder, Window, Xvfb, percentile, xdotool  # noqa: E402

GRID_MIDDLE = (540, 950)
DRAG_START = (540, 1400)


WHEEL_NOTCHES = 12
WHEEL_RUNS = 6


def wheel_commands():
    """Notches 12 ms apart, down from the top: the demo's grid ends after about 13."""
    return ["click", "--repeat", WHEEL_NOTCHES, "--delay", 12, 5]


def back_to_top(window):
    xdotool(window.env, "click", "--repeat", WHEEL_NOTCHES + 4, "--delay", 5, 4)
    time.sleep(0.6)


def drag_commands(window):
    """A held drag: 8 px every 8 ms, 40 moves up then 40 down, twice, then let go at rest."""
    x, y = window.to_screen(DRAG_START)
    commands = ["mousemove", x, y, "mousedown", 1, "sleep", 0.05]
    for _ in range(2):
        for step in (-8, 8):
            for _ in range(40):
                commands += ["mousemove_relative", "--", 0, step, "sleep", 0.008]
    return commands + ["sleep", 0.2, "mouseup", 1]


def measure(display, window, commands, trim=2):
    """Intervals (ms) between the frames drawn while `commands` ran, less `trim` at each end."""
    recorder = FrameRecorder(display, window.window)
    try:
        during = subprocess.Popen(["xdotool", *map(str, commands)], env=window.env)
        frames = recorder.record(0, during)
    finally:
        recorder.close()
    intervals = [(b - a) * 1000 for a, b in zip(frames, frames[1:])]
    # The first frames answer the first input after a rest; the last ones the lift.
    return intervals[trim:len(intervals) - trim] if len(intervals) > 4 * trim else intervals


def figures(intervals):
    if not intervals:
        return {"median": float("nan"), "p95": float("nan"), "fps": 0.0}
    return {"median": statistics.median(intervals), "p95": percentile(intervals, 0.95),
            "fps": 1000 * len(intervals) / sum(intervals)}


def open_app(env, binary):
    data = tempfile.mkdtemp(prefix="orvane-scroll-")
    window = Window(env, [str(binary), "--data-dir", data])
    window.data = data
    time.sleep(4)
    window.click((540, 1580))  # Home: About
    time.sleep(2.5)
    window.click((675, 1820))  # the bar: Gallery
    time.sleep(3)
    xdotool(window.env, "mousemove", *window.to_screen(GRID_MIDDLE))
    time.sleep(0.5)
    return window


def open_floor(env, build):
    window = Window(env, [str(build / "bench" / "qt" / "minimal_quick"), "--scroll"], {"QT_QUICK_BACKEND": "software"})
    time.sleep(1.5)
    xdotool(window.env, "mousemove", *window.to_screen(GRID_MIDDLE))
    time.sleep(0.3)
    return window


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "release")
    parser.add_argument("--before", type=Path, help="another build of the app to run beside this one")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--shots", type=Path, help="a folder for a screenshot of each program at its grid")
    args = parser.parse_args()
    programs = [("floor: Qt Quick ListView", lambda env: open_floor(env, args.build))]
    if args.before:
        programs.append(("app before", lambda env: open_app(env, args.before / "driver" / "orvane")))
    programs.append(("app", lambda env: open_app(env, args.build / "driver" / "orvane")))

    server = Xvfb()
    results = {name: {"wheel": [], "drag": []} for name, _ in programs}
    try:
        for round_ in range(args.rounds):
            for name, opener in programs:
                window = opener(server.env)
                try:
                    if args.shots and round_ == 0:
                        args.shots.mkdir(parents=True, exist_ok=True)
                        subprocess.run(["import", "-window", "root", str(args.shots / (name.split(":")[0].replace(" ", "_") + ".png"))],
                                       env=server.env, check=False)
                    # Each run of notches is measured alone: the pause between two is no frame due.
                    wheel = []
                    for _ in range(WHEEL_RUNS):
                        back_to_top(window)
                        wheel += measure(server.display, window, wheel_commands(), trim=0)
                    results[name]["wheel"].append(figures(wheel))
                    # The drag starts at the top too, so it never holds the grid against an end.
                    back_to_top(window)
                    time.sleep(0.4)
                    results[name]["drag"].append(figures(measure(server.display, window, drag_commands(window))))
                finally:
                    window.stop()
                    if hasattr(window, "data"):
                        shutil.rmtree(window.data, ignore_errors=True)
                print(f"round {round_ + 1}: {name}: " + ", ".join(
                    f"{kind} p95 {results[name][kind][-1]['p95']:.1f} ms {results[name][kind][-1]['fps']:.0f}/s" for kind in ("wheel", "drag")),
                    file=sys.stderr)
    finally:
        server.close()

    def med(name, kind, key):
        return statistics.median(run[key] for run in results[name][kind])

    floor = programs[0][0]
    print(f"| Input (medians of {args.rounds} rounds) | Program | Median interval | p95 interval | Frames a second | p95 / floor |")
    print("|---|---|---|---|---|---|")
    for kind, label in (("wheel", f"wheel, {WHEEL_RUNS} x {WHEEL_NOTCHES} notches 12 ms apart"), ("drag", "drag, a move every 8 ms")):
        for name, _ in programs:
            ratio = med(name, kind, "p95") / med(floor, kind, "p95")
            print(f"| {label} | {name} | {med(name, kind, 'median'):.1f} ms | {med(name, kind, 'p95'):.1f} ms | "
                  f"{med(name, kind, 'fps'):.0f} | {ratio:.2f} |")


if __name__ == "__main__":
    main()
