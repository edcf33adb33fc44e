#!/usr/bin/env python3
"""Writes course1.json .. course15.json: the fifteen courses of Emberwing, each a closed run along +z.

Every layout is placed around a smooth racing line: every gate (wall gap, arch, ring of spires) is
centred on the line, and pillars, rocks and energy curtains keep a clearance from it. A layout is a
Setting (look, sky, size) and a Difficulty (clearance, gate sizes, spacing, weave); its obstacle
vocabulary is a pattern of piece builders. Difficulty rises from course1 to course15.

To add something to every layout (opponent paths, turrets, ...), add a builder that reads the
finished `Course` and writes its own field in `Course.to_json`: the game ignores fields it does not
know, so older builds keep reading newer files. Run it again after changing the numbers below; the
game reads only the JSON.
"""
import json, math, os, random
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))

from racepieces import race_pieces


@dataclass
class Setting:
    name: str
    sky: int                  # sky preset: 0 day, 1 dusk, 2 night, 3 storm, 4 dawn, 5 ember
    fog: tuple
    fog_start: float
    fog_end: float
    palette: dict             # colours of the pieces: rock, accent, boulder, wall, ground, curtain
    pattern: list             # names of the piece builders, repeated along the course
    x_half: float = 700.0     # half the width between the canyon walls
    top: float = 1000.0       # height of the canyon walls
    surfaces: tuple = ("sand", "strata", "rock")  # grain of the ground, the canyon walls, the pieces (water: a flowing sea)


@dataclass
class Difficulty:
    length: float             # z of the finish
    clear: float              # least distance from the racing line to anything solid or deadly
    gap_w: float              # wall openings
    gap_h: float
    spacing: float            # z between pieces
    weave: float              # sideways swing of the line
    ripple: float             # its faster ripple
    swell: float              # up-and-down swing
    seed: int
    first_z: float = 2200.0   # where the first piece stands
    welcome: tuple = ()       # (width, height) of the openings of the first walls, wider than gap_w x gap_h


def difficulty(k):
    """Layout k of 15: the first is the gentle Ember Canyon, the last the hardest."""
    d = k / 14.0
    return Difficulty(
        length=round(72000 + 26000 * d, -2),
        clear=round(70 - 8 * d, 1),
        gap_w=round(190 - 40 * d, 1),
        gap_h=round(170 - 30 * d, 1),
        spacing=round(1700 - 450 * d, -1),
        weave=round(220 + 110 * d, 1),
        ripple=round(70 + 30 * d, 1),
        swell=round(80 + 60 * d, 1),
        seed=7 if k == 0 else 100 + k,
        # The first course teaches: its first piece stands further off, and its first two walls have
        # openings a new player makes on the first try; from the third wall on it is the course it was.
        first_z=3000.0 if k == 0 else 2200.0,
        welcome=((520.0, 420.0), (360.0, 300.0)) if k == 0 else (),
    )


def rgb(r, g, b):
    return [r, g, b]


def boulder(r, g, b):
    """Rocks are mostly seen from below, in their own shade: a lighter stone than the walls keeps them from reading as holes."""
    return [round(min(1.0, c * 1.4), 3) for c in (r, g, b)]


