"""The app under a Wayland compositor: weston, its output a window of the suite's X server, so the
screenshots and XTEST input of every other check reach the app through the compositor."""

from app_window import xdotool
from checks import check, expect
from launch_checks import first_click_answered

SOCKET = "orvane-wayland"
# A phone-shaped output; the kiosk shell gives the app all of it.
OUTPUT_SIZE = (540, 960)


@check("wayland")
def wayland(check_):
    """Under weston the window shows Home and answers a click, drawn through Qt's Wayland platform."""
    session = check_.run.session
    compositor, window = session.start_weston(SOCKET, OUTPUT_SIZE)
    try:
        app = check_.launch(env={"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": SOCKET}, window=window)
        expect(not xdotool(app.env, "search", "--pid", app.process.pid, check=False).split(),
               "the app opened a window of the X server: it did not run on Wayland")
        first_click_answered(check_, app, 1)
        check_.stop(app)
    finally:
        check_.close_all()
        session.stop_child(compositor)
