"""Design coordinates shared by every scene.

The panel is laid out on a grid of 2048 x 683 design units; the backdrop and the sprite sheet are
rendered at 2172 x 724 pixels. Every rectangle is (x, y, w, h) in design units, y downwards.

The panel's code keeps the sections' places in artwork/SectionGeometry.h and the reels in
artwork/ArtworkGeometry.cpp; the artwork tests fail where these lists differ from them.
"""

DESIGN_W, DESIGN_H = 2048, 683
SHEET_W, SHEET_H = 2172, 724
SX, SY = SHEET_W / DESIGN_W, SHEET_H / DESIGN_H

SECTIONS = ["BODY", "TAPE", "SHEEN", "ATTACK", "DENSITY"]

# (x, width) of each section column; every column spans y 195 to 559.
SECTION_COLUMNS = [(365, 229), (605, 276), (893, 231), (1135, 245), (1390, 245)]
COLUMN_TOP, COLUMN_HEIGHT = 195, 364

# Each section's dark window, which the sprite sheet fills with the section's artwork.
SECTION_WINDOWS = [
    (377, 233, 211, 170),
    (614, 246, 263, 165),
    (900, 233, 222, 167),
    (1144, 234, 228, 163),
    (1399, 233, 231, 165),
]

# Printed section titles; the panel erases these bands and draws its own.
TITLE_BANDS = [
    (385, 198, 188, 39),
    (631, 198, 224, 39),
    (913, 198, 191, 39),
    (1155, 198, 205, 39),
    (1410, 198, 205, 39),
]

KNOBS = [  # INPUT, OUTPUT, then the five section dials
    (104, 481, 68, 68),
    (240, 481, 68, 68),
    (434, 402, 94, 94),
    (702, 419, 86, 86),
    (963, 405, 92, 92),
    (1210, 403, 94, 94),
    (1468, 403, 94, 94),
]

REELS = [(617, 249, 125, 125), (748, 249, 125, 125)]
TAPE_LAMPS = [(634, 377, 36, 36), (823, 377, 36, 36)]

LIMITER_PANEL = (1662, 196, 302, 362)
LIMITER_TITLE = (1668, 202, 214, 34)
THRESHOLD_LABEL = (1666, 250, 109, 31)
LIMITER_SWITCH = (1891, 203, 60, 30)
METER = (1893, 253, 61, 281)
FADERS = [(1674, 285, 89, 253), (1785, 285, 88, 253)]
FADER_CAPS = [(1696, 346, 45, 44), (1807, 346, 45, 44)]

BADGE = (1447, 580, 136, 30)
BADGE_TEXT = (1490, 583, 72, 24)
BADGE_LOGO = (1467, 586, 19, 18)

LEFT_PANEL = (92, 150, 240, 448)
CARD_AREA = (132, 185, 154, 186)
CARD = (146, 190, 125, 175)
MAKER_NAME = (100, 388, 224, 26)
PRODUCT_TITLE = (100, 416, 224, 22)
INPUT_LABEL = (94, 556, 88, 18)
OUTPUT_LABEL = (230, 556, 88, 18)
INPUT_LAMP = (187, 543, 39, 38)

CASE = (14, 128, 2020, 545)
HANDLE = (824, 26, 400, 80)
ROLLERS = [(60, 70, 700, 62), (1288, 70, 700, 62)]

# Colours in sRGB 0..1, converted to linear by the scene.
IVORY = (0.93, 0.88, 0.77)
IVORY_DARK = (0.86, 0.79, 0.66)
INK = (0.17, 0.11, 0.07)
WINDOW_GLASS = (0.035, 0.03, 0.028)
LEATHER = (0.23, 0.12, 0.06)
# The section panels are dark leatherette inserts, so that the cream titles and value text and
# the gold engraving the panel draws on them read clearly.
COLUMN_LEATHER = (0.25, 0.18, 0.13)
CREAM_INK = (0.95, 0.89, 0.77)
TITLE_STRIP = (0.17, 0.125, 0.09)
AMBER = (1.0, 0.62, 0.18)


def centre(rect):
    x, y, w, h = rect
    return x + w / 2, y + h / 2


def to_pixels(rect, scale=1.0):
    """Design rectangle to the rendered sheet's pixels (at a fraction `scale` of full size)."""
    x, y, w, h = rect
    return (x * SX * scale, y * SY * scale, w * SX * scale, h * SY * scale)
