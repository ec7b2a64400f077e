"""Small helpers for writing the game's SVG art in the subset our rasteriser draws right.

Everything here produces plain strings: shapes, groups, gradients with % coordinates and tapered
"brush" strokes (filled outlines, so they rasterise the same everywhere). Numbers are rounded to one
decimal so the files stay small and the output is identical from run to run.
"""

import math

INK = "#2b2622"
PAPER = "#efe6d2"
WHITE = "#fbf8f1"
ROBE = "#f5f0e6"
VERMILION = "#d9472b"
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


def path(d, fill=INK, stroke=INK, sw=3.0, **kw):
    return f'<path d="{d}"{attrs(fill=fill, **outline(stroke, sw, **kw))}/>'


def circle(cx, cy, r, fill=INK, stroke=INK, sw=3.0, **kw):
    return f"<circle{attrs(cx=float(cx), cy=float(cy), r=float(r), fill=fill, **outline(stroke, sw, **kw))}/>"


def ellipse(cx, cy, rx, ry, fill=INK, stroke=INK, sw=3.0, **kw):
    a = attrs(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), fill=fill, **outline(stroke, sw, **kw))
    return f"<ellipse{a}/>"


def rect(x, y, w, h, fill=INK, stroke=INK, sw=3.0, rx=None, **kw):
    a = attrs(x=float(x), y=float(y), width=float(w), height=float(h), rx=None if rx is None else float(rx),
              fill=fill, **outline(stroke, sw, **kw))
    return f"<rect{a}/>"


def polygon(points, fill=INK, stroke=INK, sw=3.0, **kw):
    return f'<polygon points="{pts(points)}"{attrs(fill=fill, **outline(stroke, sw, **kw))}/>'


def polyline(points, stroke=INK, sw=3.0, **kw):
    return f'<polyline points="{pts(points)}"{attrs(fill="none", **outline(stroke, sw, **kw))}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=3.0, **kw):
    a = attrs(x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2), **outline(stroke, sw, **kw))
    return f"<line{a}/>"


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
        opacity = float(stop[2]) if len(stop) > 2 else None
        out.append(f'<stop offset="{num(offset)}"{attrs(stop_color=colour, stop_opacity=opacity)}/>')
    return "".join(out)


def document(width, height, body, defs=(), title=None):
    """A whole file: the viewBox is the picture's extent (100 units = 1 world unit by default)."""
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
