#!/usr/bin/env python3
"""Draws every image of the demo space into demo/files/.

    python3 demo/make_images.py            # all images
    python3 demo/make_images.py aurora     # only images whose file name contains "aurora"

The output is deterministic: each image has its own seed, ImageMagick runs
single-threaded, and metadata (dates) is stripped. Needs ImageMagick's
`convert` and Python 3's standard library; nothing else.
"""

import math
import os
import random
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import skyart as art  # noqa: E402
from skyart import hex_rgb, mix, smoothstep  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = os.path.join(HERE, "files")
W, H = 1600, 900


def starry_sky(work, name, w, h, seed, stops, stars=1400, region=None):
    sky = art.gradient(work, name + "-sky", w, h, stops)
    field = art.draw_stars(work, name + "-stars", w, h, seed, stars, region=region)
    return art.compose(work.path(name + "-starry.png"), sky, (field, "screen"))


def upscale(work, name, src, w, h):
    out = work.path(name + "-up.png")
    art.magick(src, "-filter", "triangle", "-resize", f"{w}x{h}!", out)
    return out


def dome_building(cx, ground, width, fill="black", windows=None, rnd=None):
    """MVG for the Halvorsen Dome: a drum with a shallow dome and a foyer wing."""
    r = width / 2
    drum = ground - width * 0.22
    mvg = [f"fill {fill} stroke none",
           f"ellipse {cx:.1f},{drum:.1f} {r:.1f},{r * 0.62:.1f} 180,360",
           f"rectangle {cx - r:.1f},{drum:.1f} {cx + r:.1f},{ground + 5:.1f}",
           f"rectangle {cx + r * 0.9:.1f},{ground - width * 0.12:.1f} {cx + r * 2.1:.1f},{ground + 5:.1f}",
           f"rectangle {cx - r * 0.03:.1f},{drum - r * 0.62 - width * 0.05:.1f} {cx + r * 0.03:.1f},{drum - r * 0.62 + 4:.1f}"]
    if windows and rnd:
        mvg.append(f"fill {windows}")
        for k in range(14):
            x = cx + r * 0.97 + k * (r * 1.1 / 14)
            mvg.append(f"rectangle {x:.1f},{ground - width * 0.09:.1f} {x + r * 0.045:.1f},{ground - width * 0.02:.1f}")
        for k in range(9):
            x = cx - r * 0.8 + k * (r * 1.6 / 9)
            if rnd.random() < 0.8:
                mvg.append(f"rectangle {x:.1f},{ground - width * 0.1:.1f} {x + r * 0.08:.1f},{ground - width * 0.03:.1f}")
    return "\n".join(mvg) + "\n"


# ------------------------------------------------------------------ scenes

def doors_at_dusk(work, w, h, seed):
    rnd = random.Random(seed)
    stops = [(0.0, hex_rgb("#0b1233")), (0.45, hex_rgb("#23407a")), (0.72, hex_rgb("#6c7fa8")),
             (0.86, hex_rgb("#e79a5c")), (1.0, hex_rgb("#f3c27a"))]
    sky = starry_sky(work, "dusk", w, h, seed, stops, stars=380,
                     region=lambda x, y: max(0.0, 1.0 - y / (h * 0.55)))
    # A young moon: the outer arc of a circle closed by a narrower ellipse.
    moon = art.draw(work, "dusk-moon", w, h,
                    "fill #fff4d8 stroke none path 'M 1262,136 A 34,34 0 0,1 1262,204 A 20,34 0 0,0 1262,136 Z'\n")
    glow = art.draw(work, "dusk-glow", w, h, "fill #ffd9a0 circle 800,860 1300,860\n", blur=120)
    hills = art.ridge(w, seed, h * 0.8, 40)
    queue_mvg, _ = art.crowd(560, 0, seed + 1, 26, size=(30, 44), fill="#05060c", raised=0.0)
    scene = (art.land_polygon(hills, w, h, "#0a0d1c")
             + dome_building(640, h * 0.84, 520, fill="#05060c", windows="#ffcf7a", rnd=rnd)
             + "fill #05060c stroke none rectangle 0,%d %d,%d\n" % (h * 0.84, w, h))
    land = art.draw(work, "dusk-land", w, h, scene)
    queue = art.draw(work, "dusk-queue", 560, 80, "translate 0,30\n" + queue_mvg)
    out = art.compose(work.path("dusk.png"), sky, (glow, "screen"), (moon, "over"),
                      (land, "over"), (queue, "over", f"+{int(w * 0.55)}+{int(h * 0.84) - 62}"))
    return out


def dome_goes_dark(work, w, h, seed):
    # The projected sky in the dome, seen as a fisheye from the seats.
    cx, cy, radius = w / 2, h * 0.92, w * 0.62
    inside = lambda x, y: 1.0 if (x - cx) ** 2 + (y - cy) ** 2 < (radius * 0.97) ** 2 else 0.0
    base = art.gradient(work, "dark-base", w, h, [(0, hex_rgb("#03040b")), (1, hex_rgb("#0b1026"))])
    stars = art.draw_stars(work, "dark-stars", w, h, seed, 2600, region=inside)
    band = art.nebula(work, "dark-band", w // 2, h // 2, seed, [(0, (0, 0, 0)), (0.6, hex_rgb("#1a1830")),
                                                              (1, hex_rgb("#5a5470"))], blur=6)
    band_mask = art.draw(work, "dark-bandmask", w // 2, h // 2,
                         "fill white stroke none translate 400,225 rotate -28 ellipse 0,0 700,70 0,360\n",
                         background="black", blur=40)
    band_lit = art.compose(work.path("dark-bandlit.png"), band, (band_mask, "multiply"))
    band_up = upscale(work, "dark-band", band_lit, w, h)
    ring = art.draw(work, "dark-ring", w, h,
                    f"fill none stroke #000000 stroke-width 220 circle {cx},{cy} {cx + radius + 100},{cy}\n",
                    blur=30)
    rnd = random.Random(seed)
    # Rows of seats from the back (higher, smaller) to the front, following
    # the curve of the round auditorium; some seats hold a head.
    seats = ["stroke none"]
    for row in range(5):
        scale = 0.7 + row * 0.16
        tone = 6 - row
        seats.append(f"fill rgb({tone},{tone},{tone + 6})")
        row_y = h * 0.76 + row * 38
        count = int(w / (70 * scale)) + 2
        points = []
        for k in range(count):
            x = (k - 0.5 + (row % 2) * 0.5) * 70 * scale + rnd.uniform(-3, 3)
            y = row_y - 50 * (1 - ((x - w / 2) / (w / 2)) ** 2)
            half = 27 * scale
            seats.append(f"roundrectangle {x - half:.0f},{y:.0f} {x + half:.0f},{y + 70 * scale:.0f} {14 * scale:.0f},{14 * scale:.0f}")
            if rnd.random() < 0.55:
                hr = 14 * scale
                seats.append(f"ellipse {x + rnd.uniform(-4, 4):.0f},{y - hr * 0.8:.0f} {hr:.0f},{hr * 1.15:.0f} 0,360")
            points.append((x, y + 40 * scale))
        seats.append(art.polygon(points + [(w + 80, h + 10), (-80, h + 10)], f"rgb({tone},{tone},{tone + 6})").strip())
    seat_layer = art.draw(work, "dark-seats", w, h, "\n".join(seats) + "\n")
    exit_light = art.draw(work, "dark-exit", w, h, "fill #2a7a3a circle 90,700 96,700\n", blur=4)
    return art.compose(work.path("dark.png"), base, (band_up, "screen"), (stars, "screen"),
                       (ring, "over"), (exit_light, "screen"), (seat_layer, "over"))


