"""The soak in the real window: a seeded random walk of clicks, held drags of the pager and the scroll
views, keys and pauses, sent through the X server to one launch of the app, with its resident memory
read every minute. Every few hundred actions a probe finds the way back to Home (Escape and the close
and back buttons a person would use); not finding it within a bound is a stuck app."""

import random
import time

import places
from suite import TRAILER_FILE, CheckFailed, no_browser_env

PROBE_EVERY = 250
PROBE_ROUNDS = 8

# Where a person taps: every control the checks know, in portrait and in the landscape video.
TARGETS = [places.CONCERT_BUTTON, places.ABOUT_BUTTON, places.BACK_BUTTON, places.PLAY_BUTTON, places.VOLUME_SLIDER,
           places.TRAILER_BUTTON, places.WEBSITE_BUTTON, places.TRAILER_CLOSE_BUTTON, places.DETAIL_CLOSE_BUTTON,
           places.INFO_BUTTON, places.MORE_INFO_BUTTON, places.INFO_HIDE_BUTTON, places.GOT_IT_BUTTON,
           *places.NAV_ITEMS.values(), *(places.cell(index) for index in range(9))]
KEYS = ["Escape", "space", "Tab", "Return", "BackSpace"]


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Walk:
    def __init__(self, check_, app, seed):
        self.check = check_
        self.app = app
        self.random = random.Random(seed)
        self.counts = {}

    def point(self):
        width, height = (1920, 1080) if self.app.landscape() else (1080, 1920)
        return self.random.uniform(0, width), self.random.uniform(0, height)

    def act(self):
        roll = self.random.random()
        app = self.app
        if roll < 0.45:
            kind = "tap a control"
            app.click(places.VIDEO_CLOSE_BUTTON if app.landscape() else self.random.choice(TARGETS))
        elif roll < 0.55:
            kind = "tap anywhere"
            app.click((*self.point(), 0, 0))
        elif roll < 0.70:
            kind = "drag sideways"
            start = self.point()
            self._drag(start, (start[0] + self.random.choice((-1, 1)) * self.random.uniform(100, 800), start[1]))
        elif roll < 0.82:
            kind = "drag up or down"
            start = self.point()
            self._drag(start, (start[0], start[1] + self.random.choice((-1, 1)) * self.random.uniform(100, 900)))
        elif roll < 0.92:
            kind = "key"
            app.move(self.point())
            app.key(self.random.choice(KEYS))
        else:
            kind = "pause"
            time.sleep(self.random.uniform(0, 2))
        self.counts[kind] = self.counts.get(kind, 0) + 1
        time.sleep(self.random.uniform(0.0, 0.15))

    def _drag(self, start, end):
        width, height = (1920, 1080) if self.app.landscape() else (1080, 1920)
        end = (min(max(end[0], 1), width - 1), min(max(end[1], 1), height - 1))
        self.app.press((*start, 0, 0))
        self.app.drag_to(end, steps=self.random.randint(2, 8), step_delay=0.01)
        self.app.release()

    def probe(self, index):
        """Finds Home again as a person would; a walk that cannot is stuck."""
        app = self.app
        for _ in range(PROBE_ROUNDS):
            shot = app.screenshot()
            if self.check.home_shown(app, shot):
                return
            if app.landscape():
                app.move((960, 540))
                app.key("Escape")
                app.click((960, 540, 0, 0))
                time.sleep(0.4)
                app.click(places.VIDEO_CLOSE_BUTTON)
            else:
                app.move((540, 1000))
                app.key("Escape")
                time.sleep(0.5)
                for target in (places.GOT_IT_BUTTON, places.DETAIL_CLOSE_BUTTON, places.BACK_BUTTON):
                    app.click(target)
                    time.sleep(0.4)
            time.sleep(1.5)
        self.check.shot(app, f"stuck-after-action-{index}")
        raise CheckFailed(f"no way back to Home after action {index}")


def soak(check_, actions, seed):
    """`actions` random actions through the X server; the app must stay up, find Home at each probe
    and leave no sanitizer report. Prints the resident memory by minute."""
    # Links open nowhere: with no browser to start, the app shows its message instead.
    app = check_.launch(settings=[TRAILER_FILE], env=no_browser_env(check_))
    walk = Walk(check_, app, seed)
    started = time.monotonic()
    minutes = [resident_kib(app.process.pid)]
    probes = 0
    for index in range(1, actions + 1):
        if not app.alive():
            raise CheckFailed(f"the app ended at action {index} (status {app.process.returncode}); log {app.log_path}")
        walk.act()
        if time.monotonic() - started >= 60 * len(minutes):
            minutes.append(resident_kib(app.process.pid))
            print(f"  minute {len(minutes) - 1}: {index} actions, RSS {minutes[-1] // 1024} MiB", flush=True)
        if index % PROBE_EVERY == 0:
            walk.probe(index)
            probes += 1
    walk.probe(actions)
    probes += 1
    minutes.append(resident_kib(app.process.pid))
    check_.stop(app)
    wall = time.monotonic() - started
    print(f"  soak: seed {seed}, {actions} actions in {wall:.0f} s, {probes} probes found Home; actions {walk.counts}")
    print(f"  soak: RSS by minute (MiB): {' '.join(str(kib // 1024) for kib in minutes)}")
