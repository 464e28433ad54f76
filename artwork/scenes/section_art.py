"""The glowing section artworks of the sprite sheet: torso, sun, waveform, cloud of points.

python3 section_art.py OUT.png [scale]

These are light sources, not lit objects, so they are made as light: sharp emissive shapes plus
wide soft blooms, in a transparent layer that the render step lays over the sprite render.
"""
import math
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import design as d

SUPERSAMPLE = 3


class Layer:
    """Linear light accumulated per pixel for one window, turned into straight-alpha RGBA."""

    def __init__(self, rect, scale):
        x, y, w, h = d.to_pixels(rect, scale)
        self.origin = (int(round(x)), int(round(y)))
        self.size = (int(round(w)), int(round(h)))
        self.light = np.zeros((self.size[1], self.size[0], 3))

    def add_shape(self, draw_fn, colour, strength, blur):
        s = SUPERSAMPLE
        mask = Image.new("L", (self.size[0] * s, self.size[1] * s), 0)
        draw_fn(ImageDraw.Draw(mask), s)
        mask = mask.resize(self.size, Image.LANCZOS)
        if blur > 0:
            mask = mask.filter(ImageFilter.GaussianBlur(blur))
        m = np.asarray(mask, dtype=np.float64) / 255
        self.light += m[..., None] * np.array(colour) * strength

    def to_rgba(self):
        # Light over a dark window: alpha follows brightness, colour is the light's hue.
        peak = self.light.max(axis=2)
        alpha = np.clip(1 - np.exp(-1.6 * peak), 0, 1)
        colour = np.where(peak[..., None] > 1e-6, self.light / np.maximum(peak, 1e-6)[..., None],
                          0)
        colour = np.clip(colour * np.clip(peak, 0, 1.6)[..., None] / np.maximum(alpha, 1e-6)[..., None]
                         * 0.7, 0, 1)
        rgba = np.dstack([colour, alpha])
        return Image.fromarray(np.round(rgba * 255).astype(np.uint8), "RGBA")


def torso(layer):
    """A bust in light: a bright contour, the lines of chest and collarbones, a warm core."""
    w, h = layer.size
    cx = w / 2

    def side(sign):
        # neck, shoulder, arm pit, waist; design fractions of the window
        pts = [(0.07, 0.0), (0.075, 0.12), (0.2, 0.2), (0.33, 0.25), (0.39, 0.36), (0.37, 0.55),
               (0.3, 0.72), (0.27, 0.98)]
        return [(cx + sign * px * w * 0.9, py * h) for px, py in pts]

    def scaled(points, s):
        return [(x * s, y * s) for x, y in points]

    def silhouette(draw, s):
        draw.polygon(scaled(side(-1) + list(reversed(side(1))), s), fill=255)

    def contour(draw, s):
        width = max(1, int(2.0 * s))
        for sign in (-1, 1):
            draw.line(scaled(side(sign), s), fill=255, width=width, joint="curve")
        # collarbones and chest
        for sign in (-1, 1):
            draw.line(scaled([(cx + sign * 0.02 * w, 0.24 * h), (cx + sign * 0.22 * w, 0.22 * h)], s),
                      fill=200, width=width)
            box = (cx + (0.02 if sign > 0 else -0.3) * w, 0.3 * h, cx + (0.3 if sign > 0 else -0.02) * w,
                   0.56 * h)
            draw.arc(tuple(v * s for v in box), 20 if sign > 0 else 70, 110 if sign > 0 else 160,
                     fill=200, width=width)
        draw.line(scaled([(cx, 0.28 * h), (cx, 0.9 * h)], s), fill=150, width=width)

    def core(draw, s):
        draw.ellipse(((cx - 0.2 * w) * s, 0.28 * h * s, (cx + 0.2 * w) * s, 0.66 * h * s), fill=255)

    layer.add_shape(silhouette, (1.0, 0.42, 0.08), 0.35, 1.0)
    layer.add_shape(core, (1.0, 0.55, 0.15), 0.55, 16)
    layer.add_shape(contour, (1.0, 0.82, 0.5), 1.2, 0.5)
    layer.add_shape(contour, (1.0, 0.45, 0.08), 0.9, 6)


