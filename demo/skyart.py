"""Drawing helpers shared by the demo gallery and the view's artwork.

Everything here is deterministic: ImageMagick runs single-threaded with an
explicit -seed, and the Python parts draw from a random.Random(seed). Pixel
work that ImageMagick cannot express (sphere mapping, planet shading, rings)
is done here in plain Python on raw PPM/PGM/PAM buffers, so no imaging
library beyond ImageMagick's `convert` is needed.
"""

import math
import os
import random
import subprocess
import tempfile

_ENV = dict(os.environ, MAGICK_THREAD_LIMIT="1", MAGICK_THREAD_LIMIT_="1")
FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"
FONT_LIGHT = "DejaVu-Sans-ExtraLight"


def magick(*args):
    """Runs `convert` with the given arguments; raises on failure."""
    subprocess.run(["convert", *[str(a) for a in args]], check=True, env=_ENV)


class Workdir:
    """A scratch folder for intermediate images of one drawing."""

    def __init__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="skyart-")

    def path(self, name):
        return os.path.join(self._dir.name, name)

    def close(self):
        self._dir.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ---------------------------------------------------------------- raw buffers

def _read_netpbm(path):
    with open(path, "rb") as f:
        data = f.read()
    # Header: magic, width, height, maxval separated by whitespace.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if maxval != 255:
        raise ValueError(f"{path}: expected 8-bit samples, got maxval {maxval}")
    return magic, width, height, data[pos:]


def read_gray(path):
    """Reads an 8-bit PGM; returns (width, height, list of floats 0..1)."""
    magic, w, h, raw = _read_netpbm(path)
    if magic != b"P5":
        raise ValueError(f"{path}: not a binary PGM")
    return w, h, [b / 255.0 for b in raw[: w * h]]


def noise_map(work, name, w, h, seed, blur=4.0, kind="fractal"):
    """Smooth grey noise from ImageMagick's plasma, normalised to 0..1.

    The map wraps around horizontally without a seam (it covers a globe's
    longitudes): the plasma is made wider than the map, and its extra columns
    are cross-faded into the first ones.
    """
    overlap = w // 4
    full = w + overlap
    out = work.path(name + ".pgm")
    magick("-seed", seed, "-size", f"{full}x{h}", f"plasma:{kind}",
           "-colorspace", "gray", "-blur", f"0x{blur}", "-normalize",
           "-depth", "8", out)
    _, _, v = read_gray(out)
    blended = []
    for j in range(h):
        row = v[j * full:(j + 1) * full]
        for x in range(w):
            if x < overlap:
                m = smoothstep(0.0, 1.0, x / overlap)
                blended.append(row[x] * m + row[w + x] * (1.0 - m))
            else:
                blended.append(row[x])
    lo, hi = min(blended), max(blended)
    span = (hi - lo) or 1.0
    return w, h, [(b - lo) / span for b in blended]


def write_rgba(path, w, h, pixels):
    """Writes RGBA float pixels (tuples 0..1) as a PNG through a PAM file."""
    buf = bytearray(w * h * 4)
    i = 0
    for r, g, b, a in pixels:
        if i >= len(buf):
            break
        buf[i] = _byte(r)
        buf[i + 1] = _byte(g)
        buf[i + 2] = _byte(b)
        buf[i + 3] = _byte(a)
        i += 4
    with tempfile.NamedTemporaryFile(suffix=".pam", delete=False) as f:
        f.write(f"P7\nWIDTH {w}\nHEIGHT {h}\nDEPTH 4\nMAXVAL 255\n"
                f"TUPLTYPE RGB_ALPHA\nENDHDR\n".encode())
        f.write(buf)
        pam = f.name
    try:
        magick(pam, "-strip", "-define", "png:exclude-chunks=date,time", path)
    finally:
        os.unlink(pam)


