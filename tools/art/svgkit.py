"""Small helpers for writing the game's SVG art, cooked at build time by librsvg.

Everything here produces plain strings: shapes, groups, gradients, tapered and pressure-varying
"brush" strokes (filled outlines), and the three finishes every picture carries: a rough ink edge
(turbulence-driven displacement), paper grain (a small tileable turbulence pattern) and ink wash
(Gaussian blur). Numbers are rounded to one decimal and every random choice is seeded, so the output
is identical from run to run.
"""

import math
import random
import re
import zlib

INK = "#2b2622"
PAPER = "#efe6d2"
WHITE = "#fbf8f1"
ROBE = "#f5f0e6"
VERMILION = "#d9472b"  # the fragment, the seal and the Tengu's face only
TENGU_RED = "#c9352b"
GOLD = "#d6a63a"


def num(value):
    """A number with at most one decimal, without a trailing .0."""
    text = f"{value:.1f}"
    if text.endswith(".0"):
        text = text[:-2]
    return "0" if text == "-0" else text


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


def attrs(**kw):
    """Attributes in the order given; fill_opacity= becomes fill-opacity=, None is left out."""
    out = []
    for key, value in kw.items():
        if value is None:
            continue
        if isinstance(value, float):
            value = num(value)
        out.append(f'{key.rstrip("_").replace("_", "-")}="{value}"')
    return (" " + " ".join(out)) if out else ""


def outline(stroke=INK, sw=3.0, **kw):
    """The ink outline most shapes carry, with round joins so it reads as a brush line."""
    if stroke is None:
        return kw
    base = dict(stroke=stroke, stroke_width=float(sw), stroke_linejoin="round", stroke_linecap="round")
    base.update(kw)
    return base


# Outlines at least this wide are drawn as brush shapes (`ink_line`) instead of SVG strokes; finer
# lines (hairlines, star edges) stay strokes.
BRUSH_MIN_WIDTH = 1.8

# Attributes that belong to a whole shape (fill and outline together) rather than to its fill.
_WHOLE = ("transform", "opacity", "filter", "clip_path")


def _brushed(tag_fill, outlines, fill, stroke, sw, kw):
    """A shape whose outline is a brush line: the fill without a stroke, then one pressure-varying
    filled line per outline, both inside a group carrying the shape's transform and opacity."""
    whole = {k: kw.pop(k) for k in _WHOLE if k in kw}
    stroke_opacity = kw.pop("stroke_opacity", None)
    for key in ("stroke_linejoin", "stroke_linecap"):
        kw.pop(key, None)
    parts = []
    if fill != "none":
        parts.append(tag_fill(attrs(fill=fill, **kw)))
    fill_opacity = kw.get("fill_opacity")
    for points, closed in outlines:
        if len(points) < 2:
            continue
        seed = zlib.crc32(pts(points[:8]).encode()) % 9973
        line_svg = ink_line(points, float(sw) * 1.1, seed, taper="none" if closed else "both", closed=closed,
                            fill=stroke, pressure=0.32, rough=0.04, step=max(float(sw) * 1.6, 3.0),
                            opacity=stroke_opacity if stroke_opacity is not None else
                            (fill_opacity if fill == "none" else None))
        parts.append(line_svg)
    if not whole:
        return "".join(parts)
    return f"<g{attrs(**whole)}>" + "".join(parts) + "</g>"


def path(d, fill=INK, stroke=INK, sw=3.0, **kw):
    if stroke is not None and float(sw) >= BRUSH_MIN_WIDTH:
        return _brushed(lambda a: f'<path d="{d}"{a}/>', path_outlines(d), fill, stroke, sw, dict(kw))
    return f'<path d="{d}"{attrs(fill=fill, **outline(stroke, sw, **kw))}/>'


def _ellipse_points(cx, cy, rx, ry, count=None):
    count = count or max(24, int(2 * math.pi * max(rx, ry) / 4))
    return [(cx + rx * math.cos(2 * math.pi * i / count), cy + ry * math.sin(2 * math.pi * i / count))
            for i in range(count)]


