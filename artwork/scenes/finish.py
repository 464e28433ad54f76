"""Turns the raw renders into the committed pictures.

python3 finish.py RAWDIR OUTDIR

Lays the glowing section artworks over the sprite render, adds the lit LEDs' halos, brings every
picture to its exact pixel size (renders may be made at a fraction of it) and writes the formats
the registry expects.
"""
import os
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import design as d
import section_art

FULL_SIZE = (d.SHEET_W, d.SHEET_H)


def exact_size(img, size):
    return img if img.size == size else img.resize(size, Image.LANCZOS)


def sprite_regions():
    """Where the sheet may hold anything: the moving parts with room for their shadows."""
    margin = 14
    rects = list(d.SECTION_WINDOWS) + list(d.KNOBS) + list(d.FADER_CAPS)
    return [(x - margin, y - margin, w + 2 * margin, h + 2 * margin) for x, y, w, h in rects]


def keep_only_sprite_regions(sheet):
    """The shadow catcher also picks up faint shading far from any sprite; clear it."""
    keep = Image.new("L", sheet.size, 0)
    draw = ImageDraw.Draw(keep)
    for rect in sprite_regions():
        x, y, w, h = d.to_pixels(rect)
        draw.rounded_rectangle((x, y, x + w, y + h), radius=12, fill=255)
    keep = keep.filter(ImageFilter.GaussianBlur(4))
    alpha = np.asarray(sheet.getchannel("A"), dtype=np.float64) * np.asarray(keep) / 255
    sheet.putalpha(Image.fromarray(np.round(alpha).astype(np.uint8)))
    return sheet


def sprite_sheet(raw):
    sheet = exact_size(Image.open(f"{raw}/sprites.png").convert("RGBA"), FULL_SIZE)
    sheet = keep_only_sprite_regions(sheet)
    sheet.alpha_composite(section_art.section_art(1.0))
    return sheet


def led_sheet(raw):
    """A lit lamp glows past its glass: the halo is the lit cell's brightness, widely blurred,
    kept inside its own cell so that the panel can cut the cells apart."""
    sheet = Image.open(f"{raw}/led.png").convert("RGBA")
    out = Image.new("RGBA", sheet.size, (0, 0, 0, 0))
    for row in (0, 1):
        box = (192, row * 192, 384, row * 192 + 192)
        cell = np.asarray(sheet.crop(box), dtype=np.float64) / 255
        lit = np.clip((cell[..., 0] + cell[..., 1] - 1.1) * 1.5, 0, 1) * cell[..., 3]
        halo = np.asarray(Image.fromarray((lit * 255).astype(np.uint8)).filter(
            ImageFilter.GaussianBlur(18)), dtype=np.float64) / 255
        glow = np.zeros_like(cell)
        glow[..., 0], glow[..., 1], glow[..., 2] = 1.0, 0.66, 0.18
        glow[..., 3] = np.clip(halo * 1.8, 0, 0.85)
        out.paste(Image.fromarray((glow * 255).astype(np.uint8), "RGBA"), box[:2])
    out.alpha_composite(sheet)
    return out


def knob_face(raw):
    """The knob's shadow would end in a hard edge at the picture's border, where the panel draws
    it; fade the alpha out over the outer rim of the square instead."""
    knob = Image.open(f"{raw}/knob.png").convert("RGBA")
    pixels = np.asarray(knob, dtype=np.float64)
    size = knob.size[0]
    y, x = np.mgrid[0:size, 0:size] + 0.5
    r = np.hypot(x - size / 2, y - size / 2) / size
    t = np.clip((0.5 - r) / (0.5 - 0.43), 0, 1)
    pixels[..., 3] *= t * t * (3 - 2 * t)
    return Image.fromarray(np.round(pixels).astype(np.uint8), "RGBA")


def magick(*args):
    subprocess.run(["convert", *args], check=True)


def main():
    raw, out = sys.argv[1], sys.argv[2]
    backdrop = exact_size(Image.open(f"{raw}/backdrop.png").convert("RGB"), FULL_SIZE)
    backdrop.save(f"{raw}/backdrop-full.png")
    magick(f"{raw}/backdrop-full.png", "-strip", "-define", "png:color-type=2",
           f"PNG24:{out}/IvoryFieldBackdrop.png")
    sprite_sheet(raw).save(f"{raw}/sprites-full.png")
    magick(f"{raw}/sprites-full.png", "-strip", f"PNG32:{out}/IvoryFieldSprites.png")
    led_sheet(raw).save(f"{raw}/led-full.png")
    magick(f"{raw}/led-full.png", "-strip", f"PNG32:{out}/HexleyLed.png")
    knob_face(raw).save(f"{raw}/knob-faded.png")
    magick(f"{raw}/knob-faded.png", "-strip", f"PNG32:{out}/HexleyKnob.png")
    for name in ("HexleySolarFootage", "HexleySolarPale", "HexleyPokerCard"):
        magick(f"{raw}/{name}.png", "-strip", f"PNG32:{out}/{name}.png")
    magick(f"{raw}/HexleySunspots.png", "-strip", "-interlace", "Plane", "-quality", "88",
           f"{out}/HexleySunspots.jpg")
    magick(f"{raw}/HexleyCorvane.png", "-strip", "-interlace", "None", "-quality", "90",
           f"{out}/HexleyCorvane.jpg")


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
