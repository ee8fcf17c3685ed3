#!/usr/bin/env python3
"""Memory at Home after playing the concert video again and again, in the real window under Xvfb,
as one markdown table.

Each run starts the app on the demo content in a fresh data folder and reads its resident memory at
Home before any play (the floor: the same Home that never played), then plays the video eight
times: Home, Concert Experience, Play through XTEST, three seconds of playback, the close button,
and Home again, where the memory and the thread count are read once the fades are over. Builds
given with --before run in turn with this one, round by round; the table gives medians.

    bench/startup/video_memory.py --build build/release [--before OTHER_BUILD] [--rounds 2] [--plays 8]
"""

import argparse
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xvfb_window import Window, Xvfb  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
CONCERT_BUTTON = (540, 1380)
PLAY_BUTTON = (540, 1230)
VIDEO_CLOSE_BUTTON = (1800, 120)


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return False


def run(env, binary, plays):
    """[(rss MiB, threads)] at Home: before any play, then after each play."""
    data = tempfile.mkdtemp(prefix="orvane-video-memory-")
    window = Window(env, [str(binary), "--data-dir", data])
    try:
        time.sleep(5)
        at_home = [(window.rss_mib(), window.threads())]
        for play in range(plays):
            window.click(CONCERT_BUTTON)
            time.sleep(2.5)
            window.click(PLAY_BUTTON)
            if not wait_for(window.landscape, 10):
                raise RuntimeError(f"play {play + 1}: the video did not start")
            time.sleep(3)
            window.click(VIDEO_CLOSE_BUTTON)
            if not wait_for(lambda: not window.landscape(), 10):
                raise RuntimeError(f"play {play + 1}: the video did not close")
            time.sleep(3)
            at_home.append((window.rss_mib(), window.threads()))
        return at_home
    finally:
        window.stop()
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "release")
    parser.add_argument("--before", type=Path, help="another build of the app to run beside this one")
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--plays", type=int, default=8)
    args = parser.parse_args()
    builds = ([("before", args.before)] if args.before else []) + [("app", args.build)]
    server = Xvfb()
    results = {name: [] for name, _ in builds}
    try:
        for round_ in range(args.rounds):
            for name, build in builds:
                at_home = run(server.env, build / "driver" / "orvane", args.plays)
                results[name].append(at_home)
                print(f"round {round_ + 1}: {name}: " + " ".join(f"{rss:.0f}" for rss, _ in at_home) + " MiB", file=sys.stderr)
    finally:
        server.close()

    print(f"| Build (medians of {args.rounds} runs) | Home, never played (floor) | after play 1 | after play {args.plays} "
          f"| play {args.plays} / play 1 | after play 1 / floor | threads: floor, play 1, play {args.plays} |")
    print("|---|---|---|---|---|---|---|")
    for name, _ in builds:
        def med(index, field=0):
            return statistics.median(at_home[index][field] for at_home in results[name])
        print(f"| {name} | {med(0):.0f} MiB | {med(1):.0f} MiB | {med(-1):.0f} MiB | {med(-1) / med(1):.2f} | "
              f"{med(1) / med(0):.2f} | {med(0, 1):.0f}, {med(1, 1):.0f}, {med(-1, 1):.0f} |")


if __name__ == "__main__":
    main()
