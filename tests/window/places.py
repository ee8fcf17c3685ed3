"""Where the app draws what the suite touches and looks at: rectangles (x, y, width, height) in the
layout space of the scene builders (scene/*_builder.cpp). Portrait places are in 1080x1920, the
video's in 1920x1080."""

# Home (scene/home_builder.cpp)
HOME_TITLE = (90, 250, 900, 220)
HOME_SUBTITLE = (90, 250 + 190, 900, 80)
CONCERT_BUTTON = (165, 1300, 750, 160)
ABOUT_BUTTON = (165, 1500, 750, 160)

# The chrome layer (scene/startup_builder.cpp)
BACK_BUTTON = (24, 48, 120, 120)
NO_CONNECTION_CARD = (90, 640, 900, 640)
GOT_IT_BUTTON = (90 + 270, 640 + 470, 360, 120)
SPINNER = (460, 880, 160, 160)

# The concert start screen and the video, landscape (scene/concert_builder.cpp)
PLAY_BUTTON = (240, 1150, 600, 160)
VOLUME_SLIDER = (165, 1530, 750, 80)
VIDEO_CLOSE_BUTTON = (1720, 40, 160, 160)
# The video's picture away from its close button, for "is something shown".
VIDEO_PICTURE = (200, 250, 1520, 700)

# About (scene/about_builder.cpp): modules scroll below the back button (from 180), over the bar.
MODULE_TOP = 180
NAV_ITEMS = {name: (270 * index, 1720, 270, 200) for index, name in enumerate(("About", "Film", "Gallery", "Credits"))}
# The blue underline below the About item while the About module shows.
ABOUT_UNDERLINE = (60, 1860, 150, 24)
MODULE_AREA = (0, MODULE_TOP, 1080, 1520)
TRAILER_BUTTON = (240, MODULE_TOP + 20, 600, 340)
WEBSITE_BUTTON = (165, MODULE_TOP + 550, 750, 130)
TRAILER_CLOSE_BUTTON = (920, 48, 120, 120)
TRAILER_PICTURE = (60, 700, 960, 520)

# The gallery (scene/gallery_builder.cpp): three columns of square cells in a grid 30 in from the sides.
GRID_LEFT = 30
CELL_SIDE = 1020 / 3 - 1


def cell(index):
    row, column = divmod(index, 3)
    return (GRID_LEFT + column * CELL_SIDE, MODULE_TOP + row * CELL_SIDE, CELL_SIDE, CELL_SIDE)


PROGRESS_BAR = (240, 820, 600, 24)
DETAIL_PICTURE = (0, 200, 1080, 1000)
DETAIL_CLOSE_BUTTON = (920, 48, 120, 120)
INFO_BUTTON = (60, 1680, 120, 120)
MORE_INFO_BUTTON = (200, 1680, 320, 120)
INFO_HIDE_BUTTON = (920, 590, 120, 120)
INFO_SHEET = (0, 560, 1080, 1360)
# Below the picture: where the sheet's leftover stayed over the "i" and "More info" buttons.
DETAIL_BOTTOM = (0, 1440, 1080, 480)
