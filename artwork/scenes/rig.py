"""The one lighting rig and the materials every Blender scene shares.

World units: one unit is 100 pixels of the full-size sheet, x to the right, y up, z towards the
camera. A key light from the top left casts the contact shadows, a weaker fill from the right
lifts them, and a gradient panel the camera does not see gives glass and domes their reflection.
"""
import math
import sys

import bmesh
import bpy

import design


def script_args():
    """Arguments after '--' on the blender command line, as a dict of --key value pairs."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    args = {}
    for key, value in zip(argv[0::2], argv[1::2]):
        args[key.lstrip("-")] = value
    return args


def linear(c):
    """Design colours are sRGB; the renderer works in linear light."""
    def channel(v):
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return tuple(channel(v) for v in c[:3]) + (1.0,)


def reset_scene(width, height, samples, transparent):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.cycles.use_denoising = False
    scene.cycles.max_bounces = 6
    scene.cycles.glossy_bounces = 3
    scene.cycles.transparent_max_bounces = 4
    scene.cycles.sample_clamp_indirect = 4.0
    scene.cycles.filter_width = 1.2
    scene.render.resolution_x = width
    scene.render.resolution_y = height
    scene.render.resolution_percentage = 100
    scene.render.film_transparent = transparent
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.color_depth = "8"
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    world = bpy.data.worlds.new("World")
    scene.world = world
    world.use_nodes = True
    # The camera sees a dark room; reflections see a dim warm one, so metal is never black.
    nodes, links = world.node_tree.nodes, world.node_tree.links
    background = nodes["Background"]
    room = nodes.new("ShaderNodeBackground")
    room.inputs["Color"].default_value = (0.22, 0.2, 0.18, 1)
    background.inputs["Color"].default_value = (0.02, 0.018, 0.016, 1)
    path = nodes.new("ShaderNodeLightPath")
    mix = nodes.new("ShaderNodeMixShader")
    links.new(path.outputs["Is Camera Ray"], mix.inputs["Fac"])
    links.new(room.outputs[0], mix.inputs[1])
    links.new(background.outputs[0], mix.inputs[2])
    links.new(mix.outputs[0], nodes["World Output"].inputs["Surface"])
    return scene


def ortho_camera(centre_x, centre_y, view_width, height=20.0):
    cam_data = bpy.data.cameras.new("Camera")
    cam_data.type = "ORTHO"
    cam_data.ortho_scale = view_width
    cam_data.clip_end = 100
    cam = bpy.data.objects.new("Camera", cam_data)
    cam.location = (centre_x, centre_y, height)
    bpy.context.scene.collection.objects.link(cam)
    bpy.context.scene.camera = cam
    return cam


def area_light(name, location, target, size, energy, colour=(1, 1, 1)):
    data = bpy.data.lights.new(name, "AREA")
    data.shape = "DISK"
    data.size = size
    data.energy = energy
    data.color = colour
    light = bpy.data.objects.new(name, data)
    light.location = location
    direction = [t - l for t, l in zip(target, location)]
    light.rotation_euler = _look_rotation(direction)
    bpy.context.scene.collection.objects.link(light)
    return light


def _look_rotation(direction):
    import mathutils
    return mathutils.Vector(direction).to_track_quat("-Z", "Y").to_euler()


def lighting_rig(centre_x, centre_y, span):
    """Key from the top left, fill from the right, a reflection panel over the camera.

    `span` is the width of what is being lit; the rig scales with it so that a single knob and
    the whole panel get the same light direction and softness.
    """
    target = (centre_x, centre_y, 0)
    # Close enough that the panel falls off visibly from the top left, as under a studio softbox.
    key = area_light("Key", (centre_x - 0.6 * span, centre_y + 0.5 * span, 0.7 * span), target,
                     0.6 * span, 1900 * span * span / 100, (1.0, 0.96, 0.9))
    fill = area_light("Fill", (centre_x + 1.2 * span, centre_y - 0.3 * span, 1.0 * span), target,
                      1.4 * span, 700 * span * span / 100, (0.9, 0.94, 1.0))
    reflection_panel(centre_x - 0.3 * span, centre_y + 0.35 * span, 1.6 * span, span)
    return key, fill


def reflection_panel(x, y, size, span):
    """An emissive gradient card that only reflections see."""
    bpy.ops.mesh.primitive_plane_add(size=size, location=(x, y, 1.6 * span))
    panel = bpy.context.object
    panel.rotation_euler = (math.radians(-15), math.radians(20), 0)
    mat = bpy.data.materials.new("ReflectionPanel")
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    nodes.clear()
    out = nodes.new("ShaderNodeOutputMaterial")
    emit = nodes.new("ShaderNodeEmission")
    coord = nodes.new("ShaderNodeTexCoord")
    sep = nodes.new("ShaderNodeSeparateXYZ")
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].color = (0.0, 0.0, 0.0, 1)
    ramp.color_ramp.elements[1].color = (1.0, 0.97, 0.92, 1)
    links.new(coord.outputs["Generated"], sep.inputs[0])
    links.new(sep.outputs["Y"], ramp.inputs[0])
    links.new(ramp.outputs["Color"], emit.inputs["Color"])
    emit.inputs["Strength"].default_value = 2.2
    links.new(emit.outputs[0], out.inputs["Surface"])
    panel.data.materials.append(mat)
    panel.visible_camera = False
    panel.visible_shadow = False
    panel.visible_diffuse = False
    return panel


# --- geometry -------------------------------------------------------------------------------

def world_x(design_x):
    return design_x * design.SX / 100.0


def world_y(design_y):
    return -design_y * design.SY / 100.0


def world_len(design_len):
    return design_len * design.SX / 100.0


def box(name, rect, z0, z1, bevel, material, segments=4):
    """A bevelled slab over a design rectangle, built in world units so bevels stay round."""
    x, y, w, h = rect
    mesh = bpy.data.meshes.new(name)
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        v.co.x = world_x(x + (v.co.x + 0.5) * w)
        v.co.y = world_y(y + (v.co.y + 0.5) * h)
        v.co.z = z0 + (v.co.z + 0.5) * (z1 - z0)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    if bevel > 0:
        mod = obj.modifiers.new("Bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "NONE"
        mod.use_clamp_overlap = True
    for poly in mesh.polygons:
        poly.use_smooth = True
    obj.data.materials.append(material)
    return obj


def cylinder(name, cx, cy, radius, z0, z1, material, vertices=96, bevel=0.0):
    """A disc standing on the panel, centre and radius in world units."""
    bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=z1 - z0,
                                        location=(cx, cy, (z0 + z1) / 2))
    obj = bpy.context.object
    obj.name = name
    if bevel > 0:
        mod = obj.modifiers.new("Bevel", "BEVEL")
        mod.width = bevel
        mod.segments = 4
        mod.limit_method = "ANGLE"
    bpy.ops.object.shade_smooth()
    obj.data.materials.append(material)
    return obj


def printed_text(name, text, rect, cap_fraction, material, z, font_path, letter_spacing=1.0):
    """Ink text centred in a design rectangle; cap height = cap_fraction of the rect's height."""
    x, y, w, h = rect
    curve = bpy.data.curves.new(name, "FONT")
    curve.body = text
    curve.font = bpy.data.fonts.load(font_path, check_existing=True)
    curve.align_x = "CENTER"
    curve.align_y = "CENTER"
    curve.space_character = letter_spacing
    # Cap height is about 0.52 of the curve size for DejaVu Bold; measured from a render.
    curve.size = world_len(h) * cap_fraction / 0.52
    curve.extrude = 0.0004
    obj = bpy.data.objects.new(name, curve)
    obj.location = (world_x(x + w / 2), world_y(y + h / 2), z)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(material)
    # Shrink to fit the box if the word is wider than it.
    bpy.context.view_layer.update()
    width = obj.dimensions.x
    if width > world_len(w) * 0.96:
        curve.size *= world_len(w) * 0.96 / width
    return obj


