"""The Sheen pictures: two 6 x 6 filmstrips of the turning solar disc and a sunspot photograph.

python3 sun.py OUTDIR

The surface is a sum of travelling waves whose frequencies are whole multiples of one loop of
32 frames, so frame 36 equals frame 4 and the strip loops without a jump.
"""
import sys

import numpy as np
from PIL import Image

FRAME, GRID, LOOP = 192, 6, 32
SEED = 7


def disc_coordinates(size, radius):
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float64) + 0.5
    c = size / 2
    u, v = (xx - c) / radius, (yy - c) / radius
    r2 = u * u + v * v
    mu = np.sqrt(np.clip(1 - r2, 0, 1))  # cosine of the viewing angle on the sphere
    return u, v, r2, mu


def surface_field(u, v, mu, phase, rng_seed, modes, scale):
    """Granulation: random waves on the sphere's surface, drifting with `phase` (radians)."""
    rng = np.random.default_rng(rng_seed)
    field = np.zeros_like(u)
    # Project onto the sphere so cells foreshorten towards the limb.
    for _ in range(modes):
        ang = rng.uniform(0, 2 * np.pi)
        k = scale * rng.uniform(0.6, 1.4)
        speed = rng.integers(-2, 3)
        kx, ky = k * np.cos(ang), k * np.sin(ang)
        field += np.cos(kx * u / (0.35 + 0.65 * mu) + ky * v + rng.uniform(0, 2 * np.pi)
                        + speed * phase)
    return field / np.sqrt(modes)


def solar_frame(index, palette, size=FRAME, radius=86.0):
    phase = 2 * np.pi * index / LOOP
    u, v, r2, mu = disc_coordinates(size, radius)
    fine = surface_field(u, v, mu, phase, SEED, 160, 38.0)
    coarse = surface_field(u, v, mu, phase, SEED + 1, 40, 9.0)
    limb = 0.38 + 0.62 * mu ** 0.55
    brightness = limb * (0.82 + 0.07 * fine + 0.09 * np.tanh(coarse))
    brightness = np.clip(brightness, 0, 1.2)
    inside = np.clip((1 - np.sqrt(r2)) * radius + 0.5, 0, 1)  # one pixel anti-aliased edge
    corona = np.exp(-np.clip(np.sqrt(r2) - 1, 0, None) * 18) * (1 - inside)
    rgb = palette(brightness)
    alpha = np.clip(inside + 0.5 * corona, 0, 1)
    return np.dstack([rgb, alpha])


def footage_palette(b):
    """Red-orange disc, bright cells turning yellow."""
    return np.dstack([np.clip(0.35 + 0.75 * b, 0, 1), np.clip(-0.05 + 0.62 * b ** 1.4, 0, 1),
                      np.clip(-0.08 + 0.2 * b ** 2.2, 0, 1)])


def pale_palette(b):
    """Pale gold cells on a tan ground."""
    return np.dstack([np.clip(0.62 + 0.38 * b, 0, 1), np.clip(0.5 + 0.42 * b, 0, 1),
                      np.clip(0.33 + 0.3 * b, 0, 1)])


def filmstrip(palette):
    sheet = np.zeros((FRAME * GRID, FRAME * GRID, 4))
    for i in range(GRID * GRID):
        row, col = divmod(i, GRID)
        sheet[row * FRAME:(row + 1) * FRAME, col * FRAME:(col + 1) * FRAME] = \
            solar_frame(i, palette)
    return to_image(sheet, "RGBA")


def sunspot_photograph(size=768):
    """A disc with spot groups; the largest group lies inside (272, 442, 110, 76)."""
    radius = 362.0
    u, v, r2, mu = disc_coordinates(size, radius)
    fine = surface_field(u, v, mu, 0.0, SEED + 2, 120, 140.0)
    limb = 0.45 + 0.55 * mu ** 0.5
    b = limb * (0.93 + 0.04 * fine)
    rng = np.random.default_rng(SEED + 3)
    spot = np.zeros_like(u)
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float64) + 0.5
    groups = [((327, 480), 12, 30, 16), ((520, 300), 5, 18, 10), ((250, 230), 4, 14, 8),
              ((560, 560), 3, 10, 6)]
    for (gx, gy), count, spread_x, spread_y in groups:
        for n in range(count):
            px = gx + (0 if n == 0 else rng.normal(0, spread_x * 0.5))
            py = gy + (0 if n == 0 else rng.normal(0, spread_y * 0.5))
            umbra = (9.0 if n == 0 else rng.uniform(2.0, 5.5)) * (spread_x / 30) ** 0.3
            d2 = ((xx - px) ** 2 + (yy - py) ** 2)
            penumbra = np.exp(-d2 / (2 * (umbra * 2.2) ** 2)) * 0.55
            core = np.exp(-d2 / (2 * umbra ** 2))
            spot = np.maximum(spot, np.maximum(penumbra, core))
    b = b * (1 - 0.9 * spot)
    inside = np.clip((1 - np.sqrt(r2)) * radius + 0.5, 0, 1)
    rgb = np.dstack([np.clip(0.2 + 0.85 * b, 0, 1), np.clip(0.78 * b, 0, 1),
                     np.clip(0.25 * b ** 1.5, 0, 1)]) * inside[..., None]
    return to_image(rgb, "RGB")


def to_image(array, mode):
    return Image.fromarray(np.round(np.clip(array, 0, 1) * 255).astype(np.uint8), mode)


def main():
    out = sys.argv[1]
    filmstrip(footage_palette).save(f"{out}/HexleySolarFootage.png", optimize=True)
    filmstrip(pale_palette).save(f"{out}/HexleySolarPale.png", optimize=True)
    sunspot_photograph().save(f"{out}/HexleySunspots.png")


if __name__ == "__main__":
    main()
