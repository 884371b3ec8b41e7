#!/usr/bin/env python3
"""Writes routing.dat, the cranes' routes between the terminals 1 to 21 (run it from anywhere).

Every route runs along the central runway (y = 55): from its start it steps onto the runway at
its own x, runs along the runway one terminal (20 units) at a time to the destination's x and
steps off to the destination. So every leg is 20 long, no route names its start, every route
ends at its destination, and the longest holds 12 of the 13 entries. One line per pair of
terminals, from 1 to 1, 1 to 2, ... 21 to 21: 13 numbers, the first 0 ending the route, then a
comment naming the pair. DOS line ends.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROUTE_LENGTH = 13
RUNWAY_Y = 55


def terminals():
    """Every terminal's (x, y), by number."""
    points = {k: (20 * k, 35) for k in range(1, 8)}
    points.update({k: (20 * k - 120, 75) for k in range(8, 18)})
    points.update({18: (240, 55), 19: (220, 35), 20: (180, 35)})
    points.update({k: (20 * (k - 21), RUNWAY_Y) for k in range(21, 33)})
    return points


POINTS = terminals()
RUNWAY = {x: k for k, (x, y) in POINTS.items() if y == RUNWAY_Y}  # x -> terminal on the runway


def route(start, destination):
    if start == destination:
        return []
    (x0, y0), (x1, y1) = POINTS[start], POINTS[destination]
    path = [] if y0 == RUNWAY_Y else [RUNWAY[x0]]
    step = 20 if x1 > x0 else -20
    path += [RUNWAY[x] for x in range(x0 + step, x1 + step, step)] if x1 != x0 else []
    if y1 != RUNWAY_Y:
        path.append(destination)
    return path


def main():
    lines = []
    for start in range(1, 22):
        for destination in range(1, 22):
            entries = route(start, destination)
            assert len(entries) <= ROUTE_LENGTH
            entries += [0] * (ROUTE_LENGTH - len(entries))
            numbers = " ".join(f"{n:2d}" for n in entries)
            lines.append(f"{numbers}    from {start} to {destination}")
    with open(os.path.join(HERE, "routing.dat"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
