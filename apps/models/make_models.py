#!/usr/bin/env python3
"""Writes the model files of torus and teleop into this folder (run it from anywhere).

box.3d       a cube from (0, 0, 0) to (10, 10, 10)
torus.3d     a torus about the x axis, centred on the origin, that turns into view from +x
base.3d      the robot arm's fixed pedestal
waist.3d     the turret that turns on it; first vertex on the vertical axis through the origin
shoulder.3d  the upper arm; first vertex at the shoulder joint's centre
elbow.3d     the forearm; first vertex at the elbow joint's centre

and the models of carline, each built round the reference point its set-up in the program names
(a file's first vertex is the reference point of a model that sets none):

car1.3d      a flat body blank, 11 x 15, round (5.5, 7.5, 0)
car2.3d      the pressed body panel, 11 x 5, round (5.5, 2.5, 0)
carbody.3d   a car body shell, long along y, round (0.725, 1.8, 0) (the program turns it to x)
carw1.3d     the chassis blank of a wheel set, round (-0.725, -1.5, 0)
carw2.3d     the pressed chassis with its two axles, round (-0.725, -1.5, 0)
carwheel.3d  the chassis with four wheels, long along y, round (0.725, 1.5, 0); its top at
             z = 0.6 carries a body
Hex1.3d      the hexagonal press head with its piston, along -y (the program stands it up)
Arm.3d       the transfer arm: a column whose axis passes through the first vertex, 31.25 below
             its foot, and a boom along -x with a gripper at x = -25
spray.3d     the spray cone, its nozzle at the first vertex, opening towards -y
worker.3d    a worker in a hard hat facing +x, forearms held forward, feet at (-1, 0, 6)

The arm stands at the origin and reaches along +y in the plane x = -2.5, so that the end of the
forearm holds a box centred at (-2.5, 28.3, 17.5). Files are written in the canonical layout of
the model format, with DOS line ends.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# The arm's joints, as (x, y, z).
ARM_X = -2.5
SHOULDER = (ARM_X, 0.0, 20.0)
ELBOW = (ARM_X, 15.0, 23.0)
HELD_BOX = (ARM_X, 28.3, 17.5)


def real(value, width=17):
    """A real in the run-time library's unformatted form: ' 1.2500000000E+01'."""
    digits = width - 7
    text = f"{value:.{digits}E}"
    if not text.startswith("-"):
        text = " " + text
    mantissa, exponent = text.split("E")
    return f"{mantissa}E{exponent[0]}{int(exponent[1:]):02d}"


class Model:
    def __init__(self):
        self.vertices = []
        self.faces = []  # (hue, intensity, [vertex indices from 0])

    def vertex(self, point):
        self.vertices.append(tuple(0.0 if abs(c) < 5e-11 else c for c in point))
        return len(self.vertices) - 1

    def face(self, hue, intensity, ring):
        self.faces.append((hue, intensity, list(ring)))

    def solid(self, hue, intensity, points, rings, colours=None):
        """A convex solid: its faces are turned so that their normals point away from its centre.
        `colours`, when given, holds a (hue, intensity) per ring in place of the one colour."""
        index = [self.vertex(p) for p in points]
        centre = [sum(p[k] for p in points) / len(points) for k in range(3)]
        for n, ring in enumerate(rings):
            corners = [points[i] for i in ring]
            normal = newell(corners)
            middle = [sum(c[k] for c in corners) / len(corners) for k in range(3)]
            outward = sum(normal[k] * (middle[k] - centre[k]) for k in range(3))
            if outward < 0:
                ring = list(reversed(ring))
            face_hue, face_intensity = colours[n] if colours else (hue, intensity)
            self.face(face_hue, face_intensity, [index[i] for i in ring])

    def write(self, name):
        lines = [str(len(self.vertices))]
        lines += ["       ".join(real(c) for c in v) for v in self.vertices]
        lines += ["0", str(len(self.faces))]
        for hue, intensity, ring in self.faces:
            lines.append(f"{hue} {real(intensity, 8)}")
            lines.append(str(len(ring)))
            lines.append("".join(f"{i + 1}       " for i in ring))
            lines.append("0")
        lines.append("0")
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def newell(points):
    n = [0.0, 0.0, 0.0]
    for a, b in zip(points, points[1:] + points[:1]):
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    return n


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def scaled(a, s):
    return tuple(x * s for x in a)


