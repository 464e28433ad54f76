"""The playing card face: a king of hearts, double-headed, on a transparent surround.

python3 card.py OUTDIR

Printed card stock: a faint paper grain, a slight warm fall-off towards the edges, and ink that
is not perfectly flat.
"""
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

W, H = 1060, 1484
MARGIN = 18          # transparent surround
CORNER = 64
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
RED = (176, 28, 36)
GOLD = (214, 164, 58)
BLUE = (38, 62, 128)
BLACK = (24, 20, 18)
PAPER = (248, 244, 233)


def heart(draw, cx, cy, size, colour):
    r = size * 0.28
    draw.ellipse((cx - 2 * r, cy - r * 1.4, cx, cy + r * 0.6), fill=colour)
    draw.ellipse((cx, cy - r * 1.4, cx + 2 * r, cy + r * 0.6), fill=colour)
    draw.polygon([(cx - 1.95 * r, cy - 0.1 * r), (cx + 1.95 * r, cy - 0.1 * r),
                  (cx, cy + 2.1 * r)], fill=colour)


def half_figure(size):
    """The upper half of the king: crown, face, beard, robe; mirrored for the lower half."""
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    cx = w / 2
    # robe
    # The robe meets its mirror image at the card's middle with straight sides.
    draw.polygon([(cx - 300, h + 4), (cx - 300, 0.8 * h), (cx - 250, 360), (cx - 120, 300),
                  (cx + 120, 300), (cx + 250, 360), (cx + 300, 0.8 * h), (cx + 300, h + 4)],
                 fill=RED, outline=BLACK, width=5)
    draw.polygon([(cx - 70, 300), (cx + 70, 300), (cx + 40, h), (cx - 40, h)], fill=GOLD,
                 outline=BLACK, width=4)
    for k in range(6):
        y = 330 + k * 55
        draw.ellipse((cx - 14, y, cx + 14, y + 28), fill=BLUE, outline=BLACK, width=3)
    for sign in (-1, 1):
        draw.polygon([(cx + sign * 250, 360), (cx + sign * 120, 300), (cx + sign * 150, 0.72 * h),
                      (cx + sign * 300, 0.8 * h)], fill=BLUE, outline=BLACK, width=4)
    # face and beard
    draw.ellipse((cx - 85, 150, cx + 85, 330), fill=(242, 210, 170), outline=BLACK, width=5)
    draw.polygon([(cx - 85, 250), (cx + 85, 250), (cx + 60, 360), (cx, 390), (cx - 60, 360)],
                 fill=GOLD, outline=BLACK, width=4)
    draw.line((cx - 45, 225, cx - 15, 225), fill=BLACK, width=6)
    draw.line((cx + 15, 225, cx + 45, 225), fill=BLACK, width=6)
    draw.arc((cx - 30, 255, cx + 30, 290), 20, 160, fill=BLACK, width=5)
    # crown
    draw.polygon([(cx - 100, 170), (cx - 110, 60), (cx - 55, 120), (cx, 40), (cx + 55, 120),
                  (cx + 110, 60), (cx + 100, 170)], fill=GOLD, outline=BLACK, width=5)
    for px in (-60, 0, 60):
        draw.ellipse((cx + px - 12, 135, cx + px + 12, 159), fill=RED, outline=BLACK, width=3)
    # sword behind the head
    draw.line((cx + 150, 40, cx + 230, 520), fill=(190, 190, 196), width=16)
    draw.line((cx + 120, 120, cx + 215, 100), fill=GOLD, width=18)
    return img


def rounded_mask(scale=4):
    big = Image.new("L", (W * scale, H * scale), 0)
    ImageDraw.Draw(big).rounded_rectangle(
        (MARGIN * scale, MARGIN * scale, (W - MARGIN) * scale, (H - MARGIN) * scale),
        radius=CORNER * scale, fill=255)
    return big.resize((W, H), Image.LANCZOS)


def paper_texture(rng):
    grain = rng.normal(0, 1, (H, W))
    grain = np.array(Image.fromarray(((grain * 20) + 128).clip(0, 255).astype(np.uint8))
                     .filter(ImageFilter.GaussianBlur(0.8)), dtype=np.float64) / 128 - 1
    yy, xx = np.mgrid[0:H, 0:W]
    edge = np.hypot((xx - W / 2) / (W / 2), (yy - H / 2) / (H / 2))
    falloff = 1 - 0.05 * np.clip(edge - 0.5, 0, None)
    return falloff * (1 + 0.03 * grain)


def card():
    img = Image.new("RGBA", (W, H), PAPER + (255,))
    draw = ImageDraw.Draw(img)
    frame = (150, 190, W - 150, H - 190)
    draw.rectangle(frame, outline=BLACK, width=5)
    figure = half_figure((frame[2] - frame[0] - 10, (frame[3] - frame[1]) // 2))
    img.alpha_composite(figure, (frame[0] + 5, frame[1] + 3))
    img.alpha_composite(figure.rotate(180), (frame[0] + 5, (frame[1] + frame[3]) // 2))
    draw.line((frame[0] + 20, H / 2, frame[2] - 20, H / 2), fill=BLACK, width=3)
    heart(draw, frame[0] + 110, frame[1] + 120, 90, RED)
    font = ImageFont.truetype(FONT, 120)
    for flip in (False, True):
        corner = Image.new("RGBA", (140, 300), (0, 0, 0, 0))
        cd = ImageDraw.Draw(corner)
        cd.text((70, 70), "K", font=font, fill=RED, anchor="mm")
        heart(cd, 70, 185, 110, RED)
        if flip:
            corner = corner.rotate(180)
            img.alpha_composite(corner, (W - 50 - 140, H - 50 - 300))
        else:
            img.alpha_composite(corner, (50, 50))
    rgb = np.asarray(img, dtype=np.float64)[..., :3]
    rng = np.random.default_rng(11)
    rgb *= paper_texture(rng)[..., None]
    out = Image.fromarray(rgb.clip(0, 255).astype(np.uint8), "RGB").filter(
        ImageFilter.GaussianBlur(0.6))
    out.putalpha(rounded_mask())
    return out


if __name__ == "__main__":
    card().save(f"{sys.argv[1]}/HexleyPokerCard.png", optimize=True)
