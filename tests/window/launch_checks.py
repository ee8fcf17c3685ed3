"""Launch after launch: each one's window answers its first click, with a sound server and without."""

import places
from checks import check, expect
from suite import THREAD_WARNING, CheckFailed

def first_click_answered(check_, app, index):
    """The first click of a launch, on "About": the Home buttons go."""
    try:
        check_.changes(app, lambda: app.click(places.ABOUT_BUTTON), places.CONCERT_BUTTON, f"launch {index} answering its first click",
                       seconds=10)
    except CheckFailed:
        warning = " (it printed the main-thread warning)" if THREAD_WARNING in app.log_text() else ""
        raise CheckFailed(f"launch {index} ignored its first click{warning}; log {app.log_path}") from None


def consecutive_launches(check_, count, sound=True):
    for index in range(1, count + 1):
        app = check_.launch(sound=sound)
        first_click_answered(check_, app, index)
        log = check_.stop(app)
        expect(THREAD_WARNING not in log, f"launch {index} printed '{THREAD_WARNING}'")


@check("launches")
def launches(check_):
    """Twenty launches in a row, each answering its first click."""
    consecutive_launches(check_, 20)


@check("launches-no-sound")
def launches_no_sound(check_):
    """Launches with no sound server at all answer their first click as well."""
    consecutive_launches(check_, 5, sound=False)


def stress(check_, count):
    """`count` launches, each to its Home screen and its first click; not one may crash or hang."""
    failures = []
    for index in range(1, count + 1):
        try:
            app = check_.launch()
            first_click_answered(check_, app, index)
            check_.stop(app)
            outcome = "ok"
        except CheckFailed as failure:
            failures.append(f"launch {index}: {failure}")
            check_.close_all()
            outcome = f"FAILED: {failure}"
        print(f"  launch {index}/{count}: {outcome}", flush=True)
    expect(not failures, f"{len(failures)} of {count} launches failed: " + "; ".join(failures))
