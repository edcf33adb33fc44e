"""The race pieces of a course layout: the three opponents' paths and speeds, the turrets and
the fireball launchers. Every course script calls race_pieces() with its racing line.

Opponent i flies from its start point onto the racing line shifted by a small offset (well
inside every gap and clear of everything solid), through the finish. Harder levels give the
opponents more speed and put more turrets and launchers along the canyon.
"""
import math

# Offsets from the racing line (x, y): the line keeps 70 units from anything solid or deadly.
OFFSETS = [(-38.0, 0.0), (38.0, 0.0), (0.0, 32.0)]
STEP = 250.0


def opponent_speeds(difficulty):
    """Starting speeds of the three opponents; difficulty runs from 0 (first level) to 1."""
    lead = 1000.0 + 170.0 * difficulty
    return [round(lead * f, 1) for f in (0.90, 0.95, 1.0)]


def opponent_paths(line, length, starts):
    paths = []
    for i, (dx, dy) in enumerate(OFFSETS):
        start = starts[i + 1]["position"] if i + 1 < len(starts) else starts[0]["position"]
        pts = [[round(v, 1) for v in start]]
        z = STEP
        while z <= length + 400.0:
            x, y, _ = line(z)
            blend = min(1.0, z / 1500.0)  # ease from the start point onto the offset line
            pts.append([round(x + dx * blend, 1), round(y + dy * blend, 1), round(z, 1)])
            z += STEP
        paths.append(pts)
    return paths


def clear_of(obstacles, p, margin):
    """True when p keeps `margin` from every pillar and rock (walls and arches lie on the line's z)."""
    for o in obstacles:
        if o["shape"] == "rock" and math.dist(o["position"], p) < o["radius"] + margin:
            return False
        if o["shape"] == "pillar" and math.hypot(o["x"] - p[0], o["z"] - p[2]) < o["radius"] + margin:
            return False
        if o["shape"] in ("wall", "arch") and abs(o["z"] - p[2]) < margin + 60:
            return False
    return True


def hazards(line, length, bounds, obstacles, difficulty):
    x_min, x_max, floor, top = bounds
    turrets, launchers = [], []
    n_turrets = 1 + int(round(4 * difficulty))
    for i in range(n_turrets):
        z = length * (i + 1) / (n_turrets + 1)
        side = x_min + 30 if i % 2 == 0 else x_max - 30
        turrets.append({"position": [round(side, 1), round(floor + 0.55 * (top - floor), 1), round(z, 1)]})
    n_launchers = 1 + int(round(3 * difficulty))
    for i in range(n_launchers):
        for shift in range(0, 2000, 100):  # the first clear spot from the even spacing on
            z = length * (i + 0.6) / (n_launchers + 0.5) + shift
            if z > length - 2000:
                break
            x, y, _ = line(z)
            side = 1 if i % 2 == 0 else -1
            p = [round(max(x_min + 60, min(x_max - 60, x + side * 230)), 1), round(y + 40, 1), round(z, 1)]
            if clear_of(obstacles, p, 60):
                launchers.append({"position": p})
                break
    return turrets, launchers


def race_pieces(line, length, starts, bounds, obstacles, difficulty):
    """The JSON entries "opponents", "turrets" and "launchers" of one layout."""
    speeds = opponent_speeds(difficulty)
    paths = opponent_paths(line, length, starts)
    turrets, launchers = hazards(line, length, bounds, obstacles, difficulty)
    armed = 1 + int(round(difficulty))  # how many opponents drop fireballs behind them, fastest first
    return {
        "opponents": [{"speed": s, "path": p, "launches": i >= 3 - armed} for i, (s, p) in enumerate(zip(speeds, paths))],
        "turrets": turrets,
        "launchers": launchers,
    }