def block(model, hue, intensity, low, high):
    """An axis-aligned box from corner `low` to corner `high`."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    points = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
              (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    rings = [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]
    model.solid(hue, intensity, points, rings)


def prism(model, hue, intensity, centre, axis, u, v, radius, length, sides=8, taper=1.0):
    """A regular prism: `sides` faces round `axis` (a unit vector), its ends at `centre` and
    `centre` + length x axis; u and v span the end faces. The far end is `taper` times as wide."""
    points = []
    for end, size in ((0.0, radius), (length, radius * taper)):
        base = add(centre, scaled(axis, end))
        for k in range(sides):
            angle = 2 * math.pi * (k + 0.5) / sides
            points.append(add(base, add(scaled(u, size * math.cos(angle)),
                                        scaled(v, size * math.sin(angle)))))
    rings = [list(range(sides)), list(range(sides, 2 * sides))]
    rings += [[k, (k + 1) % sides, sides + (k + 1) % sides, sides + k] for k in range(sides)]
    model.solid(hue, intensity, points, rings)


def beam(model, hue, intensity, start, end, width, height_start, height_end):
    """A tapered bar of the arm from `start` to `end` in a plane x = constant, `width` along x."""
    dy, dz = end[1] - start[1], end[2] - start[2]
    length = math.hypot(dy, dz)
    ny, nz = -dz / length, dy / length  # across the bar, in the arm's plane
    points = []
    for x in (start[0] - width / 2, start[0] + width / 2):
        for (y, z), h in (((start[1], start[2]), height_start), ((end[1], end[2]), height_end)):
            for side in (-0.5, 0.5):
                points.append((x, y + ny * h * side, z + nz * h * side))
    # points: x0 start lo, x0 start hi, x0 end lo, x0 end hi, then the same at x1
    rings = [[0, 1, 3, 2], [4, 6, 7, 5], [0, 4, 5, 1], [2, 3, 7, 6], [0, 2, 6, 4], [1, 5, 7, 3]]
    model.solid(hue, intensity, points, rings)


X_AXIS, Y_AXIS, Z_AXIS = (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)


def box_model():
    model = Model()
    block(model, 5, 1.0, (0.0, 0.0, 0.0), (10.0, 10.0, 10.0))
    return model


def torus_model(major=6.6, minor=1.4, rings=24, sides=12):
    """A torus round the x axis: it faces a viewer on the x axis."""
    model = Model()
    for i in range(rings):
        u = 2 * math.pi * i / rings
        for j in range(sides):
            w = 2 * math.pi * j / sides
            r = major + minor * math.cos(w)
            model.vertex((minor * math.sin(w), r * math.cos(u), r * math.sin(u)))

    def at(i, j):
        return (i % rings) * sides + j % sides

    for i in range(rings):
        for j in range(sides):
            # Counter-clockwise seen from outside the tube.
            model.face(3, 1.0, [at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)])
    return model


def base_model():
    model = Model()
    model.vertex((0.0, 0.0, 0.0))  # the foot of the column, on the floor
    block(model, 6, 0.45, (-8.0, -8.0, 0.0), (8.0, 8.0, 1.5))
    prism(model, 6, 0.7, (0.0, 0.0, 1.5), Z_AXIS, X_AXIS, Y_AXIS, 4.0, 11.5)
    return model


def waist_model():
    model = Model()
    model.vertex((0.0, 0.0, 13.0))  # the axis it turns about
    prism(model, 6, 0.9, (0.0, 0.0, 13.0), Z_AXIS, X_AXIS, Y_AXIS, 4.6, 4.6, taper=0.9)
    # The bracket that carries the shoulder joint, beside the arm's plane.
    block(model, 6, 0.8, (0.2, -2.6, 17.6), (1.6, 2.6, 22.4))
    return model


def shoulder_model():
    model = Model()
    model.vertex(SHOULDER)
    hub = (SHOULDER[0] + 2.3, SHOULDER[1], SHOULDER[2])
    prism(model, 11, 1.0, hub, (-1.0, 0.0, 0.0), Y_AXIS, Z_AXIS, 2.6, 4.6)
    beam(model, 11, 1.0, SHOULDER, ELBOW, 3.4, 4.2, 3.0)
    elbow_hub = (ELBOW[0] + 1.9, ELBOW[1], ELBOW[2])
    prism(model, 11, 0.85, elbow_hub, (-1.0, 0.0, 0.0), Y_AXIS, Z_AXIS, 1.9, 3.8)
    return model


def elbow_model():
    model = Model()
    model.vertex(ELBOW)
    dy, dz = HELD_BOX[1] - ELBOW[1], HELD_BOX[2] - ELBOW[2]
    length = math.hypot(dy, dz)
    along = (0.0, dy / length, dz / length)
    wrist = add(ELBOW, scaled(along, length - 2.2))
    beam(model, 6, 0.95, ELBOW, wrist, 2.2, 2.6, 1.8)
    # The wrist flange and the gripper's two fingers round the held box.
    prism(model, 6, 0.6, wrist, along, X_AXIS, (0.0, -along[2], along[1]), 1.4, 0.9)
    fingers = add(wrist, scaled(along, 0.9))
    across = (0.0, -along[2], along[1])
    for side in (-1.0, 1.0):
        root = add(fingers, scaled(across, side * 0.8))
        points = []
        for a in (0.0, 1.6):
            for b in (-0.15, 0.15):
                for c in (-0.5, 0.5):
                    points.append(add(add(root, scaled(along, a)),
                                      add(scaled(across, b), scaled(X_AXIS, c))))
        rings = [[0, 1, 3, 2], [4, 6, 7, 5], [0, 4, 5, 1], [2, 3, 7, 6], [0, 2, 6, 4], [1, 5, 7, 3]]
        model.solid(6, 0.6, points, rings)
    return model


def extrusion(model, section, axis, low, high, cap, sides=None, top=None):
    """A convex prism: the polygon `section` of (a, b) points, in the plane across `axis` ("x",
    "y" or "z"; a and b are the other two axes in order), from `low` to `high` along the axis.
    The ends have the colour `cap` (the `high` end `top`, when given); `sides`, when given, holds
    a colour per edge of the section, else the sides have the cap's colour."""
    def point(a, b, t):
        return {"x": (t, a, b), "y": (a, t, b), "z": (a, b, t)}[axis]
    n = len(section)
    points = [point(a, b, low) for a, b in section] + [point(a, b, high) for a, b in section]
    rings = [list(range(n)), list(range(n, 2 * n))]
    rings += [[k, (k + 1) % n, n + (k + 1) % n, n + k] for k in range(n)]
    colours = [cap, top or cap] + (list(sides) if sides else [cap] * n)
    model.solid(cap[0], cap[1], points, rings, colours)