def orvane_nebula(work, w, h, seed):
    cloud = art.nebula(work, "neb-a", w // 2, h // 2, seed,
                       [(0, (0, 0, 0)), (0.45, hex_rgb("#1b0b3a")), (0.65, hex_rgb("#6a1f6e")),
                        (0.82, hex_rgb("#d2567a")), (0.95, hex_rgb("#ffc29a")), (1, (1, 1, 1))], blur=10)
    veil = art.nebula(work, "neb-b", w // 2, h // 2, seed + 5,
                      [(0, (0, 0, 0)), (0.55, (0, 0, 0)), (0.8, hex_rgb("#1e4f8a")), (1, hex_rgb("#7fd0e8"))],
                      blur=6, contrast="6,60%")
    dust = art.nebula(work, "neb-dust", w // 2, h // 2, seed + 9,
                      [(0, (0.15, 0.15, 0.15)), (0.5, (1, 1, 1)), (1, (1, 1, 1))], blur=4, contrast="8,35%")
    focus = art.draw(work, "neb-focus", w // 2, h // 2,
                     "fill white stroke none translate 420,210 rotate -18 ellipse 0,0 330,150 0,360\n",
                     background="#404040", blur=70)
    mixed = art.compose(work.path("neb-mix.png"), cloud, (veil, "screen"), (dust, "multiply"), (focus, "multiply"))
    art.magick(mixed, "-level", "0,70%", mixed)
    up = upscale(work, "neb", mixed, w, h)
    stars = art.draw_stars(work, "neb-stars", w, h, seed, 1800)
    core = art.draw(work, "neb-core", w, h, "fill #fff0e0 circle 930,420 934,420\nfill #cfe4ff circle 610,300 612,300\n", blur=2)
    return art.compose(work.path("neb.png"), up, (stars, "screen"), (core, "screen"))


def aurora_layer(work, name, w, h, seed, base_y, height, scale=2, colours=None):
    """Curtains of aurora: bright lower edges along a wandering curve, rays
    rising from them and fading upwards from green to violet."""
    lw, lh = w // scale, h // scale
    rnd = random.Random(seed)
    waves = [(rnd.uniform(0.5, 3.5), rnd.uniform(0, 6.3), rnd.uniform(10, 40) / scale) for _ in range(4)]
    _, _, rays = art.noise_map(work, name + "-rays", lw, 4, seed, blur=0.6)
    _, _, bright = art.noise_map(work, name + "-bright", lw, 4, seed + 1, blur=8)
    _, _, folds = art.noise_map(work, name + "-folds", lw, 4, seed + 2, blur=3)
    low, mid, high = colours or (hex_rgb("#46ff9a"), hex_rgb("#20c87a"), hex_rgb("#9a4fd8"))

    def edge(x):
        y = base_y / scale
        for freq, phase, amp in waves:
            y += amp * math.sin(freq * x / lw * 2 * math.pi + phase)
        return y

    edges = [edge(x) + (folds[x] - 0.5) * 70 / scale for x in range(lw)]
    tall = height / scale

    def shader(x, y):
        i = min(lw - 1, int(x))
        e = edges[i]
        d = e - y
        if d < -14:
            return (0, 0, 0, 1)
        ray = 0.35 + 0.65 * rays[i] ** 1.5
        glow = 0.3 + 0.7 * bright[i]
        if d < 0:
            k = math.exp(d / 3.0)
        else:
            k = math.exp(-d / (tall * (0.5 + 0.5 * ray)))
        t = min(1.0, max(0.0, d / tall))
        c = mix(low, mid, smoothstep(0.0, 0.35, t))
        c = mix(c, high, smoothstep(0.35, 1.0, t))
        v = k * ray * glow * 1.25
        return (c[0] * v, c[1] * v, c[2] * v, 1)

    layer = art.pixel_layer(work, name, lw, lh, shader)
    return upscale(work, name, layer, w, h)


def aurora_over_kvaloya(work, w, h, seed):
    sky = starry_sky(work, "aur", w, h, seed, [(0, hex_rgb("#02030a")), (0.7, hex_rgb("#06122a")),
                                               (1, hex_rgb("#0a2034"))], stars=1100)
    a1 = aurora_layer(work, "aur-1", w, h, seed, h * 0.5, h * 0.4)
    a2 = aurora_layer(work, "aur-2", w, h, seed + 3, h * 0.36, h * 0.3)
    mountains = art.ridge(w, seed, h * 0.6, 80, roughness=0.62)
    far = art.ridge(w, seed + 9, h * 0.58, 60, roughness=0.6)
    water_top = min(int(h * 0.8), int(max(y for _, y in mountains + far)) + 6)
    land = art.draw(work, "aur-land", w, h,
                    art.land_polygon(far, w, h, "#0a1620") + art.land_polygon(mountains, w, h, "#03070b"))
    above = art.compose(work.path("aur-above.png"), sky, (a1, "screen"), (a2, "screen"), (land, "over"))
    # Reflection: the scene above the shore flipped into the water, darkened
    # and rippled.
    refl = work.path("aur-refl.png")
    art.magick(above, "-crop", f"{w}x{h - water_top}+0+{2 * water_top - h}", "+repage", "-flip",
               "-background", "black", "-wave", "2x90", "-crop", f"{w}x{h - water_top}+0+2", "+repage",
               "-blur", "0x1.2", "-modulate", "45", refl)
    shore = art.draw(work, "aur-shore", w, h, f"fill #020406 rectangle 0,{water_top - 3} {w},{water_top + 2}\n")
    return art.compose(work.path("aur-base.png"), above, (refl, "over", f"+0+{water_top}"), (shore, "over"))


def star_trails(work, w, h, seed):
    rnd = random.Random(seed)
    cx, cy = w * 0.72, h * 0.22
    base = art.gradient(work, "trail-sky", w, h, [(0, hex_rgb("#040818")), (0.8, hex_rgb("#101d3a")),
                                                   (1, hex_rgb("#2b2a44"))])
    arcs = ["fill none"]
    for _ in range(900):
        r = rnd.uniform(8, w * 1.05) ** 1.0
        a0 = rnd.uniform(0, 360)
        span = 30 + rnd.uniform(-1, 1)
        tone = art.mix((1, 1, 1), rnd.choice([(0.7, 0.8, 1.0), (1.0, 0.85, 0.6), (1.0, 1.0, 1.0)]), rnd.random())
        level = 0.25 + 0.75 * rnd.random() ** 2.5
        c = tuple(int(255 * v * level) for v in tone)
        width = 0.7 + 1.6 * rnd.random() ** 4
        arcs.append(f"stroke rgb({c[0]},{c[1]},{c[2]}) stroke-width {width:.2f} "
                    f"ellipse {cx:.1f},{cy:.1f} {r:.1f},{r:.1f} {a0:.1f},{a0 + span:.1f}")
    trails = art.draw(work, "trail-arcs", w, h, "\n".join(arcs) + "\n", background="black")
    hill = art.ridge(w, seed, h * 0.86, 30)
    rnd2 = random.Random(seed + 1)
    trees = []
    for k in range(40):
        x = rnd2.uniform(0, w)
        if 420 < x < 1000:
            continue
        th = rnd2.uniform(40, 110)
        y = h * 0.86 + rnd2.uniform(-10, 10)
        trees.append(f"polygon {x - th * 0.18:.0f},{y:.0f} {x:.0f},{y - th:.0f} {x + th * 0.18:.0f},{y:.0f}")
    fg = art.draw(work, "trail-fg", w, h, art.land_polygon(hill, w, h, "#020308")
                  + dome_building(700, h * 0.88, 300, fill="#020308")
                  + "fill #020308\n" + "\n".join(trees) + "\n")
    return art.compose(work.path("trail.png"), base, (trails, "screen"), (fg, "over"))


