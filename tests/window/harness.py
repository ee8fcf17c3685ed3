"""Runs the real-window checks in one private X session and reports each as passed or failed.

Which checks run: --only NAME[,NAME...], --all, or by default those named in tests/window/ci-checks
(the ones CI holds the app to). --stress N replaces them with N launches that must not crash."""

import argparse
import os
import shutil
import signal
import sys
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import checks  # noqa: E402
# Each module registers its checks, in the order they run with --all.
import launch_checks  # noqa: E402
import video_checks  # noqa: E402,F401
import screen_checks  # noqa: E402,F401
import content_checks  # noqa: E402,F401
import accessibility_checks  # noqa: E402,F401
import desktop_checks  # noqa: E402,F401
import desktop_habit_checks  # noqa: E402,F401
import desktop_media_checks  # noqa: E402,F401
import wayland_checks  # noqa: E402,F401
import readme_pictures  # noqa: E402
import window_soak  # noqa: E402
from session import Session, SessionError, new_folder  # noqa: E402
from suite import Check, CheckFailed, Run  # noqa: E402


def ci_checks(folder: Path):
    lines = (folder / "ci-checks").read_text().splitlines()
    return [line.split("#")[0].strip() for line in lines if line.split("#")[0].strip()]


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", type=Path, default=here.parent.parent)
    parser.add_argument("--build", type=Path, help="the build folder holding driver/orvane (default: build/test)")
    parser.add_argument("--only", help="comma-separated check names")
    parser.add_argument("--all", action="store_true", help="every check, also those CI does not run yet")
    parser.add_argument("--stress", type=int, metavar="N", help="N launches instead of the checks")
    parser.add_argument("--soak", type=int, metavar="N", help="N random actions in one launch instead of the checks")
    parser.add_argument("--seed", type=int, default=1, help="the soak's seed (default 1)")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--screenshots", type=Path, metavar="DIR", help="write the README's video pictures to DIR instead")
    parser.add_argument("--out", type=Path, help="pictures and logs (default: out/window-tests)")
    args = parser.parse_args()
    if args.list:
        enabled = set(ci_checks(here))
        for name, function in checks.CHECKS.items():
            print(f"{name:22} {'ci ' if name in enabled else '   '} {' '.join(function.__doc__.split())}")
        return 0

    root = args.root.resolve()
    build = (args.build or root / "build/test").resolve()
    program = build / "driver/orvane"
    service_program = build / "tools/content-service/orvane-content-service"
    if not program.exists():
        print(f"window tests: {program} is missing; build first (scripts/test)", file=sys.stderr)
        return 2
    out = (args.out or root / "out/window-tests").resolve()
    out.mkdir(parents=True, exist_ok=True)
    if args.screenshots:
        names = ["screenshots"]
    elif args.soak:
        names = ["soak"]
    elif args.stress:
        names = ["stress"]
    elif args.only:
        names = [name.strip() for name in args.only.split(",")]
    elif args.all:
        names = list(checks.CHECKS)
    else:
        names = ci_checks(here)
    unknown = [name for name in names if name not in ("stress", "screenshots", "soak") and name not in checks.CHECKS]
    if unknown:
        print(f"window tests: no check named {', '.join(unknown)} (see --list)", file=sys.stderr)
        return 2

    # Stopped from outside, the run still ends its servers and launches (the finally blocks below).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGINT, signal.default_int_handler)
    # A sanitizer build's own findings end the launch that has them; leaks at exit are not this suite's.
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0")
    os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    folder = new_folder("orvane-window-session-")
    session = Session(folder)
    failed = []
    started = time.monotonic()
    try:
        session.start_x()
        session.start_buses()
        session.start_pulse()
        run = Run(root, program, service_program, session, out)
        print(f"window tests: {program} on display {session.env['DISPLAY']}; pictures in {out}", flush=True)
        for name in names:
            check_ = Check(run, name)
            began = time.monotonic()
            try:
                if name == "screenshots":
                    args.screenshots.mkdir(parents=True, exist_ok=True)
                    readme_pictures.take(check_, args.screenshots.resolve())
                elif name == "soak":
                    window_soak.soak(check_, args.soak, args.seed)
                elif name == "stress":
                    launch_checks.stress(check_, args.stress)
                else:
                    checks.CHECKS[name](check_)
                outcome = "ok"
            except CheckFailed as failure:
                outcome = f"FAILED: {failure}"
            except Exception:  # a fault of the harness itself is a failure too, with its trace
                outcome = "FAILED (harness error):\n" + traceback.format_exc()
            finally:
                check_.close_all()
            seconds = time.monotonic() - began
            if outcome == "ok":
                shutil.rmtree(check_.folder, ignore_errors=True)
            else:
                failed.append(name)
                outcome += f"\n    pictures and logs: {check_.folder}"
            print(f"  {name:22} {seconds:6.1f} s  {outcome}", flush=True)
    except (SessionError, OSError) as error:
        print(f"window tests: the session did not start: {error}", file=sys.stderr)
        return 2
    finally:
        session.stop()
        shutil.rmtree(folder, ignore_errors=True)
    total = time.monotonic() - started
    print(f"window tests: {len(names) - len(failed)} of {len(names)} passed in {total:.0f} s"
          + (f"; failed: {', '.join(failed)}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
