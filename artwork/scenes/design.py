"""Design coordinates shared by every scene.

The panel is laid out on a grid of 2048 x 683 design units; the backdrop and the sprite sheet are
rendered at 2172 x 724 pixels. Every rectangle is (x, y, w, h) in design units, y downwards.

The rectangles come from artwork/PanelDesign.json, from which the build also makes the panel's
C++ constants, so the scenes and the panel cannot disagree.
"""

import json
import os

def _load_panel_design():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "PanelDesign.json")) as file:
        return json.load(file)


_PANEL = _load_panel_design()
_RECTS = {name: tuple(rect) for name, rect in _PANEL["rects"].items()}
_LISTS = {name: [tuple(rect) for rect in rects] for name, rects in _PANEL["rect_lists"].items()}
_SECTIONS = _PANEL["sections"]

DESIGN_W, DESIGN_H = _PANEL["design_size"]
SHEET_W, SHEET_H = _PANEL["sheet_size"]
SX, SY = SHEET_W / DESIGN_W, SHEET_H / DESIGN_H

SECTIONS = [section["title"] for section in _SECTIONS]

# (x, width) of each section column; every column spans the same rows.
SECTION_COLUMNS = [(section["column"][0], section["column"][2]) for section in _SECTIONS]
COLUMN_TOP, COLUMN_HEIGHT = _SECTIONS[0]["column"][1], _SECTIONS[0]["column"][3]
assert all((s["column"][1], s["column"][3]) == (COLUMN_TOP, COLUMN_HEIGHT) for s in _SECTIONS)

# Each section's dark window, which the sprite sheet fills with the section's artwork.
SECTION_WINDOWS = [tuple(section["window"]) for section in _SECTIONS]

# Printed section titles; the panel erases these bands and draws its own.
TITLE_BANDS = [tuple(section["title_band"]) for section in _SECTIONS]

# INPUT, OUTPUT, then the section dials
KNOBS = [_RECTS["input_knob"], _RECTS["output_knob"]] + [tuple(section["knob"]) for section in _SECTIONS]

REELS = _LISTS["reels"]
TAPE_LAMPS = _LISTS["tape_lamps"]

LIMITER_PANEL = _RECTS["limiter_panel"]
LIMITER_TITLE = _RECTS["limiter_title"]
THRESHOLD_LABEL = _RECTS["threshold_label"]
LIMITER_SWITCH = _RECTS["limiter_switch"]
METER = _RECTS["meter"]
FADERS = _LISTS["faders"]
FADER_CAPS = _LISTS["fader_caps"]

BADGE = _RECTS["badge"]
BADGE_TEXT = _RECTS["badge_text"]
BADGE_LOGO = _RECTS["badge_logo"]

LEFT_PANEL = _RECTS["left_panel"]
CARD_AREA = _RECTS["card_area"]
CARD = _RECTS["card"]
MAKER_NAME = _RECTS["maker_name"]
PRODUCT_TITLE = _RECTS["product_title"]
INPUT_LABEL = _RECTS["input_label"]
OUTPUT_LABEL = _RECTS["output_label"]
INPUT_LAMP = _RECTS["input_lamp"]

CASE = _RECTS["panel_case"]
HANDLE = _RECTS["handle"]
ROLLERS = _LISTS["rollers"]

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