def ringed_giant(work, w, h, seed):
    sky = starry_sky(work, "ring", w, h, seed, [(0, hex_rgb("#000000")), (1, hex_rgb("#070a16"))], stars=1600)
    stops = [(0, hex_rgb("#c8a978")), (0.3, hex_rgb("#e7d2a6")), (0.5, hex_rgb("#b89468")),
             (0.7, hex_rgb("#efdcb6")), (1, hex_rgb("#a88a60"))]
    surface = art.banded_surface(work, seed, stops, turbulence=0.03, bands=10)
    ring = art.Ring(1.25, 2.25, 16, hex_rgb("#dccaa4"), seed, opacity=0.85)
    planet = work.path("ring-planet.png")
    art.render_planet(planet, 330, surface, light=(-0.7, 0.3, 0.45), ring=ring, canvas=780, tilt_deg=-14)
    moon = work.path("ring-moon.png")
    art.render_planet(moon, 34, art.rocky_surface(work, seed, hex_rgb("#5a5650"), hex_rgb("#bdb6aa"), craters=10),
                      light=(-0.7, 0.3, 0.45))
    return art.compose(work.path("ring.png"), sky, (planet, "over", "+560+70"), (moon, "over", "+330+640"))


def stage_beams(work, w, h, seed, colours, fixtures, figures=True):
    rnd = random.Random(seed)
    beams = []
    for k in range(fixtures):
        x = (k + 0.5) * w / fixtures
        angle = rnd.uniform(-0.45, 0.45)
        spread = rnd.uniform(0.07, 0.13)
        length = h * 1.4
        c = colours[k % len(colours)]
        pts = [(x - 6, 40), (x + 6, 40), (x + length * math.sin(angle + spread), 40 + length * math.cos(angle + spread)),
               (x + length * math.sin(angle - spread), 40 + length * math.cos(angle - spread))]
        beams.append(art.polygon(pts, f"rgba({c[0]},{c[1]},{c[2]},0.8)"))
        beams.append(f"fill rgb(255,255,255) circle {x:.0f},40 {x + 9:.0f},40\n")
    layer = art.draw(work, "beams", w, h, "".join(beams), background="black", blur=10)
    haze = art.nebula(work, "beams-haze", w // 4, h // 4, seed, [(0, (0.25, 0.25, 0.25)), (1, (1, 1, 1))], blur=3)
    haze_up = upscale(work, "beams-haze", haze, w, h)
    lit = art.compose(work.path("beams-lit.png"), layer, (haze_up, "multiply"))
    mvg = ["fill #000000 stroke #000000"]
    if figures:
        stage_y = h * 0.72
        mvg.append(f"fill #0c1026 stroke none rectangle 0,{stage_y:.0f} {w},{h}")
        mvg.append(f"fill #000000 stroke #000000")
        for k, x in enumerate((w * 0.3, w * 0.45, w * 0.6, w * 0.74)):
            mvg.append(art.performer(x, stage_y, 220 + 12 * (k % 2), mirror=k % 2 == 1))
        # A guitar neck, a mic stand, a drum kit.
        mvg.append(f"stroke-width 6 line {w * 0.45 - 30:.0f},{stage_y - 95:.0f} {w * 0.45 + 90:.0f},{stage_y - 150:.0f}")
        mvg.append(f"stroke-width 4 line {w * 0.3:.0f},{stage_y:.0f} {w * 0.3:.0f},{stage_y - 180:.0f}")
        mvg.append(f"ellipse {w * 0.52:.0f},{stage_y - 40:.0f} 60,40 0,360")
    crowd_mvg, _ = art.crowd(w, h * 0.86, seed + 2, 34, size=(100, 150), raised=0.25)
    mvg.append(crowd_mvg)
    figures_layer = art.draw(work, "beams-fig", w, h, "\n".join(mvg) + "\n")
    return lit, figures_layer


def opening_chord(work, w, h, seed):
    base = art.gradient(work, "chord-base", w, h, [(0, hex_rgb("#000000")), (1, hex_rgb("#06070f"))])
    beams, figures = stage_beams(work, w, h, seed, [(60, 120, 255), (120, 200, 255), (180, 80, 255)], 9)
    backlight = art.draw(work, "chord-back", w, h, f"fill #3a5cff ellipse {w / 2},{h * 0.7:.0f} 700,160 0,360\n",
                         background="black", blur=80)
    return art.compose(work.path("chord.png"), base, (backlight, "screen"), (beams, "screen"), (figures, "over"))


def small_lights(work, w, h, seed):
    rnd = random.Random(seed)
    base = art.gradient(work, "lights-base", w, h, [(0, hex_rgb("#05040a")), (0.6, hex_rgb("#120a1c")),
                                                     (1, hex_rgb("#1e0f20"))])
    bokeh = []
    for _ in range(70):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h * 0.6), rnd.uniform(12, 60)
        c = rnd.choice([(255, 170, 90), (255, 120, 140), (200, 140, 255), (255, 210, 150)])
        bokeh.append(f"fill rgba({c[0]},{c[1]},{c[2]},{rnd.uniform(0.15, 0.45):.2f}) circle {x:.0f},{y:.0f} {x + r:.0f},{y:.0f}")
    bokeh_layer = art.draw(work, "lights-bokeh", w, h, "\n".join(bokeh) + "\n", background="black", blur=4)
    people, _ = art.crowd(w, h * 0.58, seed, 22, size=(170, 240), fill="#020103", raised=0.0)
    people2, tips = art.crowd(w, h * 0.74, seed + 1, 16, size=(230, 300), fill="#000000", raised=0.6)
    phones = []
    glow = []
    for x, y in tips:
        phones.append(f"fill #e9f1ff roundrectangle {x - 7:.0f},{y - 12:.0f} {x + 7:.0f},{y + 12:.0f} 3,3")
        glow.append(f"fill #bcd4ff circle {x:.0f},{y:.0f} {x + 30:.0f},{y:.0f}")
    for _ in range(60):
        x, y = rnd.uniform(0, w), rnd.uniform(h * 0.45, h * 0.62)
        phones.append(f"fill #f4f0ff rectangle {x:.0f},{y:.0f} {x + 4:.0f},{y + 6:.0f}")
        glow.append(f"fill #b8c8ff circle {x:.0f},{y:.0f} {x + 10:.0f},{y:.0f}")
    back = art.draw(work, "lights-back", w, h, people)
    front = art.draw(work, "lights-front", w, h, people2)
    glow_layer = art.draw(work, "lights-glow", w, h, "\n".join(glow) + "\n", background="black", blur=14)
    phone_layer = art.draw(work, "lights-phones", w, h, "\n".join(phones) + "\n")
    return art.compose(work.path("lights.png"), base, (bokeh_layer, "screen"), (back, "over"),
                       (front, "over"), (glow_layer, "screen"), (phone_layer, "over"))


def milky_way(work, w, h, seed):
    lw, lh = w // 2, h // 2
    nw, nh, cloud = art.noise_map(work, "mw-cloud", lw, lh, seed, blur=2)
    _, _, dust = art.noise_map(work, "mw-dust", lw, lh, seed + 1, blur=1.2)
    angle = math.radians(-32)
    ca, sa = math.cos(angle), math.sin(angle)
    core = hex_rgb("#f2dcc0")
    edge = hex_rgb("#7d8fc8")

    def band_distance(x, y):
        return (-(x - lw * 0.5) * sa + (y - lh * 0.62) * ca) / (lh * 0.22)

    def shader(x, y):
        d = band_distance(x, y)
        along = ((x - lw * 0.5) * ca + (y - lh * 0.62) * sa) / lw
        i = int(y) * nw + int(x)
        density = math.exp(-d * d) * (0.45 + 0.75 * cloud[i]) * (1.0 - 0.25 * along)
        lane = math.exp(-((d - 0.1 + 0.3 * (dust[i] - 0.5)) / 0.22) ** 2) * smoothstep(0.3, 0.8, dust[i])
        v = max(0.0, density * (1.0 - 0.85 * lane))
        c = mix(edge, core, smoothstep(0.3, 1.0, math.exp(-d * d * 2) * (1 - along)))
        return (c[0] * v, c[1] * v, c[2] * v, 1)

    band = upscale(work, "mw-band", art.pixel_layer(work, "mw-band", lw, lh, shader), w, h)
    sky = art.gradient(work, "mw-sky", w, h, [(0, hex_rgb("#020308")), (0.85, hex_rgb("#0b1122")),
                                              (1, hex_rgb("#1b2236"))])

    def near_band(x, y):
        d = band_distance(x / 2, y / 2)
        return 0.25 + 0.75 * math.exp(-d * d)

    stars = art.draw_stars(work, "mw-stars", w, h, seed, 4200, region=near_band, max_r=1.6)
    hills = art.ridge(w, seed, h * 0.88, 35)
    land = art.draw(work, "mw-land", w, h, art.land_polygon(hills, w, h, "#010205")
                    + "fill #ffb45a circle 1210,%d 1213,%d\n" % (h * 0.9, h * 0.9))
    return art.compose(work.path("mw.png"), sky, (band, "screen"), (stars, "screen"), (land, "over"))