def circle(cx, cy, r, fill=INK, stroke=INK, sw=3.0, **kw):
    if stroke is not None and float(sw) >= BRUSH_MIN_WIDTH:
        geo = attrs(cx=float(cx), cy=float(cy), r=float(r))
        return _brushed(lambda a: f"<circle{geo}{a}/>", [(_ellipse_points(cx, cy, r, r), True)], fill, stroke, sw,
                        dict(kw))
    return f"<circle{attrs(cx=float(cx), cy=float(cy), r=float(r), fill=fill, **outline(stroke, sw, **kw))}/>"


def ellipse(cx, cy, rx, ry, fill=INK, stroke=INK, sw=3.0, **kw):
    if stroke is not None and float(sw) >= BRUSH_MIN_WIDTH:
        geo = attrs(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry))
        return _brushed(lambda a: f"<ellipse{geo}{a}/>", [(_ellipse_points(cx, cy, rx, ry), True)], fill, stroke,
                        sw, dict(kw))
    a = attrs(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), fill=fill, **outline(stroke, sw, **kw))
    return f"<ellipse{a}/>"


def _rect_points(x, y, w, h, rx):
    if not rx:
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    rx = min(rx, w / 2, h / 2)
    out = []
    for cx, cy, a0 in ((x + w - rx, y + rx, -90), (x + w - rx, y + h - rx, 0), (x + rx, y + h - rx, 90),
                       (x + rx, y + rx, 180)):
        for k in range(7):
            a = math.radians(a0 + k * 15)
            out.append((cx + rx * math.cos(a), cy + rx * math.sin(a)))
    return out


def rect(x, y, w, h, fill=INK, stroke=INK, sw=3.0, rx=None, **kw):
    if stroke is not None and float(sw) >= BRUSH_MIN_WIDTH:
        geo = attrs(x=float(x), y=float(y), width=float(w), height=float(h), rx=None if rx is None else float(rx))
        return _brushed(lambda a: f"<rect{geo}{a}/>", [(_rect_points(x, y, w, h, rx), True)], fill, stroke, sw,
                        dict(kw))
    a = attrs(x=float(x), y=float(y), width=float(w), height=float(h), rx=None if rx is None else float(rx),
              fill=fill, **outline(stroke, sw, **kw))
    return f"<rect{a}/>"


def polygon(points, fill=INK, stroke=INK, sw=3.0, **kw):
    if stroke is not None and float(sw) >= BRUSH_MIN_WIDTH:
        return _brushed(lambda a: f'<polygon points="{pts(points)}"{a}/>', [(list(points), True)], fill, stroke, sw,
                        dict(kw))
    return f'<polygon points="{pts(points)}"{attrs(fill=fill, **outline(stroke, sw, **kw))}/>'


def polyline(points, stroke=INK, sw=3.0, **kw):
    if stroke is not None and float(sw) >= BRUSH_MIN_WIDTH:
        return _brushed(None, [(list(points), False)], "none", stroke, sw, dict(kw))
    return f'<polyline points="{pts(points)}"{attrs(fill="none", **outline(stroke, sw, **kw))}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=3.0, **kw):
    if stroke is not None and float(sw) >= BRUSH_MIN_WIDTH:
        return _brushed(None, [([(x1, y1), (x2, y2)], False)], "none", stroke, sw, dict(kw))
    a = attrs(x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2), **outline(stroke, sw, **kw))
    return f"<line{a}/>"