SETTINGS = [
    Setting("Ember Canyon", 0, (0.78, 0.62, 0.5), 1500, 9000,
            dict(rock=rgb(0.66, 0.33, 0.22), accent=rgb(0.66, 0.33, 0.22), boulder=boulder(0.42, 0.30, 0.27),
                 wall=rgb(0.82, 0.56, 0.38), ground=rgb(0.76, 0.60, 0.42), curtain=rgb(1.0, 0.25, 0.55)),
            ["wall", "pillars", "arch", "rocks", "curtain_slalom", "wall", "rocks", "arch", "pillars"]),
    Setting("Sunset Mesas", 1, (0.86, 0.52, 0.36), 1800, 9500,
            dict(rock=rgb(0.72, 0.38, 0.24), accent=rgb(0.85, 0.55, 0.32), boulder=boulder(0.5, 0.3, 0.25),
                 wall=rgb(0.78, 0.45, 0.3), ground=rgb(0.62, 0.38, 0.26), curtain=rgb(1.0, 0.4, 0.2)),
            ["mesas", "arch", "pillars", "wall", "mesas", "rocks", "arch"], x_half=800.0,
            surfaces=("sand", "strata", "strata")),
    Setting("Moonlit Gorge", 2, (0.1, 0.13, 0.24), 1200, 8000,
            dict(rock=rgb(0.62, 0.68, 0.85), accent=rgb(0.7, 0.78, 0.95), boulder=boulder(0.55, 0.58, 0.7),
                 wall=rgb(0.66, 0.72, 0.88), ground=rgb(0.42, 0.47, 0.6), curtain=rgb(0.35, 0.8, 1.0)),
            ["wall", "rocks", "pillars", "curtain_slalom", "arch", "wall", "rocks"], surfaces=("rock", "rock", "rock")),
    Setting("Storm Peaks", 3, (0.5, 0.53, 0.56), 1200, 7500,
            dict(rock=rgb(0.5, 0.52, 0.55), accent=rgb(0.7, 0.72, 0.75), boulder=boulder(0.42, 0.44, 0.47),
                 wall=rgb(0.58, 0.6, 0.62), ground=rgb(0.35, 0.38, 0.36), curtain=rgb(0.6, 0.7, 1.0)),
            ["floaters", "curtain_slalom", "rocks", "wall", "floaters", "pillars", "curtain_slalom"], top=1100.0,
            surfaces=("stone", "rock", "rock")),
    Setting("Glacier Pass", 4, (0.86, 0.84, 0.88), 1600, 9000,
            dict(rock=rgb(0.75, 0.86, 0.95), accent=rgb(0.6, 0.8, 0.95), boulder=boulder(0.85, 0.92, 0.98),
                 wall=rgb(0.7, 0.84, 0.94), ground=rgb(0.92, 0.95, 0.98), curtain=rgb(0.3, 0.9, 1.0)),
            ["icewall", "rocks", "wall", "pillars", "icewall", "arch", "rocks"], surfaces=("ice", "ice", "ice")),
    Setting("Volcanic Rift", 5, (0.5, 0.16, 0.06), 1200, 7500,
            dict(rock=rgb(0.34, 0.26, 0.24), accent=rgb(0.5, 0.2, 0.12), boulder=boulder(0.38, 0.3, 0.27),
                 wall=rgb(0.4, 0.3, 0.27), ground=rgb(0.85, 0.3, 0.08), curtain=rgb(1.0, 0.45, 0.05)),
            ["pillars", "curtain_slalom", "wall", "rocks", "lava_gate", "pillars", "curtain_slalom", "arch"], surfaces=("lava", "rock", "rock")),
    Setting("Sea Stacks", 0, (0.66, 0.78, 0.88), 1800, 10000,
            dict(rock=rgb(0.55, 0.5, 0.44), accent=rgb(0.62, 0.58, 0.5), boulder=boulder(0.45, 0.42, 0.4),
                 wall=rgb(0.6, 0.56, 0.5), ground=rgb(0.12, 0.32, 0.48), curtain=rgb(0.2, 1.0, 0.7)),
            ["stacks", "arch", "stacks", "rocks", "wall", "stacks", "pillars"], x_half=850.0,
            surfaces=("water", "strata", "strata")),
    Setting("Ruined City", 1, (0.7, 0.5, 0.42), 1400, 8500,
            dict(rock=rgb(0.7, 0.64, 0.56), accent=rgb(0.62, 0.5, 0.42), boulder=boulder(0.5, 0.46, 0.42),
                 wall=rgb(0.74, 0.68, 0.6), ground=rgb(0.42, 0.38, 0.34), curtain=rgb(1.0, 0.3, 0.6)),
            ["facade", "columns", "arch", "facade", "rocks", "columns", "wall"], surfaces=("stone", "stone", "stone")),
    Setting("Crystal Hollow", 2, (0.14, 0.08, 0.24), 1200, 8000,
            dict(rock=rgb(0.75, 0.55, 1.0), accent=rgb(0.5, 0.9, 1.0), boulder=boulder(0.65, 0.5, 0.9),
                 wall=rgb(0.5, 0.42, 0.68), ground=rgb(0.32, 0.26, 0.45), curtain=rgb(0.9, 0.3, 1.0)),
            ["spires", "rocks", "wall", "spires", "curtain_slalom", "arch", "rocks"], surfaces=("rock", "rock", "ice")),
    Setting("Thunder Fjord", 3, (0.44, 0.48, 0.52), 1100, 7000,
            dict(rock=rgb(0.36, 0.38, 0.4), accent=rgb(0.5, 0.52, 0.55), boulder=boulder(0.3, 0.32, 0.34),
                 wall=rgb(0.42, 0.44, 0.46), ground=rgb(0.1, 0.2, 0.28), curtain=rgb(0.7, 0.8, 1.0)),
            ["stacks", "floaters", "wall", "curtain_slalom", "stacks", "rocks", "wall"], x_half=800.0,
            surfaces=("water", "rock", "rock")),
    Setting("Spire Forest", 4, (0.76, 0.8, 0.7), 1400, 8500,
            dict(rock=rgb(0.42, 0.32, 0.22), accent=rgb(0.3, 0.55, 0.3), boulder=boulder(0.35, 0.45, 0.3),
                 wall=rgb(0.4, 0.34, 0.26), ground=rgb(0.26, 0.42, 0.22), curtain=rgb(0.9, 1.0, 0.3)),
            ["spires", "pillars", "spires", "arch", "spires", "rocks", "wall"], surfaces=("moss", "rock", "strata")),
    Setting("Ashen Caldera", 5, (0.42, 0.2, 0.12), 1100, 7000,
            dict(rock=rgb(0.42, 0.37, 0.34), accent=rgb(0.6, 0.28, 0.16), boulder=boulder(0.36, 0.32, 0.3),
                 wall=rgb(0.46, 0.4, 0.37), ground=rgb(0.55, 0.22, 0.1), curtain=rgb(1.0, 0.35, 0.0)),
            ["lava_gate", "floaters", "wall", "curtain_slalom", "pillars", "lava_gate", "rocks"], surfaces=("lava", "rock", "rock")),
    Setting("Dragon's Spine", 0, (0.85, 0.8, 0.68), 1600, 9000,
            dict(rock=rgb(0.88, 0.84, 0.74), accent=rgb(0.92, 0.88, 0.78), boulder=boulder(0.7, 0.64, 0.55),
                 wall=rgb(0.8, 0.74, 0.62), ground=rgb(0.7, 0.6, 0.44), curtain=rgb(1.0, 0.3, 0.3)),
            ["ribs", "rocks", "wall", "ribs", "pillars", "curtain_slalom", "arch"], surfaces=("sand", "strata", "stone")),
    Setting("Sky Ruins", 1, (0.8, 0.56, 0.5), 1500, 9000,
            dict(rock=rgb(0.76, 0.7, 0.66), accent=rgb(0.9, 0.75, 0.5), boulder=boulder(0.6, 0.55, 0.52),
                 wall=rgb(0.7, 0.64, 0.6), ground=rgb(0.5, 0.42, 0.45), curtain=rgb(1.0, 0.5, 0.9)),
            ["floaters", "facade", "columns", "floaters", "arch", "wall", "curtain_slalom"], top=1100.0,
            surfaces=("moss", "stone", "stone")),
    Setting("Moonlit Citadel", 2, (0.08, 0.1, 0.2), 1100, 7500,
            dict(rock=rgb(0.6, 0.63, 0.78), accent=rgb(0.78, 0.72, 0.95), boulder=boulder(0.5, 0.53, 0.66),
                 wall=rgb(0.66, 0.68, 0.82), ground=rgb(0.36, 0.4, 0.5), curtain=rgb(0.5, 0.7, 1.0)),
            ["facade", "wall", "columns", "curtain_slalom", "facade", "rocks", "ribs", "wall"], surfaces=("stone", "stone", "stone")),
]


