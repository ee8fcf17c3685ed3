"""Checks of the content as the window shows it, with the stand-alone content service on the demo
space: a first start while the service is unreachable, the gallery offline from a full disk cache,
and the download progress while the gallery's pictures arrive slowly."""

import contextlib
import shutil
import time

from PIL import ImageStat

import places
from checks import check, expect, open_about, open_module
from screen_checks import varied
from session import ContentService, Gate
from suite import DEMO_SPACE_ID, DEMO_TOKEN, inset, is_primary_button


# curl's words for a connection to a closed port.
REFUSED = "Couldn't connect to server"


@contextlib.contextmanager
def demo_service(check_, faults=()):
    service = ContentService(check_.run.service_program, check_.run.demo, check_.folder, faults)
    service.start()
    try:
        yield service
    finally:
        service.stop()


@contextlib.contextmanager
def gated(service):
    gate = Gate(service.port)
    try:
        yield gate
    finally:
        gate.close()


def no_connection_shown(app, shot):
    """The no-connection card, known by its filled blue "Got it" button."""
    return is_primary_button(app.layout_crop(shot, inset(places.GOT_IT_BUTTON, 25)))


@check("unreachable-start")
def unreachable_start(check_):
    """A first start with the service unreachable: each "Got it" retries, and once the service is back the
    app loads its content by itself."""
    with demo_service(check_) as service, gated(service) as gate:
        app = check_.launch(settings=service.settings(DEMO_SPACE_ID, DEMO_TOKEN, gate.port), wait_home=False)
        check_.wait_for(app, lambda shot: no_connection_shown(app, shot), 60, "the no-connection card")
        for attempt in (1, 2):
            # A retry against a closed port fails at once, so the card may be gone for less time than a
            # screenshot takes: the attempt shows as a new refused connection in the app's log.
            refused = app.log_text().count(REFUSED)
            app.click(places.GOT_IT_BUTTON)
            check_.wait_for(app, lambda shot: app.log_text().count(REFUSED) > refused or not no_connection_shown(app, shot),
                            10, f"a new attempt after Got it {attempt}")
            check_.wait_for(app, lambda shot: no_connection_shown(app, shot), 30, f"the no-connection card after Got it {attempt}")
        gate.open()
        check_.wait_for_home(app, 75, "Home once the service is back, without a tap")
        check_.stop(app)


@check("offline-gallery")
def offline_gallery(check_):
    """A gallery whose pictures are all on disk opens offline."""
    data = check_.folder / "data"
    with demo_service(check_) as service, gated(service) as gate:
        gate.open()
        settings = service.settings(DEMO_SPACE_ID, DEMO_TOKEN, gate.port)
        app = check_.launch(settings=settings, data_dir=data)
        open_about(check_, app)
        open_module(check_, app, "Gallery")
        check_.wait_for(app, lambda shot: varied(app.layout_crop(shot, inset(places.cell(0), 20))), 30, "the grid online")
        # Every picture of the grid is fetched at once; give the disk cache its writes.
        time.sleep(4)
        check_.stop(app)
        gate.close()
        app = check_.launch(settings=settings, data_dir=data)
        open_about(check_, app)
        open_module(check_, app, "Gallery")
        check_.wait_for(app, lambda shot: varied(app.layout_crop(shot, inset(places.cell(0), 20)))
                        and not no_connection_shown(app, shot), 20, "the grid offline")
        check_.stop(app)
    shutil.rmtree(data, ignore_errors=True)


@check("progress-track")
def progress_track(check_):
    """While the gallery's pictures arrive slowly, the progress bar shows its track beside the fill."""
    bar = places.PROGRESS_BAR
    fill_start = (bar[0] + 4, bar[1] + 4, 20, bar[3] - 8)
    bar_end = (bar[0] + bar[2] - 60, bar[1] + 4, 50, bar[3] - 8)
    above = (bar_end[0], bar[1] - 60, 50, 30)

    def filling(app, shot):
        """The progress screen (a plain surface above the bar) with the fill begun."""
        plain = not varied(app.layout_crop(shot, (90, 400, 900, 300)), spread=6)
        return plain and is_primary_button(app.layout_crop(shot, fill_start))

    with demo_service(check_, faults=["assets=delay:700"]) as service:
        app = check_.launch(settings=service.settings(DEMO_SPACE_ID, DEMO_TOKEN))
        open_about(check_, app)
        app.click(places.NAV_ITEMS["Gallery"])
        shot = check_.wait_for(app, lambda shot: filling(app, shot), 20, "the progress bar filling")
        track = ImageStat.Stat(app.layout_crop(shot, bar_end).convert("L")).mean[0]
        around = ImageStat.Stat(app.layout_crop(shot, above).convert("L")).mean[0]
        expect(abs(track - around) > 8, f"no track beside the fill: the bar's empty end is as bright as the screen ({track:.0f} / {around:.0f})")
        check_.stop(app)