def regular(centre_a, centre_b, radius, sides, start=0.5):
    """The corners of a regular polygon round (centre_a, centre_b)."""
    return [(centre_a + radius * math.cos(2 * math.pi * (k + start) / sides),
             centre_b + radius * math.sin(2 * math.pi * (k + start) / sides)) for k in range(sides)]


STEEL = (6, 0.7)
DARK_STEEL = (6, 0.45)
TYRE = (6, 0.3)


def car1_model():
    """The body blank: a flat sheet as it comes from the carrier's crate."""
    model = Model()
    block(model, *STEEL, (0.0, 0.0, 0.0), (11.0, 15.0, 0.6))
    return model


def car2_model():
    """The pressed panel: a sheet with a raised, flat-topped crown along y."""
    model = Model()
    block(model, *STEEL, (0.0, 0.0, 0.0), (11.0, 5.0, 0.5))
    extrusion(model, [(1.5, 0.5), (9.5, 0.5), (8.0, 2.0), (3.0, 2.0)], "y", 0.0, 5.0, (6, 0.85))
    return model


BODY_X, BODY_Y = 0.725, 1.8  # the body shell's reference point
BODY_LENGTH, BODY_WIDTH = 12.0, 6.5
ROOF = 3.8


def carbody_model():
    """A saloon's shell, 12 long (y) and 6.5 wide (x), the same at both ends: the lower body with
    its corners cut, and the cabin with glass all round under a roof."""
    model = Model()
    y, half = BODY_Y, BODY_LENGTH / 2
    lower = [(y - half, 0.3), (y - half + 0.4, 0.0), (y + half - 0.4, 0.0), (y + half, 0.3),
             (y + half, 1.6), (y + half - 0.6, 2.0), (y - half + 0.6, 2.0), (y - half, 1.6)]
    paint = (6, 0.8)
    extrusion(model, lower, "x", BODY_X - BODY_WIDTH / 2, BODY_X + BODY_WIDTH / 2, paint)
    glass = (13, 0.55)
    cabin = [(y - 3.6, 2.0), (y + 3.6, 2.0), (y + 2.1, ROOF), (y - 2.1, ROOF)]
    # The section's edges: floor, rear screen, roof, windscreen; the two ends are the side glass.
    extrusion(model, cabin, "x", BODY_X - BODY_WIDTH / 2 + 0.5, BODY_X + BODY_WIDTH / 2 - 0.5,
              glass, [paint, glass, paint, glass])
    return model


