"""What a screen reader finds: the app's accessibility tree walked over the accessibility bus (AT-SPI),
screen by screen, with the app reached through the X server as before. Every control and every text
should be there with its role, its name and the rectangle it is drawn in."""

import os
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import places  # noqa: E402
from checks import check, expect, open_about, open_module  # noqa: E402
from suite import CheckFailed, is_primary_button, inset  # noqa: E402

BUTTON_ROLES = {"push button", "button", "toggle button"}
TEXT_ROLES = {"label", "static", "heading", "text", "paragraph", "link"}
TOLERANCE = 3

_initialised = False


def connect(env):
    """The client joins the suite's session bus (and from it the accessibility bus) once."""
    global _initialised
    if not _initialised:
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = env["DISPLAY"]
        Atspi.init()
        _initialised = True


class Node:
    def __init__(self, accessible):
        self.role = accessible.get_role_name()
        self.name = accessible.get_name() or ""
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        self.rect = (extents.x, extents.y, extents.width, extents.height)
        self.showing = accessible.get_state_set().contains(Atspi.StateType.SHOWING)
        interfaces = accessible.get_interfaces()
        count = Atspi.Action.get_n_actions(accessible) if "Action" in interfaces else 0
        self.actions = [Atspi.Action.get_action_name(accessible, index) for index in range(count)]
        self.children = [Node(accessible.get_child_at_index(index)) for index in range(accessible.get_child_count())]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def __repr__(self):
        return f"{self.role} {self.name!r} {self.rect}"


def app_tree(app, seconds=10):
    """The app's tree, found by its process id among the bus's applications."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            candidate = desktop.get_child_at_index(index)
            if candidate is not None and candidate.get_process_id() == app.process.pid:
                return Node(candidate)
        time.sleep(0.2)
    raise CheckFailed("the app is not on the accessibility bus")


class Walk:
    """One screen's tree and the problems found in it, collected so that a run reports them all."""

    def __init__(self, check_, app, screen):
        time.sleep(0.6)
        self.app = app
        self.screen = screen
        self.nodes = [node for node in app_tree(app).walk() if node.showing]
        self.problems = check_.accessibility_problems
        unnamed = [node for node in self.nodes if node.role in BUTTON_ROLES | {"slider"} and (not node.name or node.name.startswith("_"))]
        if unnamed:
            self.problem(f"controls without a name a person can read: {unnamed}")
        twice = sorted({node.name for node in self.nodes if node.role in BUTTON_ROLES and node.actions.count("Press") > 1})
        if twice:
            self.problem(f"{len(twice)} buttons list Press more than once: {twice}")

    def problem(self, text):
        self.problems.append(f"{self.screen}: {text}")

    def find(self, roles, name):
        return [node for node in self.nodes if node.role in roles and node.name == name]

    def control(self, name, rect=None, roles=BUTTON_ROLES):
        found = self.find(roles, name)
        if not found:
            self.problem(f"no control named {name!r} (controls: {sorted(n.name for n in self.nodes if n.role in roles)})")
            return
        if rect is not None:
            self._placed(name, found, rect)

    def _placed(self, name, found, rect):
        left, top, right, bottom = self.app.to_screen_rect(rect)
        expected = (left, top, right - left, bottom - top)
        if not any(near(node.rect, expected) for node in found):
            self.problem(f"{name!r} is reported at {found[0].rect}, drawn at {expected}")

    def text(self, name, rect=None):
        found = self.find(TEXT_ROLES, name)
        if not found:
            self.problem(f"no text {name!r} (texts: {sorted(n.name for n in self.nodes if n.role in TEXT_ROLES)[:12]})")
        elif rect is not None:
            self._placed(name, found, rect)

    def heading(self, name):
        if not self.find({"heading"}, name):
            self.problem(f"no heading {name!r}")

    def texts(self, role_set=TEXT_ROLES):
        return [node for node in self.nodes if node.role in role_set and node.name.strip()]


def near(first, second):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(first, second))


@check("accessibility")
def accessibility(check_):
    """An AT-SPI walk finds every control and every text, named, with its role and its true rectangle."""
    check_.accessibility_problems = []
    app = check_.launch(accessibility=True)
    connect(check_.run.session.env)

    home = Walk(check_, app, "Home")
    home.control("Concert Experience", places.CONCERT_BUTTON)
    home.control("About", places.ABOUT_BUTTON)
    home.text("ORVANE", places.HOME_TITLE)
    home.text("A concert among the stars", places.HOME_SUBTITLE)

    check_.changes(app, lambda: app.click(places.CONCERT_BUTTON), places.CONCERT_BUTTON, "the concert start screen")
    check_.wait_for(app, lambda shot: is_primary_button(app.layout_crop(shot, inset(places.PLAY_BUTTON, 40))), 10, "the Play button", settle=0.5)
    concert = Walk(check_, app, "Concert")
    concert.control("Play the concert", places.PLAY_BUTTON)
    concert.control("Back", places.BACK_BUTTON)
    concert.text("Turn your phone sideways and enjoy the flight")
    concert.text("Set the volume of the concert")
    if not [node for node in concert.nodes if node.role == "slider"]:
        concert.problem("no volume slider")
    app.click(places.BACK_BUTTON)
    check_.wait_for_home(app, 10, "Home again")

    open_about(check_, app)
    about = Walk(check_, app, "About")
    about.control("Back", places.BACK_BUTTON)
    for name, rect in places.NAV_ITEMS.items():
        about.control(name, rect)
    about.heading("About Orvane")
    if len(about.texts()) < 2:
        about.problem(f"the About module exposes {len(about.texts())} texts")

    open_module(check_, app, "Film")
    film = Walk(check_, app, "Film")
    film.control("Play trailer", places.TRAILER_BUTTON)
    film.control("Visit the website", places.WEBSITE_BUTTON)
    film.heading("Orvane")
    if len(film.texts()) < 2:
        film.problem(f"the Film module exposes {len(film.texts())} texts")

    open_module(check_, app, "Credits")
    credits = Walk(check_, app, "Credits")
    credits.heading("Credits")
    if not credits.texts({"link"}):
        credits.problem("no link in the credits")
    if len(credits.texts()) < 2:
        credits.problem(f"the Credits module exposes {len(credits.texts())} texts")

    open_module(check_, app, "Gallery")
    time.sleep(2.0)
    gallery = Walk(check_, app, "Gallery")
    cells = [node.name for node in gallery.nodes if node.role in BUTTON_ROLES and node.name not in places.NAV_ITEMS and node.name != "Back"]
    if not cells:
        gallery.problem("no gallery cell")
    elif "Open image" in cells or len(set(cells)) != len(cells):
        gallery.problem(f"gallery cells are not named after their images: {cells[:6]}")
    check_.stop(app)
    problems = check_.accessibility_problems
    expect(not problems, f"{len(problems)} accessibility problems:\n      " + "\n      ".join(problems))