def moonrise_harbour(work, w, h, seed):
    rnd = random.Random(seed)
    horizon = h * 0.62
    sky = starry_sky(work, "harb", w, h, seed, [(0, hex_rgb("#050b1c")), (0.55, hex_rgb("#1b2442")),
                                                (0.62, hex_rgb("#4a3a4a")), (1, hex_rgb("#0a0d16"))], stars=500,
                     region=lambda x, y: max(0.0, 1.0 - y / horizon))
    moon = work.path("harb-moon.png")
    art.render_planet(moon, 230, art.rocky_surface(work, seed, hex_rgb("#b8743c"), hex_rgb("#ffd9a0"), craters=30),
                      light=(0, 0, 1), ambient=0.6, limb=0.25)
    halo = art.draw(work, "harb-halo", w, h, f"fill #ff9a50 circle 1080,{horizon - 80:.0f} 1260,{horizon - 80:.0f}\n", blur=90)
    streaks = []
    for k in range(90):
        y = horizon + 6 + (k / 90) ** 1.6 * (h - horizon)
        half = 20 + (y - horizon) * 0.45 * rnd.uniform(0.3, 1.0)
        x = 1080 + rnd.uniform(-1, 1) * (y - horizon) * 0.2
        c = rnd.choice(["#ffb060", "#ffd090", "#e88040"])
        streaks.append(f"fill {c} rectangle {x - half:.0f},{y:.0f} {x + half:.0f},{y + rnd.uniform(1.5, 4):.0f}")
    water = art.draw(work, "harb-water", w, h, f"fill #05070c rectangle 0,{horizon:.0f} {w},{h}\n"
                     + "\n".join(streaks) + "\n", blur=1.2)
    cranes = ["fill #020306 stroke #020306"]
    for k, x in enumerate((180, 420, 560)):
        top = horizon - 210 - 40 * k
        cranes.append(f"stroke-width 10 line {x},{horizon} {x},{top}")
        cranes.append(f"stroke-width 7 line {x - 80},{top + 20} {x + 230},{top + 20}")
        cranes.append(f"stroke-width 2 line {x},{top - 30} {x + 230},{top + 20}")
        cranes.append(f"stroke-width 2 line {x},{top - 30} {x - 80},{top + 20}")
        cranes.append(f"stroke-width 3 line {x + 180},{top + 20} {x + 180},{top + 120}")
    cranes.append(f"stroke-width 1 rectangle 0,{horizon - 30:.0f} 700,{horizon + 4:.0f}")
    cranes.append(f"rectangle 620,{horizon - 70:.0f} 700,{horizon:.0f}")
    cranes.append(f"fill #ff4040 stroke none circle 180,{horizon - 214:.0f} 184,{horizon - 214:.0f}")
    crane_layer = art.draw(work, "harb-cranes", w, h, "\n".join(cranes) + "\n")
    return art.compose(work.path("harb.png"), sky, (halo, "screen"), (moon, "over", f"+965+{int(horizon - 200)}"),
                       (water, "over"), (crane_layer, "over"))


def totality(work, w, h, seed):
    cx, cy, r = w * 0.5, h * 0.48, 150
    _, _, rays = art.noise_map(work, "tot-rays", 720, 4, seed, blur=0.8)
    _, _, long_rays = art.noise_map(work, "tot-long", 720, 4, seed + 1, blur=3)
    lw, lh = w // 2, h // 2
    lr = r / 2

    def shader(x, y):
        dx, dy = x - cx / 2, y - cy / 2
        d = math.hypot(dx, dy)
        if d < lr:
            return (0, 0, 0, 1)
        a = (math.atan2(dy, dx) / (2 * math.pi)) % 1.0
        i = int(a * 719)
        reach = lr * (0.25 + 1.6 * long_rays[i] ** 2 * (0.6 + 0.4 * abs(math.cos(a * 2 * math.pi))))
        v = math.exp(-(d - lr) / (reach + 1e-3)) * (0.45 + 0.55 * rays[i]) + 0.6 * math.exp(-(d - lr) / 6.0)
        c = mix(hex_rgb("#8fb4ff"), (1, 1, 1), min(1.0, v))
        return (c[0] * v, c[1] * v, c[2] * v, 1)

    corona = upscale(work, "tot", art.pixel_layer(work, "tot-corona", lw, lh, shader), w, h)
    sky = starry_sky(work, "tot", w, h, seed, [(0, hex_rgb("#04060e")), (1, hex_rgb("#101830"))], stars=260)
    ring = art.draw(work, "tot-ring", w, h,
                    f"fill #ffffff circle {cx + r * 0.72:.0f},{cy - r * 0.72:.0f} {cx + r * 0.72 + 10:.0f},{cy - r * 0.72:.0f}\n"
                    f"fill #ff5a7a circle {cx - r * 0.9:.0f},{cy + r * 0.4:.0f} {cx - r * 0.9 + 6:.0f},{cy + r * 0.4:.0f}\n",
                    background="black", blur=6)
    disc = art.draw(work, "tot-disc", w, h, f"fill #000000 circle {cx:.0f},{cy:.0f} {cx + r - 2:.0f},{cy:.0f}\n")
    return art.compose(work.path("tot.png"), sky, (corona, "screen"), (ring, "screen"), (ring, "screen"), (disc, "over"))


def comet_song(work, w, h, seed):
    sky = starry_sky(work, "comet", w, h, seed, [(0, hex_rgb("#03050d")), (0.8, hex_rgb("#0b1630")),
                                                 (1, hex_rgb("#213452"))], stars=1500)
    hx, hy = 1180, 260
    dust_tail = art.polygon([(hx, hy - 6), (hx, hy + 6), (hx - 1100, hy + 330), (hx - 1050, hy + 80)], "#e6d2b0")
    ion_tail = art.polygon([(hx, hy - 2), (hx, hy + 2), (hx - 1300, hy + 140), (hx - 1300, hy + 120)], "#7fb8ff")
    tail1 = art.draw(work, "comet-dust", w, h, dust_tail, background="black", blur=45)
    tail2 = art.draw(work, "comet-ion", w, h, ion_tail, background="black", blur=6)
    fade = art.gradient(work, "comet-fade", w, h, [(0, (0.1, 0.1, 0.1)), (0.75, (1, 1, 1)), (1, (1, 1, 1))],
                        horizontal=True)
    tails = art.compose(work.path("comet-tails.png"), tail1, (tail2, "screen"), (fade, "multiply"))
    head = art.draw(work, "comet-head", w, h, f"fill #ffffff circle {hx},{hy} {hx + 7},{hy}\n"
                    f"fill #d8f0ff circle {hx},{hy} {hx + 26},{hy}\n", background="black", blur=10)
    head_core = art.draw(work, "comet-core", w, h, f"fill #ffffff circle {hx},{hy} {hx + 4},{hy}\n")
    hills = art.ridge(w, seed, h * 0.9, 25)
    land = art.draw(work, "comet-land", w, h, art.land_polygon(hills, w, h, "#010205"))
    return art.compose(work.path("comet.png"), sky, (tails, "screen"), (head, "screen"), (head_core, "over"),
                       (land, "over"))


