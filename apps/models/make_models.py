#!/usr/bin/env python3
"""Writes the model files of torus and teleop into this folder (run it from anywhere).

box.3d       a cube from (0, 0, 0) to (10, 10, 10)
torus.3d     a torus about the x axis, centred on the origin, that turns into view from +x
base.3d      the robot arm's fixed pedestal
waist.3d     the turret that turns on it; first vertex on the vertical axis through the origin
shoulder.3d  the upper arm; first vertex at the shoulder joint's centre
elbow.3d     the forearm; first vertex at the elbow joint's centre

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

    def solid(self, hue, intensity, points, rings):
        """A convex solid: its faces are turned so that their normals point away from its centre."""
        index = [self.vertex(p) for p in points]
        centre = [sum(p[k] for p in points) / len(points) for k in range(3)]
        for ring in rings:
            corners = [points[i] for i in ring]
            normal = newell(corners)
            middle = [sum(c[k] for c in corners) / len(corners) for k in range(3)]
            outward = sum(normal[k] * (middle[k] - centre[k]) for k in range(3))
            if outward < 0:
                ring = list(reversed(ring))
            self.face(hue, intensity, [index[i] for i in ring])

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


if __name__ == "__main__":
    box_model().write("box.3d")
    torus_model().write("torus.3d")
    base_model().write("base.3d")
    waist_model().write("waist.3d")
    shoulder_model().write("shoulder.3d")
    elbow_model().write("elbow.3d")