def path_outlines(d, step=4.0):
    """The subpaths of SVG path data as point lists, each with whether it is closed. Understands
    every path command (absolute and relative); curves and arcs are sampled about `step` apart."""
    tokens = re.findall(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    out = []
    current = []
    x = y = 0.0
    start = (0.0, 0.0)
    last_ctrl = None
    last_cmd = ""
    i = 0
    cmd = ""

    def take(n):
        nonlocal i
        vals = [float(t) for t in tokens[i:i + n]]
        i += n
        return vals

    def finish(closed):
        nonlocal current
        if len(current) >= 2:
            out.append((current, closed))
        current = []

    def curve(points):
        length = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(points, points[1:]))
        n = max(2, int(length / step))
        return bezier(*points, n=n)[1:]

    while i < len(tokens):
        if re.match(r"[A-Za-z]", tokens[i]):
            cmd = tokens[i]
            i += 1
            if cmd in "Zz":
                if current:
                    finish(True)
                x, y = start
                last_ctrl, last_cmd = None, cmd
                continue
        rel = cmd.islower()
        ox, oy = (x, y) if rel else (0.0, 0.0)
        c = cmd.upper()
        if c == "M":
            if current:
                finish(False)
            px, py = take(2)
            x, y = ox + px, oy + py
            start = (x, y)
            current = [(x, y)]
            cmd = "l" if rel else "L"
            last_ctrl = None
        elif c == "L":
            px, py = take(2)
            x, y = ox + px, oy + py
            current.append((x, y))
            last_ctrl = None
        elif c == "H":
            (px,) = take(1)
            x = ox + px
            current.append((x, y))
            last_ctrl = None
        elif c == "V":
            (py,) = take(1)
            y = oy + py
            current.append((x, y))
            last_ctrl = None
        elif c in "CS":
            if c == "C":
                x1, y1, x2, y2, px, py = take(6)
                p1 = (ox + x1, oy + y1)
            else:
                x2, y2, px, py = take(4)
                p1 = (2 * x - last_ctrl[0], 2 * y - last_ctrl[1]) if last_ctrl and last_cmd in "CcSs" else (x, y)
            p2, p3 = (ox + x2, oy + y2), (ox + px, oy + py)
            current += curve([(x, y), p1, p2, p3])
            last_ctrl = p2
            x, y = p3
        elif c in "QT":
            if c == "Q":
                x1, y1, px, py = take(4)
                p1 = (ox + x1, oy + y1)
            else:
                px, py = take(2)
                p1 = (2 * x - last_ctrl[0], 2 * y - last_ctrl[1]) if last_ctrl and last_cmd in "QqTt" else (x, y)
            p2 = (ox + px, oy + py)
            current += curve([(x, y), p1, p2])
            last_ctrl = p1
            x, y = p2
        elif c == "A":
            rx, ry, rot, large, sweep, px, py = take(7)
            end = (ox + px, oy + py)
            current += _arc_points((x, y), end, rx, ry, rot, large, sweep, step)
            x, y = end
            last_ctrl = None
        else:
            raise ValueError(f"path data: unknown command {cmd!r} in {d[:60]}")
        last_cmd = cmd
    if current:
        finish(False)
    return out


def _arc_points(p0, p1, rx, ry, rotation, large, sweep, step):
    """Points along an SVG elliptical arc (endpoint form), after p0 up to and including p1."""
    rx, ry = abs(rx), abs(ry)
    if rx == 0 or ry == 0 or p0 == p1:
        return [p1]
    phi = math.radians(rotation)
    cp, sp = math.cos(phi), math.sin(phi)
    dx, dy = (p0[0] - p1[0]) / 2, (p0[1] - p1[1]) / 2
    x1 = cp * dx + sp * dy
    y1 = -sp * dx + cp * dy
    scale = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry)
    if scale > 1:
        rx, ry = rx * math.sqrt(scale), ry * math.sqrt(scale)
    num_ = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1
    den = rx * rx * y1 * y1 + ry * ry * x1 * x1
    k = math.sqrt(max(0.0, num_ / den)) if den else 0.0
    if bool(large) == bool(sweep):
        k = -k
    cx1, cy1 = k * rx * y1 / ry, -k * ry * x1 / rx
    cx = cp * cx1 - sp * cy1 + (p0[0] + p1[0]) / 2
    cy = sp * cx1 + cp * cy1 + (p0[1] + p1[1]) / 2
    a0 = math.atan2((y1 - cy1) / ry, (x1 - cx1) / rx)
    a1 = math.atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx)
    delta = a1 - a0
    if sweep and delta < 0:
        delta += 2 * math.pi
    elif not sweep and delta > 0:
        delta -= 2 * math.pi
    n = max(2, int(abs(delta) * max(rx, ry) / step))
    out = []
    for j in range(1, n + 1):
        a = a0 + delta * j / n
        ex, ey = rx * math.cos(a), ry * math.sin(a)
        out.append((cp * ex - sp * ey + cx, sp * ex + cp * ey + cy))
    out[-1] = p1
    return out