def soundcheck(work, w, h, seed):
    rnd = random.Random(seed)
    mvg = ["fill none stroke #12352c stroke-width 1"]
    for k in range(1, 16):
        mvg.append(f"line {k * w / 16:.0f},0 {k * w / 16:.0f},{h}")
    for k in range(1, 9):
        mvg.append(f"line 0,{k * h / 9:.0f} {w},{k * h / 9:.0f}")
    mvg.append(f"stroke #1f5a48 stroke-width 2 line 0,{h / 2:.0f} {w},{h / 2:.0f} line {w / 2:.0f},0 {w / 2:.0f},{h}")
    harmonics = [(1, 1.0), (2, 0.42), (3, 0.22), (5, 0.12)]
    for trace, (colour, offset, amp) in enumerate([("#5cffc8", h * 0.42, 150), ("#ffb85c", h * 0.66, 70)]):
        pts = []
        phase = [rnd.uniform(0, 6.28) for _ in harmonics]
        for x in range(0, w + 1, 4):
            t = x / w * 2 * math.pi * (3 + trace * 2)
            y = offset + amp * sum(a * math.sin(n * t + p) for (n, a), p in zip(harmonics, phase)) * \
                (0.6 + 0.4 * math.sin(x / w * math.pi))
            pts.append((x, y))
        # Separate segments: ImageMagick 6 strokes long polylines and paths
        # with stray chords.
        mvg.append(f"fill none stroke {colour} stroke-width 3 stroke-linecap round")
        mvg += [f"line {x0},{y0:.1f} {x1},{y1:.1f}" for (x0, y0), (x1, y1) in zip(pts, pts[1:])]
    mvg.append(f"fill #5cffc8 stroke none font {art.FONT} font-size 22 text 40,60 'CH1  VOX  -12 dB'")
    mvg.append(f"fill #ffb85c text 40,96 'CH2  SUB  -18 dB'")
    mvg.append(f"fill #2f8a6c text {w - 330},{h - 40} 'HALVORSEN DOME  17:42'")
    layer = art.draw(work, "scope", w, h, "\n".join(mvg) + "\n", background="#03100c")
    return layer


def mare_serenitatis(work, w, h, seed):
    sky = starry_sky(work, "mare", w, h, seed, [(0, hex_rgb("#000000")), (1, hex_rgb("#03040a"))], stars=900)
    moon = work.path("mare-moon.png")
    surface = art.rocky_surface(work, seed, hex_rgb("#3c3b3a"), hex_rgb("#d8d4cc"), craters=140)
    art.render_planet(moon, 1100, surface, light=(-0.85, 0.25, 0.3), ambient=0.0, limb=0.1)
    return art.compose(work.path("mare.png"), sky, (moon, "over", "+620+120"))


def spiral_in_the_dome(work, w, h, seed):
    lw, lh = w // 2, h // 2
    nw, _, clumps = art.noise_map(work, "gal-clump", lw, lh, seed, blur=0.8)
    cx, cy = lw * 0.5, lh * 0.5
    tilt = 0.45
    rot = math.radians(24)
    cr, sr = math.cos(rot), math.sin(rot)
    pitch = math.tan(math.radians(16))

    def shader(x, y):
        dx, dy = x - cx, y - cy
        u = dx * cr + dy * sr
        v = (-dx * sr + dy * cr) / tilt
        r = math.hypot(u, v) / (lh * 0.45) + 1e-4
        theta = math.atan2(v, u)
        arm = 0.0
        for k in range(2):
            phase = (theta - math.log(r) / pitch - k * math.pi) % (2 * math.pi)
            phase = min(phase, 2 * math.pi - phase)
            arm += math.exp(-(phase / 0.5) ** 2)
        clump = clumps[int(y) * nw + int(x)]
        disc = math.exp(-r / 0.45)
        bulge = math.exp(-(r / 0.09) ** 1.2)
        v_arm = arm * disc * (0.4 + 0.9 * clump) * 1.6
        v_all = v_arm + disc * 0.25 + bulge * 1.4
        c = mix(hex_rgb("#7fa8ff"), hex_rgb("#ffe2b8"), min(1.0, bulge * 2 + disc * 0.6))
        pink = smoothstep(0.7, 0.95, clump) * arm * disc
        c = mix(c, hex_rgb("#ff7aa8"), min(1.0, pink * 1.5))
        return (c[0] * v_all, c[1] * v_all, c[2] * v_all, 1)

    galaxy = upscale(work, "gal", art.pixel_layer(work, "gal", lw, lh, shader), w, h)
    sky = starry_sky(work, "gal", w, h, seed, [(0, (0, 0, 0)), (1, hex_rgb("#04050c"))], stars=900)
    return art.compose(work.path("gal.png"), sky, (galaxy, "screen"))


def constellation_chart(work, w, h, seed):
    rnd = random.Random(seed)
    mvg = [f"fill none stroke #1c2a55 stroke-width 1"]
    for k in range(1, 7):
        mvg.append(f"ellipse {w / 2},{h * 1.6:.0f} {k * 260},{k * 260} 180,360")
    for k in range(-6, 7):
        mvg.append(f"line {w / 2},{h * 1.6:.0f} {w / 2 + k * 260:.0f},-40")
    names = [("THE LANTERN", 4), ("ORVANE", 6), ("THE HARP", 5), ("KESTREL", 4)]
    stars_mvg = []
    labels = []
    for idx, (label, count) in enumerate(names):
        cx = 240 + idx * 380 + rnd.uniform(-40, 40)
        cy = rnd.uniform(250, 600)
        pts = [(cx + rnd.uniform(-150, 150), cy + rnd.uniform(-150, 150)) for _ in range(count)]
        pts.sort()
        mvg.append("stroke #6f8fe0 stroke-width 2")
        mvg += [f"line {x0:.0f},{y0:.0f} {x1:.0f},{y1:.0f}" for (x0, y0), (x1, y1) in zip(pts, pts[1:])]
        for x, y in pts:
            r = rnd.uniform(4, 9)
            stars_mvg.append(f"fill #ffffff stroke #0a1230 stroke-width 3 circle {x:.0f},{y:.0f} {x + r:.0f},{y:.0f}")
        labels.append(f"fill #9fb4ff stroke none font {art.FONT} font-size 20 text {pts[0][0]:.0f},{max(p[1] for p in pts) + 44:.0f} '{label}'")
    for _ in range(260):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(0.8, 2.4)
        stars_mvg.append(f"fill #c8d4ff stroke none circle {x:.0f},{y:.0f} {x + r:.1f},{y:.0f}")
    mvg.append(f"stroke #ffd36a stroke-width 2 fill none circle 1330,150 1344,150")
    labels.append(f"fill #ffd36a font {art.FONT} font-size 18 text 1356,156 'ORVANE (var.)'")
    labels.append(f"fill #4b5f9a font {art.FONT} font-size 16 text 40,{h - 36} 'SKY OVER THE HALVORSEN DOME  -  69.6 N  -  22:00'")
    return art.draw(work, "chart", w, h, "\n".join(mvg + stars_mvg + labels) + "\n", background="#0a1230")


def red_giant(work, w, h, seed):
    sky = starry_sky(work, "giant", w, h, seed, [(0, (0, 0, 0)), (1, hex_rgb("#0c0406"))], stars=1000)
    gran = art.Sampler(art.noise_map(work, "giant-gran", 1024, 512, seed, blur=0.7))
    spots = art.Sampler(art.noise_map(work, "giant-spots", 512, 256, seed + 1, blur=3))

    def surface(lat, lon):
        g = gran.latlon(lat, lon)
        s = smoothstep(0.8, 0.95, spots.latlon(lat, lon))
        c = art.ramp([(0, hex_rgb("#8a1c0c")), (0.5, hex_rgb("#e0521c")), (1, hex_rgb("#ffb050"))], g)
        return tuple(v * (1 - 0.5 * s) for v in c)

    star = work.path("giant-star.png")
    art.render_planet(star, 620, surface, light=(0, 0, 1), ambient=0.55, limb=0.55)
    glow = art.draw(work, "giant-glow", w, h, "fill #ff4a1a circle 980,450 1340,450\n", background="black", blur=90)
    flare = art.draw(work, "giant-flare", w, h, "fill none stroke #ff8a3a stroke-width 8 ellipse 780,250 90,60 160,350\n",
                     background="black", blur=6)
    return art.compose(work.path("giant.png"), sky, (glow, "screen"), (flare, "screen"), (star, "over", "+670+140"))


