#!/usr/bin/env python3
"""Writes the steel works' model files into models/ beside this file (run it from anywhere).

The scene is lit by nothing but its own face intensities (the program sets ambient light 1.0 and
no light), so every face gets its intensity here from its direction: tops brightest, the sides
that face the saved view (+x, -y) next, the others darker. Each model is built round the
reference point and orientation that the program's set-up calls give it:

Pit.3d      a walled soaking pit with an open top, 10 x 10 x 10 from (0, 0, 0); the program
            puts its reference point (5, 5, 0), the middle of its floor, on the pit's position
PitLid.3d   a steel plate on the pit's rim, from (0, 0, 10) to (10, 10, 11); the program hinges
            it along the edge y = 0 (first row) or y = 10 (second row)
Mill.3d     the rolling mill round (5, 5, 0), stretched by the program by 1.4 along x and 4
            along y: the stand with its housings and rolls over the rolling line x = 0, and the
            roller tables along it from y = 55 to y = 155
crane.3d    the overhead crane round its hook point (0, 0, 0), scaled by 2 by the program: a
            bridge of two girders along y spanning the runway, end trucks, a trolley and a cab
cable.3d    a hoist rope hanging from (0, 0, 0) with a hook block at its foot, 10.5 below
panzer.3d   an ingot wagon with sloped armoured sides on its stretch of the track along y,
            reference on the track under its middle; its floor is at height 2, where the
            ingots lie
flattop.3d  a flat wagon on its stretch of track, reference likewise, deck at height 2
rolled.3d   a slab 4 wide, 17 long along y and 1 thick round (5, 8.5, 0)
clkface1.3d the dial, a disc of radius 8 in the plane y = 0 facing +y, twelve o'clock towards +z
            (the program turns it by -90 degrees about z, so that it faces +x)
clkhand.3d  a hand in the plane x = 0 facing +x, pointing from (0, 0, 0) to twelve o'clock (+z)
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "models")
sys.dont_write_bytecode = True  # no cache folder beside the shared generator
sys.path.insert(0, os.path.join(HERE, "..", "models"))
import make_models as shared  # noqa: E402  the model format and the solids of the other models

X_AXIS, Y_AXIS, Z_AXIS = shared.X_AXIS, shared.Y_AXIS, shared.Z_AXIS

# The direction that faces are brightest towards: above, and towards the saved view.
LIGHT = (0.3, -0.4, 0.87)


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def lit(model, first_face, base):
    """Gives the faces from first_face on an intensity from base and their direction."""
    light = unit(LIGHT)
    for i in range(first_face, len(model.faces)):
        hue, _, ring = model.faces[i]
        normal = unit(shared.newell([model.vertices[v] for v in ring]))
        facing = max(0.0, sum(n * l for n, l in zip(normal, light)))
        model.faces[i] = (hue, round(base * (0.55 + 0.45 * facing), 2), ring)


def block(model, hue, base, low, high):
    first = len(model.faces)
    shared.block(model, hue, 1.0, low, high)
    lit(model, first, base)


def prism(model, hue, base, centre, axis, u, v, radius, length, sides=8, taper=1.0):
    first = len(model.faces)
    shared.prism(model, hue, 1.0, centre, axis, u, v, radius, length, sides, taper)
    lit(model, first, base)


def shared_vertex(model, point):
    """The vertex at the point, made when the model has none there yet."""
    point = tuple(0.0 if abs(c) < 5e-11 else c for c in point)
    for i, v in enumerate(model.vertices):
        if all(abs(a - b) < 1e-9 for a, b in zip(v, point)):
            return i
    return model.vertex(point)


def flat(model, hue, intensity, points, normal):
    """One flat face through the points, turned so that it faces along `normal`."""
    index = [shared_vertex(model, p) for p in points]
    n = shared.newell(list(points))
    if sum(a * b for a, b in zip(n, normal)) < 0:
        index.reverse()
    model.face(hue, intensity, index)


def pit_model():
    model = shared.Model()
    brick, rim = 15, 6
    walls = [((0, 0, 0), (10, 1, 10)), ((0, 9, 0), (10, 10, 10)),
             ((0, 1, 0), (1, 9, 10)), ((9, 1, 0), (10, 9, 10))]
    for low, high in walls:
        first = len(model.faces)
        block(model, brick, 0.6, low, high)
        # The top of each wall is its rim of cast blocks.
        for i in range(first, len(model.faces)):
            hue, intensity, ring = model.faces[i]
            if all(model.vertices[v][2] == 10 for v in ring):
                model.faces[i] = (rim, 0.55, ring)
    flat(model, 3, 0.35, [(1, 1, 0.2), (9, 1, 0.2), (9, 9, 0.2), (1, 9, 0.2)], Z_AXIS)
    # The burner on the +x wall, fed by a pipe down the wall.
    prism(model, 6, 0.55, (10, 5, 2.2), X_AXIS, Y_AXIS, Z_AXIS, 0.9, 1.2)
    block(model, 6, 0.4, (10, 4.6, 2.2), (10.5, 5.4, 9))
    return model


def lid_model():
    model = shared.Model()
    block(model, 6, 0.6, (0, 0, 10), (10, 10, 11))
    block(model, 6, 0.45, (1, 4.4, 11), (9, 5.6, 11.6))  # a stiffening rib across it
    return model


def mill_model():
    """Built in world units about the mill's position, then put into the model's own units."""
    sx, sy = 1.4, 4.0

    def to_model(p):
        x, y, z = p
        return (x / sx + 5, (y - 105) / sy + 5, z)

    world = shared.Model()
    # The roller tables on either side of the stand: a bed between two guide rails.
    for y0, y1 in ((55, 97), (113, 155)):
        block(world, 6, 0.3, (-3, y0, -1.2), (3, y1, -0.6))
        block(world, 6, 0.55, (-3.2, y0, -0.6), (-2.4, y1, 0.6))
        block(world, 6, 0.55, (2.4, y0, -0.6), (3.2, y1, 0.6))
    # The stand: its bed plate, and on either side of the rolling line a housing, two posts
    # and a cap, through whose window the rolls show; a crossbeam joins the two caps.
    block(world, 6, 0.35, (-8, 97, -0.6), (8, 113, 0.4))
    for x0, x1 in ((-7, -4), (4, 7)):
        block(world, 13, 0.75, (x0, 98, 0.4), (x1, 101, 14))
        block(world, 13, 0.75, (x0, 109, 0.4), (x1, 112, 14))
        block(world, 13, 0.7, (x0, 98, 14), (x1, 112, 16.5))
    block(world, 13, 0.6, (-4, 102, 14.5), (4, 108, 16))
    # The work roll just above the slab, its backing roll above it, both through the windows,
    # and the drive spindle and motor on the +x side.
    prism(world, 6, 0.85, (-8, 105, 2.4), X_AXIS, Y_AXIS, Z_AXIS, 1.3, 16)
    prism(world, 6, 0.7, (-8, 105, 5.6), X_AXIS, Y_AXIS, Z_AXIS, 1.9, 16)
    prism(world, 6, 0.5, (8, 105, 2.4), X_AXIS, Y_AXIS, Z_AXIS, 0.7, 4)
    prism(world, 11, 0.6, (12, 105, 2.4), X_AXIS, Y_AXIS, Z_AXIS, 2.6, 5)

    model = shared.Model()
    model.vertices = [to_model(v) for v in world.vertices]
    model.faces = world.faces
    return model


def crane_model():
    model = shared.Model()
    for x in (-2.2, 1.2):  # the two box girders of the bridge
        block(model, 5, 0.9, (x, -12, 1.5), (x + 1, 12, 3))
    for y in (-13.5, 11.5):  # the end trucks that run on the rails along the bay
        block(model, 5, 0.65, (-4, y, 1), (4, y + 2, 2.5))
    block(model, 11, 0.85, (-2.5, -1.8, 3), (2.5, 1.8, 4.5))  # the trolley
    block(model, 11, 0.6, (-1.1, -1.2, 0.3), (1.1, 1.2, 3))   # its hoist, where the rope runs
    block(model, 6, 0.6, (2.2, -11, -1.5), (4, -8.5, 1.5))    # the driver's cab
    return model


def cable_model():
    model = shared.Model()
    block(model, 6, 0.4, (-0.3, -0.3, -9.5), (0.3, 0.3, 5))
    block(model, 5, 0.7, (-0.8, -0.6, -10.5), (0.8, 0.6, -9.5))
    return model


def running_gear(model, length):
    """Four wheels, and the stretch of track they stand on: the track pieces of wagons in line
    join up."""
    for y in (-length / 2 + 2, length / 2 - 2):
        for x in (-3.2, 2.6):
            prism(model, 6, 0.3, (x, y, 0.9), X_AXIS, Y_AXIS, Z_AXIS, 0.8, 0.6)
    for x in (-2.9, 2.9):
        block(model, 6, 0.45, (x - 0.25, -length / 2 - 0.6, 0), (x + 0.25, length / 2 + 0.6, 0.1))


def flattop_model():
    model = shared.Model()
    length = 12
    block(model, 6, 0.35, (-3, -length / 2, 0.8), (3, length / 2, 1.3))  # the frame
    block(model, 11, 0.5, (-4, -length / 2, 1.3), (4, length / 2, 2))   # the deck
    for y in (-length / 2 - 0.6, length / 2):  # the buffer beams
        block(model, 3, 0.6, (-3, y, 0.9), (3, y + 0.6, 1.7))
    running_gear(model, length)
    return model


def panzer_model():
    model = shared.Model()
    length = 12
    h = length / 2
    block(model, 6, 0.35, (-3, -h, 0.8), (3, h, 1.3))
    block(model, 12, 0.4, (-4, -h, 1.3), (4, h, 2))  # the floor the ingots lie on
    # Armoured sides and ends, leaning outwards.
    first = len(model.faces)
    for side in (-1, 1):
        shared.Model.solid(model, 12, 1.0, [
            (side * 3.6, -h, 2), (side * 4.0, -h, 2), (side * 4.6, -h, 4.2), (side * 4.2, -h, 4.2),
            (side * 3.6, h, 2), (side * 4.0, h, 2), (side * 4.6, h, 4.2), (side * 4.2, h, 4.2)],
            [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]])
        shared.Model.solid(model, 12, 1.0, [
            (-3.6, side * (h - 0.4), 2), (3.6, side * (h - 0.4), 2),
            (4.2, side * (h - 0.4), 4.2), (-4.2, side * (h - 0.4), 4.2),
            (-3.6, side * h, 2), (3.6, side * h, 2), (4.2, side * h, 4.2), (-4.2, side * h, 4.2)],
            [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]])
    lit(model, first, 0.5)
    running_gear(model, length)
    return model


def rolled_model():
    model = shared.Model()
    block(model, 11, 1.0, (3, 0, 0), (7, 17, 1))
    return model


def dial_model():
    """The face in the plane y = 0: a ring of 24 segments carrying the twelve hour marks (wider
    at twelve) round 24 slices meeting at the centre, a rim behind it and a back."""
    model = shared.Model()
    inner, outer, rim, depth = 6.2, 7.6, 8.0, -0.8
    # Angles clockwise from twelve as seen from +y, where -x is to the right.
    edges = []
    for hour in range(12):
        half = 6 if hour == 0 else 3.5
        edges += [30 * hour - half, 30 * hour + half]
    edges = sorted(e % 360 for e in edges)

    def at(angle, radius, y=0.0):
        a = math.radians(angle)
        return (-radius * math.sin(a), y, radius * math.cos(a))

    front = Y_AXIS
    for i, a0 in enumerate(edges):
        a1 = edges[(i + 1) % len(edges)]
        if a1 < a0:
            a1 += 360
        mark = any(abs(((a0 + a1) / 2 - 30 * h + 180) % 360 - 180) < 7 for h in range(12))
        flat(model, 6, 0.95, [(0, 0, 0), at(a0, inner), at(a1, inner)], front)
        if mark:
            flat(model, 0, 0.25, [at(a0, inner), at(a0, outer), at(a1, outer), at(a1, inner)], front)
        else:
            flat(model, 6, 0.95, [at(a0, inner), at(a0, outer), at(a1, outer), at(a1, inner)], front)
        flat(model, 6, 0.55, [at(a0, outer), at(a0, rim), at(a1, rim), at(a1, outer)], front)
        mid = at((a0 + a1) / 2, 1.0)
        flat(model, 6, 0.4, [at(a0, rim), at(a1, rim), at(a1, rim, depth), at(a0, rim, depth)],
             (mid[0], 0.0, mid[2]))
    flat(model, 6, 0.3, [at(a, rim, depth) for a in edges], (0, -1, 0))
    return model


def hand_model():
    model = shared.Model()
    flat(model, 7, 0.7, [(0, 0, -1.4), (0, 0.45, 0), (0, 0, 7), (0, -0.45, 0)], X_AXIS)
    return model


MODELS = {
    "Pit.3d": pit_model,
    "PitLid.3d": lid_model,
    "Mill.3d": mill_model,
    "crane.3d": crane_model,
    "cable.3d": cable_model,
    "panzer.3d": panzer_model,
    "flattop.3d": flattop_model,
    "rolled.3d": rolled_model,
    "clkface1.3d": dial_model,
    "clkhand.3d": hand_model,
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, build in MODELS.items():
        build().write(os.path.join(OUT, name))