def group(children, transform=None, opacity=None, **kw):
    body = "".join(children) if isinstance(children, (list, tuple)) else children
    return f"<g{attrs(transform=transform, opacity=opacity, **kw)}>{body}</g>"


def linear_gradient(gid, stops, x1="0%", y1="0%", x2="0%", y2="100%"):
    """stops: (offset 0..1, colour[, opacity])."""
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{_stops(stops)}</linearGradient>'


def radial_gradient(gid, stops, cx="50%", cy="50%", r="50%"):
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{_stops(stops)}</radialGradient>'


def _stops(stops):
    out = []
    for stop in stops:
        offset, colour = stop[0], stop[1]
        opacity = num3(float(stop[2])) if len(stop) > 2 else None
        out.append(f'<stop offset="{num(offset)}"{attrs(stop_color=colour, stop_opacity=opacity)}/>')
    return "".join(out)


def document(width, height, body, defs=(), title=None, finish="ink", ink_scale=1.0, clip_circle=False,
             grain=((0.36, 0.29, 0.2), 1.0)):
    """A whole file: the viewBox is the picture's extent (100 units = 1 world unit by default).

    finish: "ink" wraps the drawing in the rough-edge filter (small pictures: sprites, props, figures);
    "paper" lays paper grain over it (full-screen pictures and panels: displacement over a whole screen
    costs seconds in the cook, so their brush edges are drawn rough in the geometry instead); None
    leaves it as drawn. ink_scale: how many picture units make one unit of the drawn size (a picture
    drawn larger and shown scaled down keeps its edge roughness in step). clip_circle: keep the
    finished picture inside the circle of the viewBox (the ball). grain: the colour (0..1 RGB) and
    strength of the paper's fibres, light specks on a dark picture.
    """
    seed = zlib.crc32("".join(body).encode("utf-8")) % 997 + 1
    defs = list(defs)
    if finish == "ink":
        defs.append(ink_filter("ink", seed, scale=2.4 * ink_scale, frequency=0.07 / ink_scale))
        if SHADOW_FILTER in "".join(body):
            defs.append(wash_filter("shadow", 2.5))
        body = [f'<g filter="url(#ink)">' + "\n".join(body) + "</g>"]
    elif finish == "paper":
        defs += grain_defs("grain", seed, colour=grain[0], strength=grain[1])
        defs.append(linear_gradient("landwash", [(0, INK, 0.2), (0.18, INK, 0.06), (0.4, WHITE, 0), (1, WHITE, 0.1)]))
        # faint blotches of thicker and thinner paper; their strength is in the gradient stops, since
        # an opacity attribute would cost a whole-picture layer each in the cook
        rng = random.Random(seed)
        mottle = []
        for i in range(6):
            gid = f"mottle{i}"
            alpha = (0.5 if i % 2 == 0 else 0.22) * rng.uniform(0.25, 0.5) * grain[1] ** 2
            colour = "#fff9ea" if i % 2 == 0 else "#8a7350"
            defs.append(radial_gradient(gid, [(0, colour, round(alpha, 3)), (1, colour, 0)]))
            mottle.append(ellipse(rng.uniform(0, width), rng.uniform(0, height), rng.uniform(0.2, 0.45) * width,
                                  rng.uniform(0.1, 0.25) * height, fill=f"url(#{gid})", stroke=None))
        body = list(body) + mottle + [rect(0, 0, width, height, fill="url(#grain)", stroke=None)]
    if clip_circle:
        r = min(width, height) / 2
        defs.append(f'<clipPath id="round"><circle cx="{num(width / 2)}" cy="{num(height / 2)}" r="{num(r)}"/>'
                    "</clipPath>")
        body = [f'<g clip-path="url(#round)">' + "\n".join(body) + "</g>"]
    head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{num(width)}" height="{num(height)}" '
            f'viewBox="0 0 {num(width)} {num(height)}">\n')
    parts = [head]
    if title:
        parts.append(f"<title>{title}</title>\n")
    if defs:
        parts.append("<defs>" + "".join(defs) + "</defs>\n")
    for item in body:
        parts.append(item + "\n")
    parts.append("</svg>\n")
    return "".join(parts)


