"""The knob face (384 x 384) and the LED sheet (384 x 384, four cells), under the panel's rig.

blender -b --factory-startup -P knob.py -- --item knob|led --samples 64 --out F

One world unit is 100 pixels here too; a ground plane catches the soft shadow into alpha.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bpy  # noqa: E402

import rig  # noqa: E402

SIZE = 384
SPAN = SIZE / 100.0


def ground():
    bpy.ops.mesh.primitive_plane_add(size=SPAN * 3, location=(0, 0, 0))
    plane = bpy.context.object
    plane.is_shadow_catcher = True
    plane.data.materials.append(rig.ivory_plastic("Ground"))
    return plane


def knurled_rim(radius, height):
    """Cream rim with fine vertical ribs, made as geometry so its silhouette is ribbed too."""
    bpy.ops.mesh.primitive_cylinder_add(vertices=180, radius=radius, depth=height,
                                        location=(0, 0, height / 2))
    rim = bpy.context.object
    mesh = rim.data
    for v in mesh.vertices:
        r = math.hypot(v.co.x, v.co.y)
        if r > radius * 0.9:
            a = math.atan2(v.co.y, v.co.x)
            k = 1 + 0.022 * (1 if (round(a / (2 * math.pi) * 180) % 2) else -1)
            v.co.x *= k
            v.co.y *= k
    bevel = rim.modifiers.new("Bevel", "BEVEL")
    bevel.width = 0.06
    bevel.segments = 5
    bevel.limit_method = "ANGLE"
    bpy.ops.object.shade_smooth()
    mat = rig.bevel_highlights(rig.ivory_plastic("KnobRim", (0.93, 0.87, 0.73), grain=1.5), 0.02)
    rim.data.materials.append(mat)
    return rim


def smoked_cap(radius, z):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=96, ring_count=48, radius=radius,
                                         location=(0, 0, z))
    cap = bpy.context.object
    cap.scale.z = 0.22
    bpy.ops.object.shade_smooth()
    cap.data.materials.append(rig.glossy("Smoke", (0.10, 0.085, 0.075), 0.08))
    return cap


def knob():
    ground()
    knurled_rim(1.5, 0.55)
    bpy.ops.mesh.primitive_cylinder_add(vertices=128, radius=1.22, depth=0.04,
                                        location=(0, 0, 0.56))
    bpy.context.object.data.materials.append(rig.brushed_metal("Collar", (0.7, 0.62, 0.48)))
    smoked_cap(1.12, 0.52)


def lamp(cx, cy, lit):
    rig.cylinder("Ring", cx, cy, 0.62, 0.0, 0.14, rig.brushed_metal("Brass", (0.82, 0.63, 0.34), 0.22),
                 bevel=0.04)
    bpy.ops.mesh.primitive_uv_sphere_add(segments=64, ring_count=32, radius=0.5,
                                         location=(cx, cy, 0.1))
    lens = bpy.context.object
    lens.scale.z = 0.5
    bpy.ops.object.shade_smooth()
    lens.data.materials.append(lit_glass("LampLit") if lit else
                               rig.glossy("LampOff", (0.25, 0.12, 0.05), 0.08))


def segment(cx, cy, lit):
    bpy.ops.mesh.primitive_cube_add(size=1, location=(cx, cy, 0.06))
    body = bpy.context.object
    body.scale = (1.5, 0.62, 0.12)
    bevel = body.modifiers.new("Bevel", "BEVEL")
    bevel.width = 0.05
    bevel.segments = 4
    bpy.ops.object.shade_smooth()
    body.data.materials.append(lit_glass("SegmentLit") if lit else
                               rig.glossy("SegmentOff", (0.2, 0.1, 0.045), 0.1))


def lit_glass(name):
    """Amber glass lit from behind: emission under a glossy skin, kept below clipping so that
    the Standard view transform does not bleach it to yellow."""
    mat = rig.glossy(name, (0.55, 0.24, 0.04), 0.08)
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Emission"].default_value = rig.linear((1.0, 0.5, 0.1))
    bsdf.inputs["Emission Strength"].default_value = 1.0
    return mat


def led_sheet():
    ground()
    h = SPAN / 4
    lamp(-h, h, False)
    lamp(h, h, True)
    segment(-h, -h, False)
    segment(h, -h, True)


def main():
    args = rig.script_args()
    item = args.get("item", "knob")
    rig.reset_scene(SIZE, SIZE, int(args.get("samples", "64")), transparent=True)
    rig.ortho_camera(0, 0, SPAN)
    rig.lighting_rig(0, 0, SPAN * 2.5)
    knob() if item == "knob" else led_sheet()
    rig.render(args.get("out", f"/tmp/{item}.png"))


main()