def laser_canopy(work, w, h, seed):
    rnd = random.Random(seed)
    origin = (w / 2, h * 0.95)
    lines = []
    for k in range(46):
        a = math.radians(-170 + k * (160 / 45) + rnd.uniform(-1, 1))
        x2, y2 = origin[0] + 2200 * math.cos(a), origin[1] + 2200 * math.sin(a)
        c = "#39ff7a" if k % 3 else "#33d6ff"
        lines.append(f"stroke {c} stroke-width 2 line {origin[0]:.0f},{origin[1]:.0f} {x2:.0f},{y2:.0f}")
    sharp = art.draw(work, "laser-lines", w, h, "\n".join(lines) + "\n", background="black")
    glow = work.path("laser-glow.png")
    art.magick(sharp, "-blur", "0x6", "-level", "0,60%", glow)
    dome = art.draw(work, "laser-dome", w, h, f"fill none stroke #0d2a22 stroke-width 3 ellipse {w / 2},{h * 0.95:.0f} 900,860 180,360\n")
    return art.compose(work.path("laser.png"), sharp, (glow, "screen"), (dome, "screen"))


def orbits(work, w, h, seed):
    rnd = random.Random(seed)
    cx, cy = w * 0.5, h * 0.5
    mvg = [f"fill #ffd36a stroke none circle {cx},{cy} {cx + 26},{cy}"]
    names = ["SETLIST I", "SETLIST II", "ENCORE", "ORVANE", "AFTERGLOW"]
    for k, name in enumerate(names):
        rx, ry = 150 + k * 130, (150 + k * 130) * 0.42
        mvg.append(f"fill none stroke #2c3d70 stroke-width 2 ellipse {cx},{cy} {rx},{ry} 0,360")
        a = rnd.uniform(0, 2 * math.pi)
        px, py = cx + rx * math.cos(a), cy + ry * math.sin(a)
        pr = 8 + k * 2
        colour = ["#8fd0ff", "#ff9a6a", "#c8a0ff", "#7affc8", "#ffe08a"][k]
        mvg.append(f"fill {colour} stroke none circle {px:.0f},{py:.0f} {px + pr:.0f},{py:.0f}")
        mvg.append(f"fill #8ea0d0 font {art.FONT} font-size 18 text {px + pr + 8:.0f},{py + 6:.0f} '{name}'")
    mvg.append(f"fill #54648f font {art.FONT} font-size 16 text 40,{h - 36} 'FIG. 3  THE SHOW AS A SOLAR SYSTEM  -  NOT TO SCALE'")
    return art.draw(work, "orbits", w, h, "\n".join(mvg) + "\n", background="#0b1024")


def meteor_shower(work, w, h, seed):
    rnd = random.Random(seed)
    sky = starry_sky(work, "met", w, h, seed, [(0, hex_rgb("#02040c")), (0.85, hex_rgb("#0e1a34")),
                                               (1, hex_rgb("#22304a"))], stars=1500)
    rx, ry = w * 0.78, h * 0.08
    streaks = []
    for _ in range(26):
        a = rnd.uniform(math.radians(95), math.radians(200))
        d0 = rnd.uniform(80, 700)
        length = rnd.uniform(60, 240)
        c = rnd.choice([(220, 255, 230), (255, 255, 255), (200, 220, 255)])
        for s in range(10):
            t0 = d0 + length * s / 10
            t1 = d0 + length * (s + 1) / 10
            op = (s + 1) / 10
            streaks.append(f"stroke rgba({c[0]},{c[1]},{c[2]},{op:.2f}) stroke-width {1 + op * 1.5:.1f} "
                           f"line {rx + t0 * math.cos(a):.1f},{ry + t0 * math.sin(a):.1f} "
                           f"{rx + t1 * math.cos(a):.1f},{ry + t1 * math.sin(a):.1f}")
    layer = art.draw(work, "met-streaks", w, h, "\n".join(streaks) + "\n", background="black")
    glow = work.path("met-glow.png")
    art.magick(layer, "-blur", "0x3", glow)
    trees = art.ridge(w, seed, h * 0.9, 18, roughness=0.75, steps=10)
    land = art.draw(work, "met-land", w, h, art.land_polygon(trees, w, h, "#000000"))
    return art.compose(work.path("met.png"), sky, (layer, "screen"), (glow, "screen"), (land, "over"))


def the_projector(work, w, h, seed):
    rnd = random.Random(seed)
    sky = starry_sky(work, "proj", w, h, seed, [(0, hex_rgb("#02030a")), (0.6, hex_rgb("#070b1c")),
                                                (1, hex_rgb("#141424"))], stars=1800,
                     region=lambda x, y: max(0.0, 1.0 - y / (h * 0.75)))
    cx = w / 2
    top, bottom = h * 0.42, h * 0.62
    rays = []
    for k in range(40):
        centre = top if k % 2 else bottom
        a = rnd.uniform(math.pi * 1.05, math.pi * 1.95)
        length = rnd.uniform(500, 1400)
        rays.append(f"stroke rgba(190,210,255,{rnd.uniform(0.15, 0.4):.2f}) stroke-width {rnd.uniform(2, 6):.1f} "
                    f"line {cx:.0f},{centre:.0f} {cx + length * math.cos(a):.0f},{centre + length * math.sin(a):.0f}")
    ray_layer = art.draw(work, "proj-rays", w, h, "\n".join(rays) + "\n", background="black", blur=5)
    body = ["fill #0b0c12 stroke #252838 stroke-width 3",
            f"circle {cx},{top} {cx + 120},{top}", f"circle {cx},{bottom} {cx + 120},{bottom}",
            f"rectangle {cx - 36},{top + 100} {cx + 36},{bottom - 100}",
            f"rectangle {cx - 20},{bottom + 110} {cx + 20},{h * 0.88}",
            f"polygon {cx - 160},{h * 0.9} {cx + 160},{h * 0.9} {cx + 110},{h * 0.86} {cx - 110},{h * 0.86}",
            "fill #9fb8ff stroke none"]
    for centre in (top, bottom):
        for k in range(26):
            a = rnd.uniform(0, 2 * math.pi)
            rr = rnd.uniform(30, 108)
            x, y = cx + rr * math.cos(a), centre + rr * math.sin(a)
            body.append(f"circle {x:.0f},{y:.0f} {x + 4:.0f},{y:.0f}")
    body.append(f"fill #000000 rectangle 0,{h * 0.9:.0f} {w},{h}")
    for k in range(6):
        x = k * w / 5
        body.append(f"roundrectangle {x - 60:.0f},{h * 0.88:.0f} {x + 60:.0f},{h + 10:.0f} 20,20")
    projector = art.draw(work, "proj-body", w, h, "\n".join(body) + "\n")
    return art.compose(work.path("proj.png"), sky, (ray_layer, "screen"), (projector, "over"))