CHASSIS_X, CHASSIS_Y = -0.725, -1.5  # the reference point of the wheel blank and wheel part
WHEEL_X, WHEEL_Y = 0.725, 1.5        # the reference point of the wheel set
CHASSIS_WIDTH, CHASSIS_LENGTH = 5.0, 11.0
AXLES = 4.0          # each axle's distance from the middle
WHEEL_RADIUS = 1.2
TRACK = 3.4          # from the middle to the inner side of a wheel, beside the body
WHEEL_WIDTH = 1.0


def chassis(model, x, y, colour):
    """The chassis plate round (x, y), its top at 0.6, where a body stands."""
    block(model, *colour, (x - CHASSIS_WIDTH / 2, y - CHASSIS_LENGTH / 2, 0.2),
          (x + CHASSIS_WIDTH / 2, y + CHASSIS_LENGTH / 2, 0.6))


def axles(model, x, y):
    for wheel_y in (y - AXLES, y + AXLES):
        block(model, *DARK_STEEL, (x - TRACK, wheel_y - 0.25, WHEEL_RADIUS - 0.25),
              (x + TRACK, wheel_y + 0.25, WHEEL_RADIUS + 0.25))


def carw1_model():
    """The chassis blank: a plain sheet the size of the chassis."""
    model = Model()
    block(model, 6, 0.6, (CHASSIS_X - CHASSIS_WIDTH / 2, CHASSIS_Y - CHASSIS_LENGTH / 2, 0.0),
          (CHASSIS_X + CHASSIS_WIDTH / 2, CHASSIS_Y + CHASSIS_LENGTH / 2, 0.4))
    return model


def carw2_model():
    """The wheel part: the pressed chassis with its two axles across it."""
    model = Model()
    chassis(model, CHASSIS_X, CHASSIS_Y, STEEL)
    axles(model, CHASSIS_X, CHASSIS_Y)
    return model


def carwheel_model():
    """The wheel set: the chassis on four wheels, which stand beside a body set on top."""
    model = Model()
    chassis(model, WHEEL_X, WHEEL_Y, DARK_STEEL)
    for wheel_y in (WHEEL_Y - AXLES, WHEEL_Y + AXLES):
        for side in (-1, 1):
            inner, outer = WHEEL_X + side * TRACK, WHEEL_X + side * (TRACK + WHEEL_WIDTH)
            extrusion(model, regular(wheel_y, WHEEL_RADIUS, WHEEL_RADIUS, 6, 0.0), "x",
                      min(inner, outer), max(inner, outer), TYRE)
    return model