# --- finishes: rough ink, paper grain, wash -----------------------------------------------------

SHADOW_FILTER = "url(#shadow)"


def shadow(cx, cy, rx, ry, opacity=0.22):
    """A cast shadow in ink wash: a flat ellipse softened into the paper."""
    return ellipse(cx, cy, rx, ry, fill=INK, stroke=None, fill_opacity=opacity, filter=SHADOW_FILTER)


def ink_filter(fid, seed, scale=2.4, frequency=0.07):
    """Rough, pressure-varying brush edges: the drawing displaced by two octaves of noise whose
    period is a few line widths, so the two sides of a line move apart and together along it."""
    return (f'<filter id="{fid}" x="-4%" y="-4%" width="108%" height="108%" color-interpolation-filters="sRGB">'
            f'<feTurbulence type="fractalNoise" baseFrequency="{num3(frequency)}" numOctaves="2" seed="{seed}" '
            f'result="noise"/>'
            f'<feDisplacementMap in="SourceGraphic" in2="noise" scale="{num(scale)}" xChannelSelector="R" '
            f'yChannelSelector="G"/></filter>')


def grain_defs(pid, seed, colour=(0.36, 0.29, 0.2), strength=1.0, tile=480):
    """Paper grain as a pattern: one tileable tile of fibre specks (turbulence stretched along x,
    thresholded to a few alpha steps so large plain stretches stay plain), repeated over the
    picture. Fill a shape with url(#pid) to lay grain on it. Most of the grain's cost in the cook is
    storing the specks (PNG), so they are kept sparse."""
    r, g, b = colour
    steps = " ".join(num3(v * strength) for v in (0, 0.18, 0.3))
    return [
        f'<filter id="{pid}f" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">'
        f'<feTurbulence type="fractalNoise" baseFrequency="0.12 0.5" numOctaves="2" seed="{seed}" '
        f'stitchTiles="stitch"/>'
        f'<feColorMatrix type="matrix" values="0 0 0 0 {num3(r)} 0 0 0 0 {num3(g)} 0 0 0 0 {num3(b)} 3 0 0 0 -1.95"/>'
        f'<feComponentTransfer><feFuncA type="discrete" tableValues="{steps}"/></feComponentTransfer>'
        f'</filter>',
        f'<pattern id="{pid}" width="{tile}" height="{tile}" patternUnits="userSpaceOnUse">'
        f'<rect width="{tile}" height="{tile}" filter="url(#{pid}f)"/></pattern>',
    ]


def wash_filter(fid, blur):
    """Ink wash: the shape's edge bled out into the paper."""
    return (f'<filter id="{fid}" x="-20%" y="-20%" width="140%" height="140%">'
            f'<feGaussianBlur stdDeviation="{num(blur)}"/></filter>')


def num3(value):
    """A number with up to three decimals (filter parameters), without trailing zeros."""
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def ink_line(points, w, seed, taper="both", rough=0.08, pressure=0.35, fill=INK, opacity=None, step=None,
             closed=False):
    """A hand-drawn line along a polyline as a filled outline: its width swells and thins with the
    brush's pressure (smooth seeded noise), it tapers where the brush lands and lifts, and its edges
    are slightly rough (each outline point jittered by `rough` of the width)."""
    rng = random.Random(seed)
    pts_in = list(points)
    if closed:
        pts_in = pts_in + [pts_in[0]]
    step = step or max(w * 2.5, 6.0)
    dense = [pts_in[0]]
    for (x0, y0), (x1, y1) in zip(pts_in, pts_in[1:]):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / step))
        dense += [(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(1, n + 1)]
    count = len(dense)
    if count < 2:
        return ""
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(3)]
    waves = [rng.uniform(1.2, 2.4), rng.uniform(3.5, 6.5), rng.uniform(9, 15)]
    left, right = [], []
    for i, (x, y) in enumerate(dense):
        t = i / (count - 1)
        ax, ay = dense[max(i - 1, 0)]
        bx, by = dense[min(i + 1, count - 1)]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length, dx / length
        if taper == "both" and not closed:
            k = 0.2 + 0.8 * math.sin(math.pi * t) ** 0.45
        elif taper == "tail":
            k = 0.2 + 0.8 * (1 - t) ** 0.5
        elif taper == "head":
            k = 0.2 + 0.8 * t ** 0.5
        else:
            k = 1.0
        press = 1 + pressure * (0.6 * math.sin(waves[0] * t * 2 * math.pi + phases[0])
                                + 0.3 * math.sin(waves[1] * t * 2 * math.pi + phases[1])
                                + 0.1 * math.sin(waves[2] * t * 2 * math.pi + phases[2]))
        half = w * k * press / 2
        jl = 1 + rng.uniform(-rough, rough) * 2
        jr = 1 + rng.uniform(-rough, rough) * 2
        left.append((x + nx * half * jl, y + ny * half * jl))
        right.append((x - nx * half * jr, y - ny * half * jr))
    outline_points = left + right[::-1]
    d = "M" + " L".join(f"{num(x)} {num(y)}" for x, y in outline_points) + "Z"
    return f'<path d="{d}"{attrs(fill=fill, fill_opacity=None if opacity is None else float(opacity))}/>'