def spotlight(work, w, h, seed):
    rnd = random.Random(seed)
    base = art.gradient(work, "spot-base", w, h, [(0, hex_rgb("#000000")), (1, hex_rgb("#07050a"))])
    floor_y = h * 0.84
    cone = art.draw(work, "spot-cone", w, h,
                    art.polygon([(w / 2 - 30, 0), (w / 2 + 30, 0), (w / 2 + 250, floor_y), (w / 2 - 250, floor_y)],
                                "rgba(255,236,200,0.55)")
                    + f"fill rgba(255,240,210,0.8) ellipse {w / 2},{floor_y:.0f} 260,44 0,360\n",
                    background="black", blur=18)
    haze = art.nebula(work, "spot-haze", w // 4, h // 4, seed, [(0, (0.35, 0.35, 0.35)), (1, (1, 1, 1))], blur=2)
    haze_up = upscale(work, "spot-haze", haze, w, h)
    lit = art.compose(work.path("spot-lit.png"), cone, (haze_up, "multiply"))
    singer = ["fill #000000 stroke #000000", art.performer(w / 2 - 10, floor_y, 560),
              f"stroke-width 5 line {w / 2 + 110:.0f},{floor_y:.0f} {w / 2 + 110:.0f},{floor_y - 300:.0f}",
              f"stroke-width 4 line {w / 2 + 70:.0f},{floor_y:.0f} {w / 2 + 150:.0f},{floor_y:.0f}",
              f"rectangle 0,{floor_y + 40:.0f} {w},{h}"]
    dust = ["stroke none"]
    for _ in range(160):
        x = w / 2 + rnd.uniform(-200, 200)
        y = rnd.uniform(0, floor_y)
        if abs(x - w / 2) < 30 + y * 0.26:
            dust.append(f"fill rgba(255,240,220,{rnd.uniform(0.3, 0.9):.2f}) circle {x:.0f},{y:.0f} {x + rnd.uniform(0.6, 1.8):.1f},{y:.0f}")
    dust_layer = art.draw(work, "spot-dust", w, h, "\n".join(dust) + "\n")
    singer_layer = art.draw(work, "spot-singer", w, h, "\n".join(singer) + "\n")
    return art.compose(work.path("spot.png"), base, (lit, "screen"), (dust_layer, "screen"), (singer_layer, "over"))


def aurora_corona(work, w, h, seed):
    lw, lh = w // 2, h // 2
    _, _, rays = art.noise_map(work, "cor-rays", 720, 4, seed, blur=0.5)
    _, _, reach = art.noise_map(work, "cor-reach", 720, 4, seed + 1, blur=4)
    zx, zy = lw * 0.5, lh * 0.3

    def shader(x, y):
        dx, dy = x - zx, y - zy
        d = math.hypot(dx, dy)
        a = (math.atan2(dy, dx) / (2 * math.pi)) % 1.0
        i = int(a * 719)
        r0 = 30 + 40 * reach[i]
        extent = 120 + 420 * reach[i]
        k = math.exp(-max(0.0, d - r0) / extent)
        v = k * (0.2 + 0.8 * rays[i] ** 2) * 1.4 * (0.55 + 0.45 * smoothstep(0.0, r0, d))
        t = min(1.0, d / (lh * 0.8))
        c = mix(hex_rgb("#c066ff"), hex_rgb("#3cff9c"), smoothstep(0.05, 0.5, t))
        return (c[0] * v, c[1] * v, c[2] * v, 1)

    glow = upscale(work, "cor", art.pixel_layer(work, "cor", lw, lh, shader), w, h)
    sky = starry_sky(work, "cor", w, h, seed, [(0, hex_rgb("#02030a")), (1, hex_rgb("#061820"))], stars=1300)
    rnd = random.Random(seed)
    trees = ["fill #000000 stroke none"]
    for k in range(18):
        x = rnd.uniform(-40, w + 40)
        height = rnd.uniform(260, 520)
        base = h + 10
        levels = 9
        for lvl in range(levels):
            y = base - height * lvl / levels
            half = (1 - lvl / levels) * height * 0.22 + 6
            trees.append(f"polygon {x - half:.0f},{y:.0f} {x + half:.0f},{y:.0f} {x:.0f},{y - height / levels * 1.6:.0f}")
    tree_layer = art.draw(work, "cor-trees", w, h, "\n".join(trees) + "\n")
    return art.compose(work.path("cor.png"), sky, (glow, "screen"), (tree_layer, "over"))


def setlist(work, w, h, seed):
    songs = ["Lanterns Over Tromsø", "Halvorsen Drift", "The Dome Goes Dark", "Meridian",
             "Small Lights", "Kestrel (Night Version)", "Star Trails", "Red Giant",
             "Orvane", "Slow Comet", "Totality", "", "ENCORE", "Last Light", "Afterglow"]
    mvg = [f"fill none stroke #d9b86a stroke-width 2 circle {w / 2},300 {w / 2 + 130},300",
           f"ellipse {w / 2},300 230,46 -20,200",
           f"fill #d9b86a stroke none circle {w / 2 + 150},{250} {w / 2 + 158},{250}",
           f"font {art.FONT_BOLD} font-size 54 gravity north text 0,470 'SABLE MERIDIAN'",
           f"font {art.FONT} font-size 26 fill #9aa6c8 text 0,550 'ORVANE  -  LIVE AT THE HALVORSEN DOME'",
           f"stroke #3a4468 stroke-width 1 line 200,620 {w - 200},620 stroke none"]
    y = 680
    for k, song in enumerate(songs):
        if song:
            colour = "#d9b86a" if song == "ENCORE" else "#e8ecf6"
            mvg.append(f"fill {colour} font {art.FONT} font-size 30 text 0,{y} '{song}'")
        y += 52
    mvg.append(f"fill #59638a font {art.FONT} font-size 20 text 0,{h - 90} '14 & 15 MARCH  -  DOORS 19:30'")
    return art.draw(work, "setlist", w, h, "\n".join(mvg) + "\n", background="#0b0f22")


def jupiter_and_moons(work, w, h, seed):
    sky = starry_sky(work, "jov", w, h, seed, [(0, (0, 0, 0)), (1, hex_rgb("#05070f"))], stars=1100)
    stops = [(0, hex_rgb("#7a4a30")), (0.2, hex_rgb("#b98a62")), (0.35, hex_rgb("#e9dcc2")), (0.5, hex_rgb("#c99a6a")),
             (0.62, hex_rgb("#f1e6d0")), (0.78, hex_rgb("#a8684a")), (1, hex_rgb("#f6efe2"))]
    surface = art.banded_surface(work, seed, stops, spot=(-0.38, 0.3, 0.22, 0.1, hex_rgb("#c8623e")),
                                 bands=14, turbulence=0.1)
    planet = work.path("jov-planet.png")
    art.render_planet(planet, 520, surface, light=(-0.8, 0.1, 0.55), tilt_deg=-6, limb=0.45)
    layers = [(planet, "over", "+560+190")]
    for k, (x, size, tone) in enumerate([(230, 26, "#d8c07a"), (400, 22, "#cfc6b8"), (1240, 34, "#a09a90"),
                                         (1420, 30, "#7d7468")]):
        moon = work.path(f"jov-moon{k}.png")
        art.render_planet(moon, size, art.rocky_surface(work, seed + k, hex_rgb(tone), (1, 1, 1), craters=6),
                          light=(-0.8, 0.1, 0.55))
        y = 450 - size / 2 + (x - 800) * 0.1
        layers.append((moon, "over", f"+{x}+{int(y)}"))
    return art.compose(work.path("jov.png"), sky, *layers)


def last_light(work, w, h, seed):
    stops = [(0, hex_rgb("#151a3a")), (0.35, hex_rgb("#3d3a6e")), (0.6, hex_rgb("#a0608a")),
             (0.78, hex_rgb("#f09a86")), (0.9, hex_rgb("#ffd0a0")), (1, hex_rgb("#ffe6c0"))]
    sky = starry_sky(work, "dawn", w, h, seed, stops, stars=140, region=lambda x, y: max(0.0, 1 - y / (h * 0.35)))
    venus = art.draw(work, "dawn-venus", w, h, "fill #ffffff circle 1240,210 1244,210\n", background="black", blur=3)
    mist = art.nebula(work, "dawn-mist", w // 4, h // 8, seed, [(0, (0, 0, 0)), (1, hex_rgb("#f0c0b0"))], blur=3)
    mist_up = work.path("dawn-mist-up.png")
    art.magick(mist, "-resize", f"{w}x{h // 4}!", "-modulate", "60", mist_up)
    far = art.ridge(w, seed, h * 0.74, 45)
    near = art.ridge(w, seed + 1, h * 0.86, 30)
    walk = random.Random(seed + 2)
    people = "fill #120c1c stroke none\n" + "".join(
        art.performer(30 + k * 58 + walk.uniform(-12, 12), 50, walk.uniform(58, 74), mirror=walk.random() < 0.5)
        for k in range(7))
    land = art.draw(work, "dawn-land", w, h,
                    art.land_polygon(far, w, h, "#4a3558") + dome_building(420, h * 0.82, 360, fill="#2a1d38")
                    + art.land_polygon(near, w, h, "#120c1c"))
    walkers = art.draw(work, "dawn-walkers", 420, 110, "translate 0,45\n" + people)
    return art.compose(work.path("dawn.png"), sky, (venus, "screen"), (mist_up, "screen", f"+0+{int(h * 0.62)}"),
                       (land, "over"), (walkers, "over", f"+{int(w * 0.58)}+{int(h * 0.86) - 92}"))


def earthrise(work, w, h, seed):
    sky = starry_sky(work, "rise", w, h, seed, [(0, (0, 0, 0)), (1, (0, 0, 0))], stars=700)
    earth = work.path("rise-earth.png")
    surface, night = art.earth_surface(work, seed)
    art.render_planet(earth, 300, surface, light=(-0.95, 0.2, 0.25), atmosphere=hex_rgb("#8cc8ff"), night=night,
                      tilt_deg=-20)
    horizon = art.ridge(w, seed, h * 0.7, 16, roughness=0.5)
    curved = [(x, y + ((x - w / 2) / (w / 2)) ** 2 * 90) for x, y in horizon]
    ground = art.draw(work, "rise-ground", w, h, art.land_polygon(curved, w, h, "white"), background="black")
    regolith = work.path("rise-regolith.png")
    art.magick("-seed", seed, "-size", f"{w}x{h}", "plasma:gray40-gray70", "-colorspace", "gray", "-blur", "0x1",
               regolith)
    light = art.gradient(work, "rise-light", w, h, [(0, (0.1, 0.1, 0.1)), (1, (1, 1, 1))], horizontal=True)
    lit_ground = art.compose(work.path("rise-lit.png"), regolith, (light, "multiply"), (ground, "multiply"))
    rnd = random.Random(seed)
    craters = []
    for _ in range(40):
        x = rnd.uniform(0, w)
        y = rnd.uniform(h * 0.74, h)
        rx = rnd.uniform(10, 60) * (0.6 + (y - h * 0.7) / h)
        craters.append(f"fill rgba(0,0,0,0.45) ellipse {x:.0f},{y:.0f} {rx:.0f},{rx * 0.25:.0f} 0,360")
        craters.append(f"fill rgba(255,255,255,0.25) ellipse {x + rx * 0.2:.0f},{y + rx * 0.05:.0f} {rx * 0.8:.0f},{rx * 0.18:.0f} 0,180")
    crater_layer = art.draw(work, "rise-craters", w, h, "\n".join(craters) + "\n", blur=1.2)
    mask = work.path("rise-mask.png")
    art.magick(ground, "-alpha", "copy", "-channel", "A", "-threshold", "50%", "+channel", mask)
    surface_img = art.compose(work.path("rise-surface.png"), lit_ground, (crater_layer, "over"))
    cut = work.path("rise-cut.png")
    art.magick(surface_img, ground, "-alpha", "off", "-compose", "copy-opacity", "-composite", cut)
    return art.compose(work.path("rise.png"), sky, (earth, "over", "+980+300"), (cut, "over"))


def film_poster(work, w, h, seed):
    sky = starry_sky(work, "poster", w, h, seed, [(0, hex_rgb("#020310")), (0.6, hex_rgb("#0a1030")),
                                                  (1, hex_rgb("#1a1230"))], stars=1400)
    a = aurora_layer(work, "poster-aur", w, h, seed, h * 0.55, h * 0.35)
    planet = work.path("poster-planet.png")
    stops = [(0, hex_rgb("#7a4a30")), (0.35, hex_rgb("#e9dcc2")), (0.62, hex_rgb("#f1e6d0")), (1, hex_rgb("#a8684a"))]
    art.render_planet(planet, 360, art.banded_surface(work, seed, stops, bands=12), light=(-0.7, 0.4, 0.55))
    land = art.draw(work, "poster-land", w, h, dome_building(w / 2 - 120, h * 0.86, 480, fill="#010106")
                    + f"fill #010106 rectangle 0,{h * 0.86:.0f} {w},{h}\n")
    text = art.draw(work, "poster-text", w, h,
                    f"fill #f3ecd8 font {art.FONT_LIGHT} font-size 120 gravity north text 0,{h * 0.06:.0f} 'ORVANE'\n"
                    f"fill #c9b88a font {art.FONT} font-size 26 text 0,{h * 0.06 + 150:.0f} 'SABLE MERIDIAN  -  LIVE AT THE HALVORSEN DOME'\n"
                    f"fill #8f96b8 font {art.FONT} font-size 22 gravity south text 0,60 'A FILM BY INES MARLOW'\n")
    return art.compose(work.path("poster.png"), sky, (a, "screen"), (planet, "over", f"+{w // 2 - 60}+{int(h * 0.3)}"),
                       (land, "over"), (text, "over"))


# File name, size, recipe, seed. Portrait images are 900x1600; the poster is
# the film's, not the gallery's.
IMAGES = [
    ("doors-at-dusk.jpg", (W, H), doors_at_dusk, 101),
    ("the-dome-goes-dark.jpg", (W, H), dome_goes_dark, 102),
    ("orvane-nebula.jpg", (W, H), orvane_nebula, 103),
    ("aurora-over-kvaloya.jpg", (W, H), aurora_over_kvaloya, 104),
    ("star-trails.jpg", (W, H), star_trails, 105),
    ("ringed-giant.jpg", (W, H), ringed_giant, 106),
    ("opening-chord.jpg", (W, H), opening_chord, 107),
    ("a-thousand-small-lights.jpg", (W, H), small_lights, 108),
    ("milky-way-arch.jpg", (W, H), milky_way, 109),
    ("moonrise-at-the-harbour.jpg", (W, H), moonrise_harbour, 110),
    ("totality.jpg", (W, H), totality, 111),
    ("the-comet-song.jpg", (W, H), comet_song, 112),
    ("soundcheck-scope.png", (W, H), soundcheck, 113),
    ("mare-serenitatis.jpg", (W, H), mare_serenitatis, 114),
    ("spiral-in-the-dome.jpg", (W, H), spiral_in_the_dome, 115),
    ("constellation-chart.png", (W, H), constellation_chart, 116),
    ("red-giant.jpg", (W, H), red_giant, 117),
    ("laser-canopy.png", (W, H), laser_canopy, 118),
    ("orbits-of-the-setlist.png", (W, H), orbits, 119),
    ("meteor-shower.jpg", (W, H), meteor_shower, 120),
    ("the-projector.jpg", (900, 1600), the_projector, 121),
    ("in-the-spotlight.jpg", (900, 1600), spotlight, 122),
    ("aurora-corona.jpg", (900, 1600), aurora_corona, 123),
    ("setlist.png", (900, 1600), setlist, 124),
    ("jupiter-and-four-moons.jpg", (W, H), jupiter_and_moons, 125),
    ("last-light.jpg", (W, H), last_light, 126),
    ("earthrise.jpg", (W, H), earthrise, 127),
    ("orvane-poster.jpg", (1000, 1500), film_poster, 128),
]

# PNGs with flat colours are stored with a small palette.
PALETTE = {"soundcheck-scope.png": 48, "constellation-chart.png": 32, "orbits-of-the-setlist.png": 32,
           "setlist.png": 24, "laser-canopy.png": 64}


def main(argv):
    wanted = argv[1:]
    os.makedirs(FILES, exist_ok=True)
    for name, (w, h), recipe, seed in IMAGES:
        if wanted and not any(word in name for word in wanted):
            continue
        with art.Workdir() as work:
            picture = recipe(work, w, h, seed)
            out = os.path.join(FILES, name)
            art.save(picture, out, colors=PALETTE.get(name))
        print(f"{name:34s} {w}x{h} {os.path.getsize(out) // 1024} KiB")


if __name__ == "__main__":
    main(sys.argv)
