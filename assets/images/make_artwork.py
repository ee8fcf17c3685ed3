#!/usr/bin/env python3
"""Draws the view's artwork into assets/images/.

    python3 assets/images/make_artwork.py

  earth.png                 512x512, the Earth, transparent background
  jupiter.png               512x512, Jupiter, transparent background
  spinner.png               256x256, a ring with a gap, white on transparent
  star_field_background.jpg 1080x1920, the night sky behind every screen
  orvane_title.png          1200x360, the Home title wordmark, transparent
  app_icon.png              512x512, the application icon

Deterministic (fixed seeds, single-threaded ImageMagick, no metadata).
Needs ImageMagick's `convert` and Python 3; the drawing helpers are shared
with the demo gallery (demo/skyart.py).
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folders clean
sys.path.insert(0, os.path.join(HERE, "..", "..", "demo"))

import skyart as art  # noqa: E402
from skyart import hex_rgb  # noqa: E402

JUPITER_BANDS = [(0, hex_rgb("#7a4a30")), (0.2, hex_rgb("#b98a62")), (0.35, hex_rgb("#e9dcc2")),
                 (0.5, hex_rgb("#c99a6a")), (0.62, hex_rgb("#f1e6d0")), (0.78, hex_rgb("#a8684a")),
                 (1, hex_rgb("#f6efe2"))]
SUN = (-0.6, 0.45, 0.65)


def out(name):
    return os.path.join(HERE, name)


def earth(work):
    surface, night = art.earth_surface(work, 11)
    art.render_planet(out("earth.png"), 512, surface, light=SUN, atmosphere=hex_rgb("#8cc8ff"),
                      night=night, tilt_deg=-18)


def jupiter(work):
    surface = art.banded_surface(work, 5, JUPITER_BANDS, spot=(-0.38, 0.35, 0.22, 0.1, hex_rgb("#c8623e")),
                                 bands=14, turbulence=0.1)
    art.render_planet(out("jupiter.png"), 512, surface, light=SUN, tilt_deg=8, limb=0.45)


def spinner(work):
    # A 300-degree arc whose opacity rises along the arc towards a rounded
    # head, so a rotation reads as motion. White, to be tinted by the view.
    size, radius, width, sweep = 256, 104.0, 18.0, 300.0
    head = math.radians(-90 + sweep)
    hx, hy = size / 2 + radius * math.cos(head), size / 2 + radius * math.sin(head)

    def shader(x, y):
        dx, dy = x - size / 2, y - size / 2
        ring = max(0.0, min(1.0, width / 2 - abs(math.hypot(dx, dy) - radius) + 0.5))
        angle = (math.degrees(math.atan2(dy, dx)) + 90) % 360
        alpha = ring * (0.1 + 0.9 * angle / sweep) if angle <= sweep else 0.0
        cap = max(0.0, min(1.0, width / 2 - math.hypot(x - hx, y - hy) + 0.5))
        return (1.0, 1.0, 1.0, max(alpha, cap))

    art.write_rgba(out("spinner.png"), size, size,
                   (shader(x + 0.5, y + 0.5) for y in range(size) for x in range(size)))


def star_field(work):
    w, h = 1080, 1920
    sky = art.gradient(work, "bg-sky", w, h, [(0, hex_rgb("#020412")), (0.55, hex_rgb("#070c26")),
                                              (0.85, hex_rgb("#0d1236")), (1, hex_rgb("#151238"))])
    haze = art.nebula(work, "bg-haze", w // 4, h // 4, 31,
                      [(0, (0, 0, 0)), (0.6, (0, 0, 0)), (0.85, hex_rgb("#1c1440")), (1, hex_rgb("#3a2a66"))],
                      blur=5)
    haze_up = work.path("bg-haze-up.png")
    art.magick(haze, "-filter", "triangle", "-resize", f"{w}x{h}!", haze_up)
    stars = art.draw_stars(work, "bg-stars", w, h, 32, 2400, max_r=1.8)
    picture = art.compose(work.path("bg.png"), sky, (haze_up, "screen"), (stars, "screen"))
    art.save(picture, out("star_field_background.jpg"), quality=84)


def title(work):
    # "ORVANE" in light capitals with a thin orbit drawn through the V.
    w, h = 1200, 360
    text = art.draw(work, "title-text", w, h,
                    f"fill #f3ecd8 font {art.FONT_LIGHT} font-size 190 gravity center text 0,-10 'ORVANE'\n")
    orbit = art.draw(work, "title-orbit", w, h,
                     "fill none stroke rgba(217,184,106,0.9) stroke-width 3 ellipse 600,170 520,70 200,340\n"
                     "fill #d9b86a stroke none circle 1090,150 1098,150\n")
    glow = work.path("title-glow.png")
    art.magick(text, "-channel", "RGBA", "-blur", "0x14", "+channel", "-channel", "A", "-evaluate", "multiply", "0.5",
               "+channel", glow)
    picture = art.compose(work.path("title.png"), glow, (orbit, "over"), (text, "over"))
    art.save(picture, out("orvane_title.png"))


def icon(work):
    size = 512
    back = art.gradient(work, "icon-back", size, size, [(0, hex_rgb("#0a1030")), (1, hex_rgb("#1c1244"))])
    stars = art.draw_stars(work, "icon-stars", size, size, 41, 160, max_r=1.6)
    planet = work.path("icon-planet.png")
    ring = art.Ring(1.3, 2.0, 20, hex_rgb("#e3cfa0"), 42, opacity=0.9)
    art.render_planet(planet, 210, art.banded_surface(work, 43, JUPITER_BANDS, bands=12), light=SUN,
                      ring=ring, canvas=460, tilt_deg=-18)
    mask = art.draw(work, "icon-mask", size, size, f"fill white roundrectangle 0,0 {size - 1},{size - 1} 96,96\n",
                    background="black")
    face = art.compose(work.path("icon-face.png"), back, (stars, "screen"), (planet, "over", "+26+26"))
    picture = work.path("icon.png")
    art.magick(face, mask, "-alpha", "off", "-compose", "copy-opacity", "-composite", picture)
    art.save(picture, out("app_icon.png"))


def main():
    for step in (earth, jupiter, spinner, star_field, title, icon):
        with art.Workdir() as work:
            step(work)
    for name in sorted(os.listdir(HERE)):
        if name.endswith((".png", ".jpg")):
            print(f"{name:28s} {os.path.getsize(out(name)) // 1024} KiB")


if __name__ == "__main__":
    main()
