"""The company logo: a white half ring and a capsule over the company name, on near-black.

python3 logo.py OUTDIR
"""
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = (627, 494)
SUPERSAMPLE = 4


def cubic(p0, p1, p2, p3, steps=48):
    points = []
    for i in range(1, steps + 1):
        t = i / steps
        a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
        points.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                       a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))
    return points


def half_ring(x, y, h):
    """The mark's left half ring for a square of height h at (x, y), the same curves the panel uses."""
    e = h / 2
    cx, cy = x + e, y + e
    pts = [(cx, y)]
    pts += cubic((cx, y), (x + 0.22 * e, y), (x, cy - 0.59 * e), (x, cy))
    pts += cubic((x, cy), (x, cy + 0.59 * e), (x + 0.22 * e, y + h), (cx, y + h))
    pts.append((cx, cy + 0.5 * e))
    pts += cubic((cx, cy + 0.5 * e), (cx - 0.7 * e, cy + 0.5 * e), (cx - 0.7 * e, cy - 0.5 * e),
                 (cx, cy - 0.5 * e))
    return pts


def capsule(x, y, h):
    e = h / 2
    cx, cy = x + e, y + e
    return (cx + 0.33 * e, cy - 0.5 * e, cx + 0.84 * e, cy + 0.5 * e), 0.27 * e


def draw_mark(draw, x, y, h, colour):
    draw.polygon(half_ring(x, y, h), fill=colour)
    box, corner = capsule(x, y, h)
    draw.rounded_rectangle(box, radius=corner, fill=colour)


def logo():
    s = SUPERSAMPLE
    img = Image.new("RGB", (SIZE[0] * s, SIZE[1] * s), (14, 13, 12))
    draw = ImageDraw.Draw(img)
    mark_h = 250 * s
    draw_mark(draw, SIZE[0] * s / 2 - 0.6 * mark_h, 60 * s, mark_h, (246, 244, 238))
    font = ImageFont.truetype(FONT, 64 * s)
    draw.text((SIZE[0] * s / 2, 400 * s), "CORVANE", font=font, fill=(246, 244, 238), anchor="mm")
    return img.resize(SIZE, Image.LANCZOS)


if __name__ == "__main__":
    logo().save(f"{sys.argv[1]}/HexleyCorvane.png")