# --- materials ------------------------------------------------------------------------------

def _principled(name):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    return mat, bsdf


def _bump(mat, bsdf, height_socket, strength, distance):
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bump = nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = strength
    bump.inputs["Distance"].default_value = distance
    links.new(height_socket, bump.inputs["Height"])
    links.new(bump.outputs["Normal"], bsdf.inputs["Normal"])
    return bump


def _noise(mat, scale, detail=6.0, stretch=None):
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = scale
    noise.inputs["Detail"].default_value = detail
    if stretch is not None:
        coord = nodes.new("ShaderNodeTexCoord")
        mapping = nodes.new("ShaderNodeMapping")
        mapping.inputs["Scale"].default_value = stretch
        links.new(coord.outputs["Object"], mapping.inputs["Vector"])
        links.new(mapping.outputs["Vector"], noise.inputs["Vector"])
    return noise


def ivory_plastic(name="Ivory", colour=design.IVORY, grain=1.0):
    """Moulded plastic: a satin sheen over a fine, slightly uneven grain."""
    mat, bsdf = _principled(name)
    bsdf.inputs["Base Color"].default_value = linear(colour)
    bsdf.inputs["Roughness"].default_value = 0.42
    bsdf.inputs["Specular"].default_value = 0.45
    fine = _noise(mat, 900.0, 4.0)
    _bump(mat, bsdf, fine.outputs["Fac"], 0.12 * grain, 0.002)
    # Large, faint mottling so the panel is not one flat colour.
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    mottle = _noise(mat, 2.5, 3.0)
    mix = nodes.new("ShaderNodeMixRGB")
    mix.blend_type = "MULTIPLY"
    mix.inputs["Fac"].default_value = 0.06
    mix.inputs["Color1"].default_value = linear(colour)
    links.new(mottle.outputs["Color"], mix.inputs["Color2"])
    links.new(mix.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def leather(name="Leather", colour=design.LEATHER):
    """Pores from a Voronoi pattern, wrinkles from noise."""
    mat, bsdf = _principled(name)
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf.inputs["Base Color"].default_value = linear(colour)
    bsdf.inputs["Roughness"].default_value = 0.55
    bsdf.inputs["Specular"].default_value = 0.35
    vor = nodes.new("ShaderNodeTexVoronoi")
    vor.inputs["Scale"].default_value = 180.0
    wrinkles = _noise(mat, 40.0, 8.0)
    add = nodes.new("ShaderNodeMath")
    add.operation = "ADD"
    scale = nodes.new("ShaderNodeMath")
    scale.operation = "MULTIPLY"
    scale.inputs[1].default_value = 0.6
    links.new(vor.outputs["Distance"], add.inputs[0])
    links.new(wrinkles.outputs["Fac"], scale.inputs[0])
    links.new(scale.outputs[0], add.inputs[1])
    _bump(mat, bsdf, add.outputs[0], 0.35, 0.01)
    tint = nodes.new("ShaderNodeMixRGB")
    tint.blend_type = "MULTIPLY"
    tint.inputs["Fac"].default_value = 0.35
    tint.inputs["Color1"].default_value = linear(colour)
    links.new(wrinkles.outputs["Color"], tint.inputs["Color2"])
    links.new(tint.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def brushed_metal(name="Brushed", colour=(0.78, 0.77, 0.74), roughness=0.28):
    """Metal with fine streaks along x."""
    mat, bsdf = _principled(name)
    bsdf.inputs["Base Color"].default_value = linear(colour)
    bsdf.inputs["Metallic"].default_value = 1.0
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Anisotropic"].default_value = 0.6
    streaks = _noise(mat, 60.0, 10.0, stretch=(1.0, 90.0, 1.0))
    _bump(mat, bsdf, streaks.outputs["Fac"], 0.25, 0.002)
    return mat


def glossy(name, colour, roughness=0.06, clearcoat=1.0):
    """Dark glass or lacquer: almost no diffuse, a crisp reflection."""
    mat, bsdf = _principled(name)
    bsdf.inputs["Base Color"].default_value = linear(colour)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Specular"].default_value = 0.6
    bsdf.inputs["Clearcoat"].default_value = clearcoat
    bsdf.inputs["Clearcoat Roughness"].default_value = 0.03
    return mat


def matte(name, colour, roughness=0.7):
    mat, bsdf = _principled(name)
    bsdf.inputs["Base Color"].default_value = linear(colour)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Specular"].default_value = 0.2
    return mat


def emissive(name, colour, strength):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    nodes.clear()
    out = nodes.new("ShaderNodeOutputMaterial")
    emit = nodes.new("ShaderNodeEmission")
    emit.inputs["Color"].default_value = linear(colour)
    emit.inputs["Strength"].default_value = strength
    mat.node_tree.links.new(emit.outputs[0], out.inputs["Surface"])
    return mat


def bevel_highlights(mat, radius):
    """Rounds the shading of hard edges so they catch a thin highlight."""
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bevel = nodes.new("ShaderNodeBevel")
    bevel.samples = 6
    bevel.inputs["Radius"].default_value = radius
    existing = bsdf.inputs["Normal"].links
    if existing:
        links.new(existing[0].from_socket, bevel.inputs["Normal"])
    links.new(bevel.outputs["Normal"], bsdf.inputs["Normal"])
    return mat


def render(path):
    bpy.context.scene.render.filepath = path
    bpy.ops.render.render(write_still=True)