def _byte(v):
    if v <= 0.0:
        return 0
    if v >= 1.0:
        return 255
    return int(v * 255.0 + 0.5)


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ramp(stops, t):
    """Colour of a piecewise-linear ramp [(pos, (r,g,b)), ...] at t."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0.0)
    return stops[-1][1]


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3.0 - 2.0 * t)


# --------------------------------------------------------------------- stars

def star_mvg(w, h, seed, count, min_r=0.45, max_r=1.9, tint=0.25, region=None):
    """MVG drawing commands for a star field.

    Brightness follows a steep power law, so most stars are faint points and a
    few are bright; colours range from blue-white through white to amber.
    `region(x, y)` may return a density 0..1 to thin the stars out locally.
    """
    rnd = random.Random(seed)
    palette = [(0.75, 0.85, 1.0), (1.0, 1.0, 1.0), (1.0, 0.95, 0.85), (1.0, 0.82, 0.62)]
    lines = ["stroke none"]
    placed = 0
    tries = 0
    while placed < count and tries < count * 20:
        tries += 1
        x = rnd.uniform(0, w)
        y = rnd.uniform(0, h)
        if region is not None and rnd.random() > region(x, y):
            continue
        placed += 1
        m = rnd.random() ** 3.2
        r = min_r + (max_r - min_r) * m
        base = mix((1, 1, 1), rnd.choice(palette), tint + (1 - tint) * rnd.random())
        level = 0.35 + 0.65 * (rnd.random() ** 0.5 if m > 0.3 else rnd.random())
        c = tuple(int(255 * v * level) for v in base)
        lines.append(f"fill rgb({c[0]},{c[1]},{c[2]}) circle {x:.1f},{y:.1f} {x + r:.2f},{y:.1f}")
    return "\n".join(lines) + "\n"


def draw_stars(work, name, w, h, seed, count, glow=True, **kwargs):
    """A PNG of stars on black, to be composed with Screen over a backdrop."""
    mvg = work.path(name + ".mvg")
    with open(mvg, "w", encoding="utf-8") as f:
        f.write(f"viewbox 0 0 {w} {h}\n")
        f.write(star_mvg(w, h, seed, count, **kwargs))
    out = work.path(name + ".png")
    if glow:
        magick("-background", "black", f"mvg:{mvg}",
               "(", "+clone", "-blur", "0x3", "-level", "0,40%", ")",
               "-compose", "screen", "-composite", out)
    else:
        magick("-background", "black", f"mvg:{mvg}", out)
    return out


# ------------------------------------------------------------------- planets

class Ring:
    def __init__(self, inner, outer, tilt_deg, colour, seed, opacity=0.8):
        self.inner = inner        # in planet radii
        self.outer = outer
        self.tilt = math.radians(tilt_deg)  # plane tilt towards the viewer
        self.colour = colour
        self.opacity = opacity
        rnd = random.Random(seed)
        # Radial density profile: a handful of bands and gaps.
        self._bands = [(rnd.uniform(inner, outer), rnd.uniform(0.02, 0.12),
                        rnd.uniform(-0.6, 0.5)) for _ in range(14)]

    def density(self, rho):
        if rho < self.inner or rho > self.outer:
            return 0.0
        d = 0.75
        for centre, width, amount in self._bands:
            d += amount * math.exp(-((rho - centre) / width) ** 2)
        edge = smoothstep(self.inner, self.inner + 0.04, rho) * (1 - smoothstep(self.outer - 0.06, self.outer, rho))
        return max(0.0, min(1.0, d)) * edge


def render_planet(out_png, size, surface, light=(-0.6, 0.45, 0.65), ambient=0.04,
                  limb=0.35, tilt_deg=0.0, atmosphere=None, ring=None, canvas=None,
                  night=None):
    """Renders a shaded sphere with a transparent background.

    surface(lat, lon) -> (r, g, b) gives the colour of the body at a latitude
    and longitude in radians (longitude 0 faces the viewer). `light` is the
    direction towards the sun; `limb` darkens the edge of the disc; an
    `atmosphere` colour adds a rim glow on the lit side; `ring` adds a ring
    system; `night(lat, lon)` may add a faint glow on the dark side.
    `canvas` is the side of the square image (defaults to `size`).
    """
    canvas = canvas or size
    lx, ly, lz = light
    ln = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / ln, ly / ln, lz / ln
    radius = size / 2.0 - 1.5
    centre = canvas / 2.0
    ct, st = math.cos(math.radians(tilt_deg)), math.sin(math.radians(tilt_deg))
    if ring is not None:
        rc, rs = math.cos(ring.tilt), math.sin(ring.tilt)
        rlx, rly = lx * ct + ly * st, -lx * st + ly * ct
    pixels = []
    for j in range(canvas):
        for i in range(canvas):
            # Pixel centre in planet radii; y grows upwards.
            x = (i + 0.5 - centre) / radius
            y = (centre - j - 0.5) / radius
            # Rotate the frame by the axial tilt (in the image plane).
            xr = x * ct + y * st
            yr = -x * st + y * ct
            r2 = x * x + y * y
            colour = None
            alpha = 0.0
            z = 0.0
            if r2 < 1.0 + 2.0 / radius:
                rr = math.sqrt(r2)
                alpha = max(0.0, min(1.0, (1.0 - rr) * radius + 0.5))
                z = math.sqrt(max(0.0, 1.0 - min(r2, 1.0)))
                lat = math.asin(max(-1.0, min(1.0, yr)))
                lon = math.atan2(xr, z)
                base = surface(lat, lon)
                diffuse = max(0.0, x * lx + y * ly + z * lz)
                shade = ambient + (1.0 - ambient) * diffuse
                shade *= (1.0 - limb) + limb * z ** 0.6
                colour = tuple(c * shade for c in base)
                if atmosphere is not None:
                    rim = (1.0 - z) ** 2.2 * (0.25 + 0.75 * smoothstep(-0.2, 0.6, diffuse))
                    colour = mix(colour, atmosphere, min(1.0, rim * 0.9))
                if night is not None and diffuse < 0.08:
                    glow = night(lat, lon) * (1.0 - diffuse / 0.08) * z
                    colour = tuple(min(1.0, c + g * glow) for c, g in zip(colour, (1.0, 0.78, 0.45)))
            if ring is not None:
                # The ring plane contains the planet's (tilted) x axis and is
                # inclined by ring.tilt towards the viewer.
                # Ray (xr, yr, t): plane normal n = (0, rc, rs) in the tilted frame.
                if abs(rs) > 1e-6:
                    t = -(yr * rc) / rs
                    # In-plane coordinates.
                    u = xr
                    v = yr * rs - t * rc
                    rho = math.sqrt(u * u + v * v)
                    d = ring.density(rho)
                    if d > 0.0:
                        in_front = alpha == 0.0 or t > z
                        if in_front:
                            # The planet's shadow falls on the ring behind it.
                            pl = xr * rlx + yr * rly + t * lz
                            lit = 1.0
                            if pl < 0.0:
                                qx, qy, qz = xr - pl * rlx, yr - pl * rly, t - pl * lz
                                lit = 0.18 + 0.82 * smoothstep(0.97, 1.03, math.sqrt(qx * qx + qy * qy + qz * qz))
                            rcol = tuple(c * lit for c in ring.colour)
                            ra = d * ring.opacity
                            if colour is None:
                                colour, alpha = rcol, ra
                            else:
                                colour = mix(colour, rcol, ra)
                                alpha = alpha + ra * (1 - alpha)
            if colour is None:
                pixels.append((0.0, 0.0, 0.0, 0.0))
            else:
                pixels.append((colour[0], colour[1], colour[2], alpha))
    write_rgba(out_png, canvas, canvas, pixels)


class Sampler:
    """Bilinear sampling of a grey map by latitude/longitude or by unit coords."""

    def __init__(self, wh_values):
        self.w, self.h, self.v = wh_values

    def at(self, u, v):
        """u wraps around; v folds back at its ends (0..1..0), so scaled
        latitudes stay continuous."""
        u = (u % 1.0) * self.w
        v = v % 2.0
        v = (2.0 - v if v > 1.0 else v) * (self.h - 1)
        i, j = int(u) % self.w, int(v)
        fu, fv = u - int(u), v - j
        i1 = (i + 1) % self.w
        j1 = min(j + 1, self.h - 1)
        row0, row1 = j * self.w, j1 * self.w
        a = self.v[row0 + i] + (self.v[row0 + i1] - self.v[row0 + i]) * fu
        b = self.v[row1 + i] + (self.v[row1 + i1] - self.v[row1 + i]) * fu
        return a + (b - a) * fv

    def latlon(self, lat, lon):
        return self.at(lon / (2 * math.pi) + 0.5, 0.5 - lat / math.pi)


def earth_surface(work, seed, land_share=0.42):
    """Oceans, continents, polar caps and clouds, from noise maps.

    The sea level is the noise percentile that leaves `land_share` of the
    globe dry, and the globe is turned so that the hemisphere facing the
    viewer holds about that share of land too (a coast, not open ocean).
    """
    land = Sampler(noise_map(work, "earth-land", 512, 256, seed, blur=2.5))
    cloud = Sampler(noise_map(work, "earth-cloud", 1024, 512, seed + 101, blur=1.2))
    wisp = Sampler(noise_map(work, "earth-wisp", 1024, 512, seed + 303, blur=0.6))
    # The same plasma, softened: subtracting it keeps only the small swirls.
    wisp_base = Sampler(noise_map(work, "earth-wisp-base", 1024, 512, seed + 303, blur=14))
    detail = Sampler(noise_map(work, "earth-detail", 1024, 512, seed + 202, blur=0.8))
    deep, shallow = hex_rgb("#0a2350"), hex_rgb("#1f5c94")
    green, dry, snow = hex_rgb("#3d6b2f"), hex_rgb("#a38a58"), hex_rgb("#eef2f5")

    def height(lat, lon):
        return land.latlon(lat, lon) * 0.82 + detail.latlon(lat, lon) * 0.18

    samples = sorted(height(math.asin(2 * (k + 0.5) / 64 - 1), 2 * math.pi * (m / 64) - math.pi)
                     for k in range(64) for m in range(64))
    level = samples[int(len(samples) * (1 - land_share))]
    best, turn = 2.0, 0.0
    for step in range(24):
        offset = 2 * math.pi * step / 24
        dry_count = total = 0
        for k in range(12):
            for m in range(12):
                lat = math.asin(2 * (k + 0.5) / 12 - 1)
                lon = math.pi * ((m + 0.5) / 12 - 0.5)
                total += 1
                dry_count += height(lat, lon + offset) >= level
        if abs(dry_count / total - land_share) < best:
            best, turn = abs(dry_count / total - land_share), offset

    def surface(lat, lon):
        lon += turn
        h = height(lat, lon)
        alat = abs(lat)
        if h < level:
            c = mix(deep, shallow, smoothstep(level - 0.2, level, h))
        else:
            arid = smoothstep(0.35, 0.65, detail.latlon(lat * 0.7, lon)) * (1 - smoothstep(0.8, 1.1, alat))
            c = mix(green, dry, arid * 0.85)
            c = mix(c, hex_rgb("#77705c"), smoothstep(level + 0.18, level + 0.32, h))
        if alat > 1.2:
            c = mix(c, snow, smoothstep(1.2, 1.32, alat))
        # Cloud systems: fine streaky noise, gathered into regions by the
        # coarse cloud map.
        streak = 0.5 + 3.2 * (wisp.latlon(lat * 2.0, lon + lat * 0.8) - wisp_base.latlon(lat * 2.0, lon + lat * 0.8))
        cover = smoothstep(0.55, 0.8, streak) * (0.35 + 0.65 * smoothstep(0.3, 0.7, cloud.latlon(lat, lon)))
        return mix(c, (0.97, 0.98, 1.0), cover * 0.92)

    def night(lat, lon):
        lon += turn
        if height(lat, lon) < level + 0.01:
            return 0.0
        return 0.6 * smoothstep(0.6, 0.8, wisp.latlon(lat * 3, lon * 3))

    return surface, night


def banded_surface(work, seed, stops, turbulence=0.06, spot=None, bands=7):
    """Gas giant: latitude bands disturbed by noise, with an optional storm.

    `stops` is a colour ramp over 0..1; `spot` is (lat, lon, width, height,
    colour) in radians for an oval storm.
    """
    rnd = random.Random(seed)
    wobble = Sampler(noise_map(work, "giant-wobble", 512, 256, seed, blur=2))
    fine = Sampler(noise_map(work, "giant-fine", 1024, 256, seed + 7, blur=0.7))
    phases = [(rnd.uniform(0.6, 1.4) * bands * (k + 1) * 0.5, rnd.uniform(0, 6.28), 1.0 / (k + 1))
              for k in range(4)]

    def surface(lat, lon):
        w = (wobble.latlon(lat, lon) - 0.5) * turbulence
        f = (fine.latlon(lat * 2.0, lon) - 0.5) * 0.08
        s = lat + w
        t = 0.5
        for freq, phase, amp in phases:
            t += 0.22 * amp * math.sin(s * freq + phase)
        t += f
        c = ramp(stops, min(1.0, max(0.0, t)))
        if spot is not None:
            slat, slon, sw, sh, scol = spot
            dx = (lon - slon) / sw
            dy = (lat - slat) / sh
            d = dx * dx + dy * dy
            if d < 1.6:
                swirl = 0.5 + 0.5 * math.sin(6.0 * math.sqrt(d) + 3.0 * math.atan2(dy, dx))
                k = (1.0 - smoothstep(0.6, 1.6, d))
                c = mix(c, mix(scol, tuple(min(1.0, v * 1.25) for v in scol), swirl * 0.4), k)
        return c

    return surface


def rocky_surface(work, seed, dark, light, craters=60):
    """Grey cratered body (a moon)."""
    base = Sampler(noise_map(work, "moon-base", 512, 256, seed, blur=5))
    fine = Sampler(noise_map(work, "moon-fine", 512, 256, seed + 3, blur=0.6))
    rnd = random.Random(seed)
    holes = []
    for _ in range(craters):
        holes.append((rnd.uniform(-1.3, 1.3), rnd.uniform(-1.6, 1.6), rnd.uniform(0.03, 0.16) * (rnd.random() ** 1.5 + 0.3)))

    def surface(lat, lon):
        m = smoothstep(0.35, 0.7, base.latlon(lat, lon))
        c = mix(dark, light, 0.25 + 0.6 * m + 0.15 * fine.latlon(lat, lon))
        for hl, hn, hr in holes:
            d = math.hypot((lat - hl), (lon - hn) * math.cos(lat)) / hr
            if d < 1.25:
                # A shallow bowl with a soft raised rim.
                bowl = 1.0 - 0.16 * (1.0 - smoothstep(0.55, 0.95, d))
                rim = 1.0 + 0.12 * math.exp(-((d - 1.0) / 0.12) ** 2)
                c = tuple(min(1.0, v * bowl * rim) for v in c)
        return c

    return surface


# ------------------------------------------------------------ compositions

def gradient(work, name, w, h, stops, horizontal=False):
    """A linear colour ramp across the image (top to bottom by default)."""
    n = w if horizontal else h
    column = [ramp(stops, (k + 0.5) / n) + (1.0,) for k in range(n)]
    raw = work.path(name + "-ramp.png")
    if horizontal:
        write_rgba(raw, n, 1, column)
    else:
        write_rgba(raw, 1, n, column)
    out = work.path(name + ".png")
    magick(raw, "-alpha", "off", "-filter", "triangle", "-resize", f"{w}x{h}!", out)
    return out


def clut(work, name, stops):
    """A 256x1 colour look-up table for -clut from a ramp."""
    out = work.path(name + "-clut.png")
    write_rgba(out, 256, 1, [ramp(stops, k / 255.0) + (1.0,) for k in range(256)])
    return out


def nebula(work, name, w, h, seed, stops, blur=14, contrast="4,45%", kind="fractal"):
    """Coloured cloud from plasma: grey, softened, contrast-shaped, coloured."""
    table = clut(work, name, stops)
    out = work.path(name + ".png")
    magick("-seed", seed, "-size", f"{w}x{h}", f"plasma:{kind}", "-colorspace", "gray",
           "-blur", f"0x{blur}", "-normalize", "-sigmoidal-contrast", contrast,
           table, "-clut", out)
    return out


def ridge(w, seed, base, amplitude, roughness=0.55, steps=9):
    """Skyline of hills by midpoint displacement: [(x, y), ...] across w."""
    rnd = random.Random(seed)
    heights = [base + rnd.uniform(-amplitude, amplitude), base + rnd.uniform(-amplitude, amplitude)]
    spread = amplitude
    for _ in range(steps):
        spread *= roughness
        nxt = []
        for a, b in zip(heights, heights[1:]):
            nxt += [a, (a + b) / 2 + rnd.uniform(-spread, spread)]
        nxt.append(heights[-1])
        heights = nxt
    n = len(heights) - 1
    return [(w * k / n, y) for k, y in enumerate(heights)]


def polygon(points, fill):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f"fill {fill} stroke none polygon {pts}\n"


def land_polygon(points, w, h, fill):
    """A silhouette filled from a skyline down to the bottom edge."""
    return polygon(points + [(w, h + 2), (0, h + 2)], fill)


def draw(work, name, w, h, mvg_text, background="none", blur=None):
    """Renders MVG commands into a PNG (transparent unless a background is given)."""
    mvg = work.path(name + ".mvg")
    with open(mvg, "w", encoding="utf-8") as f:
        f.write(f"viewbox 0 0 {w} {h}\n")
        f.write(mvg_text)
    out = work.path(name + ".png")
    # Drawings go through the MVG reader (Debian's ImageMagick policy refuses
    # "-draw @file"), which sizes the canvas from the viewbox line.
    args = ["-background", background, f"mvg:{mvg}"]
    if blur:
        args += ["-channel", "RGBA", "-blur", f"0x{blur}", "+channel"]
    magick(*args, out)
    return out


def compose(out, base, *layers):
    """Composes layers over a base: each layer is (path, mode[, geometry])."""
    args = [base]
    for layer in layers:
        path, mode = layer[0], layer[1]
        args += [path, "-compose", mode]
        if len(layer) > 2:
            args += ["-geometry", layer[2]]
        args.append("-composite")
    magick(*args, out)
    return out


def person(x, ground, height, rnd, arms_up=False):
    """MVG for a standing figure seen from behind (head, shoulders, body)."""
    head = height * 0.13
    sh = height * 0.26
    top = ground - height
    cx = x
    parts = [f"circle {cx:.1f},{top + head:.1f} {cx + head:.1f},{top + head:.1f}"]
    neck = top + head * 2.0
    parts.append("polygon " + " ".join(f"{px:.1f},{py:.1f}" for px, py in [
        (cx - sh * 0.5, neck + height * 0.05), (cx - sh * 0.55, ground), (cx + sh * 0.55, ground),
        (cx + sh * 0.5, neck + height * 0.05), (cx + sh * 0.2, neck - head * 0.2), (cx - sh * 0.2, neck - head * 0.2)]))
    if arms_up:
        side = rnd.choice((-1, 1))
        ax = cx + side * sh * 0.45
        tip = (ax + side * height * rnd.uniform(0.02, 0.12), top - height * rnd.uniform(0.05, 0.25))
        parts.append(f"stroke-width {max(1.5, height * 0.06):.1f} line {ax:.1f},{neck + height * 0.08:.1f} {tip[0]:.1f},{tip[1]:.1f}")
        return "\n".join(parts), tip
    return "\n".join(parts), None


def crowd(w, ground, seed, count, size=(60, 95), fill="black", raised=0.12):
    """MVG for a crowd of figures along the bottom edge; returns (mvg, hand tips)."""
    rnd = random.Random(seed)
    lines = [f"fill {fill} stroke {fill}"]
    tips = []
    for k in range(count):
        x = (k + rnd.uniform(-0.4, 0.4)) * w / (count - 1)
        height = rnd.uniform(*size)
        g = ground + rnd.uniform(0, size[0] * 0.4)
        body, tip = person(x, g + height * 0.35, height, rnd, arms_up=rnd.random() < raised)
        lines.append(body)
        if tip:
            tips.append(tip)
    return "\n".join(lines) + "\n", tips


def save(src, out, quality=82, colors=None):
    """Writes the final image: JPEG at a fixed quality, or PNG (optionally
    palette-reduced), without metadata so reruns give identical bytes."""
    args = [src, "-strip"]
    if out.endswith(".jpg"):
        args += ["-alpha", "off", "-sampling-factor", "4:2:0", "-interlace", "none",
                 "-quality", quality, out]
    else:
        if colors:
            args += ["-alpha", "off", "+dither", "-colors", colors]
            out_spec = "PNG8:" + out
        else:
            out_spec = out
        args += ["-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9", out_spec]
    magick(*args)


def pixel_layer(work, name, w, h, shader):
    """Renders shader(x, y) -> (r, g, b, a) for every pixel into a PNG."""
    out = work.path(name + ".png")
    write_rgba(out, w, h, (shader(x + 0.5, y + 0.5) for y in range(h) for x in range(w)))
    return out


# Outline of a standing performer, x in heights from the centre line, y in
# heights above the ground; the head is drawn separately.
_PERFORMER = [(-0.09, 0.0), (-0.05, 0.0), (-0.02, 0.42), (0.02, 0.42), (0.05, 0.0), (0.09, 0.0),
              (0.075, 0.45), (0.085, 0.55), (0.105, 0.45), (0.125, 0.46), (0.12, 0.62), (0.115, 0.78),
              (0.04, 0.835), (0.03, 0.87), (-0.03, 0.87), (-0.04, 0.835), (-0.115, 0.79), (-0.17, 0.66),
              (-0.065, 0.85), (-0.05, 0.825), (-0.14, 0.675), (-0.1, 0.72), (-0.085, 0.55),
              (-0.075, 0.45)]


def performer(x, ground, height, mirror=False):
    """MVG for a performer facing the audience, one hand raised to the mouth."""
    sign = -1.0 if mirror else 1.0
    pts = " ".join(f"{x + sign * px * height:.1f},{ground - py * height:.1f}" for px, py in _PERFORMER)
    hx, hy = x, ground - 0.93 * height
    return (f"polygon {pts}\n"
            f"ellipse {hx:.1f},{hy:.1f} {0.055 * height:.1f},{0.068 * height:.1f} 0,360\n")