def sun(layer):
    w, h = layer.size
    cx, cy, r = w / 2, h / 2, 0.24 * h

    def disc(draw, s):
        draw.ellipse(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), fill=255)

    def rays(draw, s):
        for i in range(16):
            a = 2 * math.pi * i / 16
            length = r * (1.75 if i % 2 == 0 else 1.45)
            tip = (cx + math.cos(a) * length, cy + math.sin(a) * length)
            left = (cx + math.cos(a - 0.12) * r * 1.1, cy + math.sin(a - 0.12) * r * 1.1)
            right = (cx + math.cos(a + 0.12) * r * 1.1, cy + math.sin(a + 0.12) * r * 1.1)
            draw.polygon([tuple(v * s for v in p) for p in (left, tip, right)], fill=255)

    layer.add_shape(rays, (1.0, 0.62, 0.15), 0.8, 1.2)
    layer.add_shape(disc, (1.0, 0.85, 0.45), 1.2, 0.6)
    layer.add_shape(disc, (1.0, 0.5, 0.1), 0.9, 16)


def waveform(layer):
    w, h = layer.size

    def trace(draw, s):
        pts = []
        for i in range(400):
            t = i / 399
            x0 = 0.05 + 0.9 * t
            env = 0 if t < 0.22 else math.exp(-(t - 0.22) * 7) * (1 - math.exp(-(t - 0.22) * 120))
            y = 0.5 - 0.36 * env * math.sin((t - 0.22) * 95) - 0.02 * math.sin(t * 31)
            pts.append((x0 * w * s, y * h * s))
        draw.line(pts, fill=255, width=max(1, int(2.2 * s)), joint="curve")

    layer.add_shape(trace, (1.0, 0.8, 0.45), 1.3, 0.4)
    layer.add_shape(trace, (1.0, 0.5, 0.12), 0.8, 5)


def point_cloud(layer):
    w, h = layer.size
    cx, cy, rho = w / 2, h / 2, 0.4 * h
    points = []
    for i in range(72):
        y = 1 - (i + 0.5) * 2 / 72
        q = math.sqrt(1 - y * y)
        phi = 2.399963 * i
        x, z = q * math.cos(phi), q * math.sin(phi)
        p = 1 / (1 - 0.25 * z)
        points.append((cx + x * rho * 1.2 * p, cy + y * rho * p, z))

    def dots(size_scale):
        def draw_fn(draw, s):
            for px, py, z in points:
                r = (1.4 + 1.2 * (z + 1)) * size_scale
                draw.ellipse(((px - r) * s, (py - r) * s, (px + r) * s, (py + r) * s),
                             fill=int(150 + 100 * (z + 1) / 2))
        return draw_fn

    layer.add_shape(dots(1.0), (1.0, 0.88, 0.6), 1.2, 0.3)
    layer.add_shape(dots(2.2), (1.0, 0.5, 0.15), 0.9, 4)


def section_art(scale):
    sheet = Image.new("RGBA", (round(d.SHEET_W * scale), round(d.SHEET_H * scale)), (0, 0, 0, 0))
    for rect, paint in zip(d.SECTION_WINDOWS, (torso, None, sun, waveform, point_cloud)):
        if paint is None:
            continue  # the Tape window's artwork is the two rendered reels
        layer = Layer(rect, scale)
        paint(layer)
        sheet.alpha_composite(layer.to_rgba(), layer.origin)
    return sheet


if __name__ == "__main__":
    section_art(float(sys.argv[2]) if len(sys.argv) > 2 else 1.0).save(sys.argv[1])