def hex1_model():
    """The press head: a hexagonal block under a piston rod, along -y from the first vertex, the
    middle of the head's working face."""
    model = Model()
    model.vertex((0.0, 0.0, 0.0))
    head = (11, 0.9)
    extrusion(model, regular(0.0, 0.0, 4.0, 6, 0.0), "y", -3.0, 0.0, head)
    extrusion(model, regular(0.0, 0.0, 1.2, 6, 0.0), "y", -9.0, -3.0, (6, 0.75))
    return model


ARM_FOOT = 31.25  # the floor, in the arm's own units: the program puts the pivot 25 below it


def arm_model():
    """The transfer arm: a column on a foot plate, the boom reaching along -x, and the gripper
    pad under its end that comes down on a car body's roof."""
    model = Model()
    model.vertex((0.0, 0.0, 0.0))  # on the column's axis
    arm = (5, 0.95)
    block(model, 6, 0.5, (-3.2, -3.2, ARM_FOOT), (3.2, 3.2, ARM_FOOT + 1.0))
    extrusion(model, regular(0.0, 0.0, 2.0, 8), "z", ARM_FOOT + 1.0, ARM_FOOT + 14.0, arm)
    block(model, *arm, (-27.0, -1.2, ARM_FOOT + 12.0), (1.8, 1.2, ARM_FOOT + 15.0))
    # The pad comes down just above a body's roof, lifted 0.6 onto a wheel set's height.
    pad = ARM_FOOT + (0.6 + ROOF + 0.1) / 0.8
    block(model, 6, 0.6, (-26.0, -1.0, pad + 0.6), (-24.0, 1.0, ARM_FOOT + 12.0))
    block(model, 6, 0.85, (-27.0, -4.5, pad), (-23.0, 4.5, pad + 0.6))
    return model


def spray_model():
    """The spray: a mist cone widening from the nozzle towards -y, and the nozzle behind it."""
    model = Model()
    model.vertex((0.0, 0.0, 0.0))  # the nozzle's mouth
    prism(model, 1, 0.9, (0.0, 0.0, 0.0), (0.0, -1.0, 0.0), X_AXIS, Z_AXIS, 0.25, 3.0, sides=8,
          taper=6.4)
    block(model, 6, 0.8, (-0.4, 0.0, -0.4), (0.4, 1.2, 0.4))
    return model


def worker_model():
    """A worker, 5.4 tall, facing +x, in a yellow hard hat, with both forearms held forward at
    hip height to carry a box; feet at (-1, 0, 6)."""
    model = Model()
    x, y, z = -1.0, 0.0, 6.0
    trousers, jacket, skin, hat = (0, 0.75), (11, 0.9), (15, 0.9), (5, 1.0)
    for side in (-1, 1):
        block(model, *trousers, (x - 0.3, y + side * 0.1, z), (x + 0.3, y + side * 0.6, z + 2.5))
    block(model, *jacket, (x - 0.45, y - 0.75, z + 2.5), (x + 0.45, y + 0.75, z + 4.3))
    for side in (-1, 1):
        block(model, *jacket, (x - 0.2, y + side * 0.75, z + 2.9), (x + 0.2, y + side * 1.05, z + 4.2))
        block(model, *skin, (x - 0.2, y + side * 0.75, z + 2.5), (x + 3.0, y + side * 1.05, z + 2.9))
    extrusion(model, regular(x, y, 0.5, 6, 0.0), "z", z + 4.35, z + 5.4, skin, top=hat)
    return model


if __name__ == "__main__":
    box_model().write("box.3d")
    torus_model().write("torus.3d")
    base_model().write("base.3d")
    waist_model().write("waist.3d")
    shoulder_model().write("shoulder.3d")
    elbow_model().write("elbow.3d")
    car1_model().write("car1.3d")
    car2_model().write("car2.3d")
    carbody_model().write("carbody.3d")
    carw1_model().write("carw1.3d")
    carw2_model().write("carw2.3d")
    carwheel_model().write("carwheel.3d")
    hex1_model().write("Hex1.3d")
    arm_model().write("Arm.3d")
    spray_model().write("spray.3d")
    worker_model().write("worker.3d")
