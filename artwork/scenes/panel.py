"""The front panel: the backdrop, or the sprite sheet of its moving parts.

blender -b --factory-startup -P panel.py -- --mode backdrop|sprites --scale 0.5 --samples 32 --out F

Both modes build the same scene under the same rig; the sprite mode shows only the moving parts
(knobs, reels, fader caps) and turns the panel into a shadow catcher, so their contact shadows
land in the sheet's alpha.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bpy  # noqa: E402

import design as d  # noqa: E402
import rig  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

PANEL_TOP = 0.30  # height of the case's front face
PLATE_TOP = PANEL_TOP + 0.03


class Materials:
    def __init__(self):
        self.ivory = rig.bevel_highlights(rig.ivory_plastic("Ivory"), 0.02)
        self.plate = rig.bevel_highlights(rig.ivory_plastic("Plate", d.IVORY_DARK), 0.015)
        self.leather = rig.leather()
        self.column = rig.bevel_highlights(rig.leather("ColumnLeather", d.COLUMN_LEATHER), 0.015)
        self.cream_ink = rig.matte("CreamInk", d.CREAM_INK, 0.5)
        # Smooth, so that the panel's erasing of a title leaves no trace of the leather's grain.
        self.title_strip = rig.matte("TitleStrip", d.TITLE_STRIP, 0.55)
        self.metal = rig.bevel_highlights(rig.brushed_metal(), 0.01)
        self.chrome = rig.brushed_metal("Chrome", (0.88, 0.88, 0.87), 0.3)
        self.brass = rig.brushed_metal("Brass", (0.80, 0.62, 0.34), 0.25)
        self.glass = rig.bevel_highlights(rig.glossy("WindowGlass", d.WINDOW_GLASS), 0.01)
        self.ink = rig.matte("Ink", d.INK, 0.5)
        self.reel_ink = rig.matte("ReelOutline", (0.42, 0.38, 0.33), 0.5)
        self.slot = rig.matte("Slot", (0.05, 0.04, 0.035), 0.6)
        self.well = rig.bevel_highlights(rig.glossy("Well", (0.2, 0.16, 0.12), 0.35, 0.3), 0.02)
        # On the dark section panels the knob dishes are near-black, so that they still read.
        self.dark_well = rig.bevel_highlights(rig.glossy("DarkWell", (0.06, 0.045, 0.035), 0.3, 0.4), 0.02)
        self.lamp_glass = rig.glossy("LampGlass", (0.75, 0.40, 0.08), 0.1)
        self.lamp_off = rig.glossy("LampOff", (0.22, 0.11, 0.05), 0.1)
        self.badge = rig.glossy("Badge", (0.07, 0.075, 0.08), 0.25)
        self.badge_ink = rig.matte("BadgeInk", (0.94, 0.87, 0.67), 0.4)
        self.knob_cap = rig.glossy("KnobCap", (0.09, 0.08, 0.075), 0.12)
        self.knob_rim = rig.ivory_plastic("KnobRim", (0.92, 0.86, 0.72))
        self.card = rig.matte("Card", (0.96, 0.93, 0.86), 0.45)
        self.card_red = rig.matte("CardRed", (0.62, 0.12, 0.10), 0.45)
        self.tape = rig.glossy("TapePack", (0.16, 0.09, 0.05), 0.35, 0.0)


def build_case(m):
    x, y, w, h = d.CASE
    rig.box("Case", d.CASE, 0.0, PANEL_TOP, 0.12, m.ivory, segments=8)
    # A shallow moulded lip along the top edge, where the handle and rollers sit.
    rig.box("TopLip", (x + 20, y - 14, w - 40, 40), 0.0, PANEL_TOP + 0.05, 0.08, m.ivory, segments=6)


def build_handle_and_rollers(m):
    for i, rect in enumerate(d.ROLLERS):
        x, y, w, h = rect
        radius = rig.world_len(h) / 2
        bpy.ops.mesh.primitive_cylinder_add(vertices=64, radius=radius, depth=rig.world_len(w),
                                            location=(rig.world_x(x + w / 2),
                                                      rig.world_y(y + h / 2), radius * 0.9))
        roller = bpy.context.object
        roller.rotation_euler = (0, math.radians(90), 0)
        mod = roller.modifiers.new("Bevel", "BEVEL")
        mod.width = radius * 0.35
        mod.segments = 6
        bpy.ops.object.shade_smooth()
        roller.data.materials.append(m.leather)
        # Stitched seam along the roller's length.
        for k in range(0, w - 20, 9):
            rig.box(f"Stitch{i}_{k}", (x + 10 + k, y + h / 2 - 1, 5, 2), 2 * radius * 0.9 - 0.01,
                    2 * radius * 0.9 + 0.012, 0.004, m.card)
        # Brass end caps
        for end in (x, x + w):
            rig.cylinder(f"Cap{i}_{end}", rig.world_x(end), rig.world_y(y + h / 2), radius * 0.55,
                         0.0, 0.1, m.brass).rotation_euler = (0, math.radians(90), 0)
    hx, hy, hw, hh = d.HANDLE
    # Two metal brackets and a leather-wrapped grip between them.
    for bx in (hx, hx + hw - 40):
        rig.box(f"Bracket{bx}", (bx, hy + 30, 40, 74), 0.0, 0.55, 0.06, m.metal)
    grip_r = rig.world_len(hh) * 0.32
    bpy.ops.mesh.primitive_cylinder_add(vertices=64, radius=grip_r, depth=rig.world_len(hw - 60),
                                        location=(rig.world_x(hx + hw / 2),
                                                  rig.world_y(hy + hh / 2), 0.55))
    grip = bpy.context.object
    grip.rotation_euler = (0, math.radians(90), 0)
    mod = grip.modifiers.new("Bevel", "BEVEL")
    mod.width = grip_r * 0.5
    mod.segments = 6
    bpy.ops.object.shade_smooth()
    grip.data.materials.append(m.leather)


def build_left_panel(m):
    rig.box("LeftPlate", d.LEFT_PANEL, PANEL_TOP - 0.02, PLATE_TOP, 0.05, m.plate)
    # The printed card in its slot; the panel paints the live card over it.
    x, y, w, h = d.CARD
    rig.box("CardShadowSlot", (x - 4, y - 4, w + 8, h + 8), PLATE_TOP - 0.01, PLATE_TOP + 0.004,
            0.02, m.slot)
    rig.box("CardPrint", d.CARD, PLATE_TOP, PLATE_TOP + 0.012, 0.05, m.card)
    rig.printed_text("CardPip", "K", (x + 30, y + 50, w - 60, h - 100), 0.8, m.card_red,
                     PLATE_TOP + 0.013, FONT)
    rig.printed_text("Maker", "TOVREL BRANNOCH", d.MAKER_NAME, 0.62, m.ink, PLATE_TOP + 0.001, FONT)
    rig.printed_text("Product", "HEXLEY MASTER", d.PRODUCT_TITLE, 0.5, m.ink, PLATE_TOP + 0.001,
                     FONT, 1.25)
    rig.printed_text("Input", "INPUT", d.INPUT_LABEL, 0.62, m.ink, PLATE_TOP + 0.001, FONT)
    rig.printed_text("Output", "OUTPUT", d.OUTPUT_LABEL, 0.62, m.ink, PLATE_TOP + 0.001, FONT)
    build_lamp("InputLamp", d.INPUT_LAMP, m, lit=True)


def build_lamp(name, rect, m, lit):
    cx, cy = d.centre(rect)
    r = rig.world_len(rect[2]) / 2
    rig.cylinder(name + "Ring", rig.world_x(cx), rig.world_y(cy), r * 0.92, PLATE_TOP - 0.02,
                 PLATE_TOP + 0.03, m.brass, bevel=0.01)
    lens = m.lamp_glass if lit else m.lamp_off
    bpy.ops.mesh.primitive_uv_sphere_add(segments=48, ring_count=24, radius=r * 0.66,
                                         location=(rig.world_x(cx), rig.world_y(cy),
                                                   PLATE_TOP + 0.01))
    dome = bpy.context.object
    dome.scale.z = 0.45
    bpy.ops.object.shade_smooth()
    dome.data.materials.append(lens)


def build_knob_well(name, rect, material):
    cx, cy = d.centre(rect)
    r = rig.world_len(rect[2]) / 2
    rig.cylinder(name, rig.world_x(cx), rig.world_y(cy), r * 1.1, PLATE_TOP - 0.03,
                 PLATE_TOP + 0.006, material, bevel=0.02)


def build_columns(m):
    for k, (cx, cw) in enumerate(d.SECTION_COLUMNS):
        column = (cx, d.COLUMN_TOP, cw, d.COLUMN_HEIGHT)
        rig.box(f"Column{k}", column, PANEL_TOP - 0.02, PLATE_TOP, 0.06, m.column)
        wx, wy, ww, wh = d.SECTION_WINDOWS[k]
        rig.box(f"Bezel{k}", (wx - 4, wy - 4, ww + 8, wh + 8), PLATE_TOP - 0.01,
                PLATE_TOP + 0.012, 0.03, m.metal)
        rig.box(f"Window{k}", d.SECTION_WINDOWS[k], PLATE_TOP, PLATE_TOP + 0.016, 0.015, m.glass)
        band = d.TITLE_BANDS[k]
        # The title sits on a smooth strip above the window, inside the band the panel erases;
        # the strip reaches past the band so that the erasing blends between strip colours.
        strip = (band[0] - 10, band[1] - 2, band[2] + 20, band[3] + 4)
        rig.box(f"TitleStrip{k}", strip, PLATE_TOP - 0.005, PLATE_TOP + 0.004, 0.008, m.title_strip)
        title_box = (band[0], band[1] + 2, band[2], band[3] - 10)
        rig.printed_text(f"Title{k}", d.SECTIONS[k], title_box, 0.62, m.cream_ink,
                         PLATE_TOP + 0.005, FONT, 1.1)
    build_tape_window(m)


def build_tape_window(m):
    z = PLATE_TOP + 0.017
    for i, rect in enumerate(d.REELS):
        cx, cy = d.centre(rect)
        r = rig.world_len(rect[2]) / 2
        bpy.ops.mesh.primitive_torus_add(major_radius=r * 0.97, minor_radius=0.012,
                                         location=(rig.world_x(cx), rig.world_y(cy), z))
        bpy.context.object.data.materials.append(m.reel_ink)
        rig.cylinder(f"Spindle{i}", rig.world_x(cx), rig.world_y(cy), 0.06, z - 0.01, z + 0.04,
                     m.chrome)
    (ax, ay), (bx, by) = (d.centre(r) for r in d.TAPE_LAMPS)
    rig.box("LampBar", (ax, ay - 3, bx - ax, 6), z - 0.005, z + 0.01, 0.01, m.metal)
    for i, rect in enumerate(d.TAPE_LAMPS):
        build_lamp(f"TapeLamp{i}", rect, m, lit=False)


def build_badge(m):
    rig.box("Badge", d.BADGE, PLATE_TOP - 0.01, PLATE_TOP + 0.01, 0.05, m.badge)
    rig.printed_text("BadgeText", "Corvane", d.BADGE_TEXT, 0.55, m.badge_ink, PLATE_TOP + 0.011,
                     FONT)


def build_limiter(m):
    rig.box("LimiterPlate", d.LIMITER_PANEL, PANEL_TOP - 0.02, PLATE_TOP, 0.06, m.plate)
    rig.printed_text("LimiterTitle", "LIMITER", d.LIMITER_TITLE, 0.6, m.ink, PLATE_TOP + 0.001,
                     FONT, 1.15)
    rig.printed_text("Threshold", "THRESHOLD", d.THRESHOLD_LABEL, 0.5, m.ink, PLATE_TOP + 0.001,
                     FONT)
    rig.box("SwitchWell", d.LIMITER_SWITCH, PLATE_TOP - 0.02, PLATE_TOP + 0.006, 0.03, m.well)
    rig.box("MeterWell", d.METER, PLATE_TOP - 0.02, PLATE_TOP + 0.006, 0.03, m.glass)
    # No fader slots or scales: the panel draws them where the fader's value puts them.


def build_knobs(m):
    for i, rect in enumerate(d.KNOBS):
        cx, cy = d.centre(rect)
        r = rig.world_len(rect[2]) / 2
        x, y = rig.world_x(cx), rig.world_y(cy)
        rim = rig.cylinder(f"KnobRim{i}", x, y, r, PLATE_TOP, PLATE_TOP + 0.22, m.knob_rim,
                           vertices=64, bevel=0.03)
        rim.data.materials[0] = m.knob_rim
        bpy.ops.mesh.primitive_uv_sphere_add(segments=64, ring_count=32, radius=r * 0.74,
                                             location=(x, y, PLATE_TOP + 0.2))
        cap = bpy.context.object
        cap.scale.z = 0.25
        bpy.ops.object.shade_smooth()
        cap.data.materials.append(m.knob_cap)


def build_fader_caps(m):
    for i, rect in enumerate(d.FADER_CAPS):
        rig.box(f"FaderCap{i}", rect, PLATE_TOP, PLATE_TOP + 0.16, 0.06, m.metal, segments=6)
        x, y, w, h = rect
        rig.box(f"FaderLine{i}", (x + 4, y + h / 2 - 1, w - 8, 2), PLATE_TOP + 0.15,
                PLATE_TOP + 0.165, 0.0, m.ink)


def build_reels(m):
    """Silver reels: a flange with three windows onto the brown tape pack, a toothed hub."""
    z = PLATE_TOP + 0.04
    for i, rect in enumerate(d.REELS):
        cx, cy = d.centre(rect)
        r = rig.world_len(rect[2]) / 2
        x, y = rig.world_x(cx), rig.world_y(cy)
        rig.cylinder(f"TapePack{i}", x, y, r * 0.9, z - 0.02, z + 0.012, m.tape)
        flange = rig.cylinder(f"Flange{i}", x, y, r * 0.975, z + 0.012, z + 0.026, m.chrome,
                              bevel=0.006)
        for a in range(3):
            ang = a * 2 * math.pi / 3 + math.pi / 2
            window = rig.cylinder(f"Window{i}_{a}", x + math.cos(ang) * r * 0.56,
                                  y + math.sin(ang) * r * 0.56, r * 0.22, z + 0.005, z + 0.04,
                                  m.chrome)
            cut = flange.modifiers.new(f"Window{a}", "BOOLEAN")
            cut.object = window
            cut.operation = "DIFFERENCE"
            window.hide_render = True
        rig.cylinder(f"Hub{i}", x, y, r * 0.2, z + 0.02, z + 0.05, m.metal, bevel=0.008)
        for t in range(3):
            ang = t * 2 * math.pi / 3
            rig.box(f"Tooth{i}_{t}", (cx + math.cos(ang) * 9 - 3, cy - math.sin(ang) * 9 - 3, 6, 6),
                    z + 0.05, z + 0.06, 0.003, m.slot)
    for obj in bpy.data.objects:
        if obj.name.startswith(("TapePack", "Flange", "Hub", "Tooth")):
            obj.visible_shadow = False


def build(mode):
    m = Materials()
    build_case(m)
    build_handle_and_rollers(m)
    build_left_panel(m)
    build_columns(m)
    build_badge(m)
    build_limiter(m)
    for i, rect in enumerate(d.KNOBS):
        # INPUT and OUTPUT sit on the light left plate, the section dials on the dark panels.
        build_knob_well(f"Well{i}", rect, m.well if i < 2 else m.dark_well)
    panel_objects = set(bpy.data.objects)
    build_knobs(m)
    build_fader_caps(m)
    build_reels(m)
    if mode == "sprites":
        for obj in panel_objects:
            if obj.type in {"MESH", "FONT"}:
                obj.is_shadow_catcher = True
    else:
        for obj in set(bpy.data.objects) - panel_objects:
            obj.hide_render = True


def main():
    args = rig.script_args()
    mode = args.get("mode", "backdrop")
    scale = float(args.get("scale", "0.5"))
    samples = int(args.get("samples", "32"))
    out = args.get("out", f"/tmp/{mode}.png")
    width, height = round(d.SHEET_W * scale), round(d.SHEET_H * scale)
    rig.reset_scene(width, height, samples, transparent=(mode == "sprites"))
    centre_x, centre_y = d.SHEET_W / 200, -d.SHEET_H / 200
    rig.ortho_camera(centre_x, centre_y, d.SHEET_W / 100)
    rig.lighting_rig(centre_x, centre_y, d.SHEET_W / 100)
    build(mode)
    rig.render(out)


main()