class Course:
    def __init__(self, setting, diff):
        self.s, self.d = setting, diff
        self.x_min, self.x_max, self.floor, self.top = -setting.x_half, setting.x_half, 0.0, setting.top
        self.rng = random.Random(diff.seed)
        self.obstacles, self.curtains = [], []
        self.walls_built = 0

    # --- the racing line
    STEP = 250.0  # the racing line is written as points this far apart, straight between them

    def line(self, z):
        """The racing line as the game reads it: straight between its written points."""
        a = math.floor(z / self.STEP) * self.STEP
        if z == a:
            return self.smooth(z)
        p, q = self.smooth(a), self.smooth(a + self.STEP)
        t = (z - a) / self.STEP
        return [round(p[i] + (q[i] - p[i]) * t, 1) for i in range(3)]

    def smooth(self, z):
        """A slow weave with a faster ripple, easing out near start and finish."""
        d, L = self.d, self.d.length
        ease = min(1.0, z / 3000.0, max(0.0, (L - z) / 3000.0))
        x = d.weave * math.sin(2 * math.pi * z / 9500) + d.ripple * math.sin(2 * math.pi * z / 4100 + 1.0)
        y = 230 + d.swell * math.sin(2 * math.pi * z / 7300 + 0.5)
        return [round(x * ease, 1), round(230 + (y - 230) * ease, 1), round(z, 1)]

    # --- piece builders: each places one piece of the vocabulary at depth z
    def wall(self, z, decoy=False, gaps=1):
        x, y, _ = self.line(z)
        W, H = self.d.gap_w, self.d.gap_h
        if self.walls_built < len(self.d.welcome) and not decoy:
            W, H = self.d.welcome[self.walls_built]
            y = max(y, self.floor + H / 2 + 20)
        self.walls_built += 1
        g = [{"x": x, "y": y, "width": W, "height": H}]
        if decoy:  # a second opening across the canyon, closed by an energy curtain
            dx = -380 if x > 0 else 380
            gx = max(self.x_min + 150, min(self.x_max - 150, x + dx))
            g.append({"x": round(gx, 1), "y": 200, "width": W, "height": H})
            self.curtains.append({"position": [round(gx, 1), 200, z], "size": [W, H, 30]})
        self.obstacles.append({"shape": "wall", "z": z, "thickness": 50, "height": self.top - self.floor, "gaps": g})

    def facade(self, z):
        """A ruined building front: a row of windows, only the one on the line left open."""
        x, y, _ = self.line(z)
        W, H = self.d.gap_w, self.d.gap_h
        g = [{"x": x, "y": y, "width": W, "height": H}]
        for dx in (-2, -1, 1, 2):
            gx = x + dx * (W + 110)
            if self.x_min + W / 2 + 20 < gx < self.x_max - W / 2 - 20:
                gy = y + self.rng.choice([-1, 1]) * self.rng.uniform(0, 40)
                gy = round(min(max(gy, self.floor + H / 2 + 10), self.top - H / 2 - 10), 1)
                g.append({"x": round(gx, 1), "y": gy, "width": W, "height": H})
                self.curtains.append({"position": [round(gx, 1), gy, z], "size": [W, H, 30]})
        self.obstacles.append({"shape": "wall", "z": z, "thickness": 60, "height": self.top - self.floor, "gaps": g})

    def icewall(self, z):
        """An ice sheet across the pass with a crack on the line and floes before it."""
        self.wall(z)
        x, y, _ = self.line(z - 500)
        for side in (-1, 1):
            r = self.rng.uniform(45, 65)
            self.obstacles.append({"shape": "rock", "position": [round(x + side * (self.d.clear + r + 60), 1), round(y, 1), z - 500], "radius": round(r, 1)})

    def arch(self, z):
        x, y, _ = self.line(z)
        self.obstacles.append({"shape": "arch", "x": x, "z": z, "width": self.d.gap_w + 20, "height": round(y + 110, 1), "thickness": 45})
        # pillars beside the arch so it cannot be flown around closely
        for side in (-1, 1):
            px = x + side * ((self.d.gap_w + 20) / 2 + 45 + 260)
            if self.x_min + 60 < px < self.x_max - 60:
                self.obstacles.append({"shape": "pillar", "x": round(px, 1), "z": z, "radius": 60, "height": 900})

    def ribs(self, z):
        """Three arches in a row, like the ribs of a great skeleton."""
        for dz in (-300, 0, 300):
            x, y, _ = self.line(z + dz)
            self.obstacles.append({"shape": "arch", "x": x, "z": z + dz, "width": self.d.gap_w + 30, "height": round(y + 120, 1), "thickness": 35})

    def pillars(self, z):
        x, y, _ = self.line(z)
        C = self.d.clear
        for side in (-1, 1):
            self.obstacles.append({"shape": "pillar", "x": round(x + side * (C + 45 + 30), 1), "z": z, "radius": 45, "height": 950})
        for _ in range(3):
            px = self.rng.uniform(self.x_min + 80, self.x_max - 80)
            pz = z + self.rng.uniform(-500, 500)
            lx = self.line(pz)[0]
            if abs(px - lx) > 60 + C + 80:
                self.obstacles.append({"shape": "pillar", "x": round(px, 1), "z": round(pz, 1), "radius": 60, "height": self.rng.choice([600, 800, 950])})

    def columns(self, z):
        """A colonnade: two rows of columns with the line between them."""
        C = self.d.clear
        for dz in (-350, 0, 350):
            x, _, _ = self.line(z + dz)
            for side in (-1, 1):
                self.obstacles.append({"shape": "pillar", "x": round(x + side * (C + 40 + 50), 1), "z": z + dz, "radius": 40, "height": 700})

    def mesas(self, z):
        """Broad flat-topped mesas on either side of the line."""
        x, _, _ = self.line(z)
        C = self.d.clear
        for side in (-1, 1):
            r = self.rng.uniform(110, 160)
            px = x + side * (C + r + 40)
            if self.x_min + r < px < self.x_max - r:
                self.obstacles.append({"shape": "pillar", "x": round(px, 1), "z": z, "radius": round(r, 1), "height": self.rng.choice([500, 650])})

    def stacks(self, z):
        """Sea stacks: a few tall, broad pillars rising from the water, the line weaving among them."""
        C = self.d.clear
        for dz in (-400, 400):
            x, _, _ = self.line(z + dz)
            side = 1 if (int(z / 100) + dz) % 2 else -1
            r = self.rng.uniform(70, 110)
            px = x + side * (C + r + 30)
            if self.x_min + r < px < self.x_max - r:
                self.obstacles.append({"shape": "pillar", "x": round(px, 1), "z": z + dz, "radius": round(r, 1), "height": 980})
        self.pillars(z)

    def spires(self, z):
        """A thicket of thin spires, with a ring of them around the line."""
        C = self.d.clear
        x, _, _ = self.line(z)
        for side in (-1, 1):
            self.obstacles.append({"shape": "pillar", "x": round(x + side * (C + 25 + 20), 1), "z": z, "radius": 25, "height": 900})
        for _ in range(10):
            pz = z + self.rng.uniform(-700, 700)
            px = self.rng.uniform(self.x_min + 40, self.x_max - 40)
            if abs(px - self.line(pz)[0]) > 25 + C + 70:
                self.obstacles.append({"shape": "pillar", "x": round(px, 1), "z": round(pz, 1), "radius": 25, "height": self.rng.choice([700, 850, 950])})

    def rocks(self, z):
        x, y, _ = self.line(z)
        C = self.d.clear
        for side in (-1, 1):
            r = self.rng.uniform(40, 70)
            self.obstacles.append({"shape": "rock", "position": [round(x + side * (C + r + 25), 1), round(y + self.rng.uniform(-40, 40), 1), z], "radius": round(r, 1)})
        above = self.rng.uniform(45, 70)
        ax, ay, _ = self.line(z + 300)
        self.obstacles.append({"shape": "rock", "position": [ax, round(ay + C + above + 30, 1), round(z + 300, 1)], "radius": round(above, 1)})
        for _ in range(4):
            r = self.rng.uniform(50, 120)
            p = [self.rng.uniform(self.x_min + r + 20, self.x_max - r - 20), self.rng.uniform(self.floor + r + 30, self.top - r - 30), z + self.rng.uniform(-600, 600)]
            lp = self.line(p[2])
            if math.dist(p[:2], lp[:2]) > r + C + 60:
                self.obstacles.append({"shape": "rock", "position": [round(v, 1) for v in p], "radius": round(r, 1)})

    def floaters(self, z):
        """A field of floating boulders at every height, thinned near the line."""
        C = self.d.clear
        for _ in range(9):
            r = self.rng.uniform(40, 110)
            pz = z + self.rng.uniform(-700, 700)
            p = [self.rng.uniform(self.x_min + r + 20, self.x_max - r - 20), self.rng.uniform(self.floor + r + 30, self.top - r - 30), pz]
            lp = self.line(pz)
            if math.dist(p[:2], lp[:2]) > r + C + 50:
                self.obstacles.append({"shape": "rock", "position": [round(v, 1) for v in p], "radius": round(r, 1)})

    def curtain_slalom(self, z):
        """An energy curtain filling one side of the canyon, on the side away from the line."""
        x, _, _ = self.line(z)
        C = self.d.clear
        if x >= 0:
            x0, x1 = self.x_min + 1, x - C - 40
        else:
            x0, x1 = x + C + 40, self.x_max - 1
        if x1 - x0 > 10:
            self.curtains.append({"position": [round((x0 + x1) / 2, 1), 450, z], "size": [round(x1 - x0, 1), 880, 30]})

    def lava_gate(self, z):
        """A lava fall: curtains left, right and above a window on the line."""
        x, y, _ = self.line(z)
        W, H, zc = self.d.gap_w, self.d.gap_h, 30
        if x - W / 2 - self.x_min > 10:
            self.curtains.append({"position": [round((self.x_min + 1 + x - W / 2) / 2, 1), 450, z], "size": [round(x - W / 2 - self.x_min - 1, 1), 880, zc]})
        if self.x_max - (x + W / 2) > 10:
            self.curtains.append({"position": [round((x + W / 2 + self.x_max - 1) / 2, 1), 450, z], "size": [round(self.x_max - 1 - x - W / 2, 1), 880, zc]})
        above = y + H / 2
        self.curtains.append({"position": [x, round((above + 890) / 2, 1), z], "size": [W, round(890 - above, 1), zc]})

    # --- the whole course
    def build(self):
        pattern, L = self.s.pattern, self.d.length
        z, i = self.d.first_z, 0
        while z < L - 1800:
            kind = pattern[i % len(pattern)]
            if kind == "wall":
                self.wall(z, decoy=(i // len(pattern)) % 2 == 1)
            else:
                getattr(self, kind)(z)
            z += self.d.spacing + (i % 3) * 200
            i += 1
        # The storm ceiling: flying above the canyon walls fails the level.
        self.curtains.append({"position": [0, self.top + 150, L / 2], "size": [self.x_max - self.x_min, 300, L + 4000]})
        return self

    def cam_zones(self):
        L, h = self.d.length, self.top - self.floor
        return [{"position": [0, (self.top + self.floor) / 2, zc], "size": [self.x_max - self.x_min, h, 1400]}
                for zc in (round(L * 0.1944, -2), round(L * 0.5, -2), L - 3200)]

    def to_json(self):
        L, s = self.d.length, self.s
        return {
            "name": s.name,
            "bounds": {"xMin": self.x_min, "xMax": self.x_max, "floor": self.floor, "top": self.top},
            "environment": {"sky": s.sky, "fogColor": list(s.fog), "fogStart": s.fog_start, "fogEnd": s.fog_end, "palette": s.palette,
                            "surfaces": dict(zip(("ground", "walls", "pieces"), s.surfaces))},
            "starts": [
                {"position": [0, 230, 0], "yaw": 0},
                {"position": [-60, 230, -60], "yaw": 0},
                {"position": [60, 230, -60], "yaw": 0},
                {"position": [0, 270, -120], "yaw": 0},
            ],
            "obstacles": self.obstacles,
            "curtains": self.curtains,
            "camZones": self.cam_zones(),
            "finish": {"position": [0, (self.top + self.floor) / 2, L], "size": [self.x_max - self.x_min, self.top - self.floor, 100]},
            "racingLine": [self.smooth(z * self.STEP) for z in range(0, int(L / self.STEP) + 5)],
        }


def main():
    assert len(SETTINGS) == 15
    for k, setting in enumerate(SETTINGS):
        assert setting.sky == k % 6, f"layout {k} must use sky {k % 6}"
        course = Course(setting, difficulty(k)).build()
        out = os.path.join(HERE, f"course{k + 1}.json")
        with open(out, "w") as f:
            data = course.to_json()
            bounds = (course.x_min, course.x_max, course.floor, course.top)
            data.update(race_pieces(course.line, course.d.length, data["starts"], bounds, course.obstacles, k / 14.0))
            json.dump(data, f, indent=1)
            f.write("\n")
        print(f"{os.path.basename(out)}: {setting.name}, {course.d.length:.0f} long, {len(course.obstacles)} obstacles, {len(course.curtains)} curtains")


if __name__ == "__main__":
    main()