# --- curves and brush strokes -------------------------------------------------------------------

def bezier(p0, p1, p2, p3=None, n=14):
    """Points along a quadratic (three points) or cubic (four points) Bezier curve."""
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        if p3 is None:
            x = u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0]
            y = u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]
        else:
            x = u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0]
            y = u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]
        out.append((x, y))
    return out


def brush(ctrl, w, taper="both", fill=INK, opacity=None, n=10):
    """A brush stroke along a curve as a filled outline, `w` wide at its fullest.

    ctrl: three or four Bezier control points, or a longer polyline. taper: "both" (thin ends),
    "tail" (pressed at the start, lifted at the end), "head" (the reverse) or "none".
    """
    points = bezier(*ctrl, n=n) if len(ctrl) in (3, 4) else list(ctrl)
    count = len(points)
    left, right = [], []
    for i, (x, y) in enumerate(points):
        t = i / (count - 1)
        ax, ay = points[max(i - 1, 0)]
        bx, by = points[min(i + 1, count - 1)]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length, dx / length
        if taper == "both":
            k = 0.18 + 0.82 * math.sin(math.pi * t) ** 0.6
        elif taper == "tail":
            k = 0.15 + 0.85 * (1 - t) ** 0.6
        elif taper == "head":
            k = 0.15 + 0.85 * t ** 0.6
        else:
            k = 1.0
        half = w * k / 2
        left.append((x + nx * half, y + ny * half))
        right.append((x - nx * half, y - ny * half))
    outline_points = left + right[::-1]
    d = "M" + " L".join(f"{num(x)} {num(y)}" for x, y in outline_points) + "Z"
    return f'<path d="{d}"{attrs(fill=fill, fill_opacity=None if opacity is None else float(opacity))}/>'


def star_points(cx, cy, r_outer, r_inner, count, rotation=-90.0):
    out = []
    for i in range(count * 2):
        r = r_outer if i % 2 == 0 else r_inner
        a = math.radians(rotation + i * 180.0 / count)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def ring_points(cx, cy, radii, rotation=-90.0):
    """A closed outline whose radius at each of len(radii) even angles is the given one."""
    count = len(radii)
    out = []
    for i, r in enumerate(radii):
        a = math.radians(rotation + i * 360.0 / count)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def smooth_closed(points):
    """A closed path through the points, smoothed with quadratic curves between midpoints."""
    count = len(points)
    mids = [((points[i][0] + points[(i + 1) % count][0]) / 2, (points[i][1] + points[(i + 1) % count][1]) / 2)
            for i in range(count)]
    d = f"M{num(mids[-1][0])} {num(mids[-1][1])}"
    for i in range(count):
        px, py = points[i]
        mx, my = mids[i]
        d += f" Q{num(px)} {num(py)} {num(mx)} {num(my)}"
    return d + "Z"


def mix(a, b, t):
    """The colour t of the way from a to b (both #rrggbb)."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))
