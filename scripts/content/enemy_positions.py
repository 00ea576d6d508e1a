#!/usr/bin/env python3
"""Builds every attack mission's enemy position from one layout per mission.

Writes content/templates/enemy_positions.json whole (targets, wrecks, patrol, supply dump,
the strike pieces and their cameras), the `EnemyBase` subtree of each level in
content/templates/attack_levels.json (the props that dress the position, one object a line,
every other line left as it is) and, in content/templates/target_panels.json, only the
target view's and the mini-map camera's pose and the mini-map's size.

Layouts are written in the enemy position's own frame: the launch point at the origin, +Z
away from it towards the enemy. Run from the repository root:

    scripts/content/enemy_positions.py          # write the three files
    scripts/content/enemy_positions.py --check  # exit 1 if a file would change
"""

import json
import math
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
POSITIONS = ROOT / "content/templates/enemy_positions.json"
LEVELS = ROOT / "content/templates/attack_levels.json"
PANELS = ROOT / "content/templates/target_panels.json"
PICTURES = ROOT / "docs/screenshots/bases.con"

# The launch point of each mission (x, z, turn about Y in degrees); the launch point stays.
LAUNCH = {
    1: (0, 164, 0), 2: (0, 204, 0), 3: (0, 184, 0), 4: (-60, 204, 0), 5: (-10, 244, 0),
    6: (20, 234, 0), 7: (60, 254, 0), 8: (-40, 264, 0), 9: (150, 264, 0), 10: (20, 304, 0),
    11: (140, 304, 0), 12: (-20, 314, 0), 13: (40, 314, 0), 14: (-200, 314, 0),
    15: (-135.391, 326.159, -50.19),
}

# The target kinds, in panel order; the tenth is a second tank (mission 2) or the ammunition
# dump before the patrolling supply truck.
KINDS = ["Radar", "Tank", "FuelTank", "Bunker", "Artillery", "Helicopter", "SamLauncher", "CommandTent",
         "AmmoDump", "Tank"]
TEN_TARGETS = {2, 5, 7, 9, 11, 13, 15}

# Supply dump props around the dump's anchor (offset x, z, turn).
DUMP = [("FuelDrums", -2.6, -1.2), ("Crates", 2.4, -1.6), ("Generator", 0, 2.6)]
PATROL_RX, PATROL_RZ = 10, 6  # the supply truck's loop: 20 x 12 m
MISSILE_START = (0, 44, 36)
VIEW_EYE = (0, 28, 8)  # the target view: over the road just beyond the launch point
VIEW_WINDOW = (-0.7, 0.55, -0.9, 0.45)


def num(v):
    """A number as the file writes it: integers stay integers, others get at most 3 decimals."""
    if isinstance(v, int):
        return v
    v = round(v, 3)
    return int(v) if v == int(v) else v


def look(frm, to):
    """Pitch and yaw (degrees) that turn +Z from `frm` towards `to`."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    return [round(math.degrees(math.atan2(-dy, math.hypot(dx, dz))), 2), round(math.degrees(math.atan2(dx, dz)), 2), 0]


def framed(target, offset, fov, points, window, aspect=16 / 9):
    """A camera pose (position, rotation) `offset` from `target`, moved away along it until
    every point shows inside `window` (left, right, bottom, top, in -1..1 of the picture),
    turned so that the points' spread sits in the middle of the window."""
    ty = math.tan(math.radians(fov) / 2)
    tx = ty * aspect

    def spread(eye, pitch, yaw):
        p, y = math.radians(pitch), math.radians(yaw)
        f = (math.sin(y) * math.cos(p), -math.sin(p), math.cos(y) * math.cos(p))
        r = (math.cos(y), 0, -math.sin(y))
        u = (f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0])
        xs, ys = [], []
        for q in points:
            d = [q[i] - eye[i] for i in range(3)]
            z = sum(d[i] * f[i] for i in range(3))
            xs.append(sum(d[i] * r[i] for i in range(3)) / (z * tx))
            ys.append(sum(d[i] * u[i] for i in range(3)) / (z * ty))
        return min(xs), max(xs), min(ys), max(ys)

    left, right, bottom, top = window
    for step in range(60):
        k = 1 + 0.05 * step
        eye = tuple(target[i] + offset[i] * k for i in range(3))
        pitch, yaw, _ = look(eye, target)
        for _ in range(6):
            x0, x1, y0, y1 = spread(eye, pitch, yaw)
            yaw += math.degrees(math.atan(((x0 + x1) - (left + right)) / 2 * tx))
            pitch -= math.degrees(math.atan(((y0 + y1) - (bottom + top)) / 2 * ty))
        x0, x1, y0, y1 = spread(eye, pitch, yaw)
        if x0 >= left and x1 <= right and y0 >= bottom and y1 <= top:
            return eye, [round(pitch, 2), round(yaw, 2), 0]
    raise ValueError(f"no camera position off {target} frames every point")


def fit(target, offset, fov, points):
    """A strike camera's pose: `offset` from `target` or further along it, every point well inside
    the picture."""
    return framed(target, offset, fov, points, (-0.85, 0.85, -0.85, 0.85))


def turn(yaw, x, z):
    a = math.radians(yaw)
    return x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a)


# ---------------------------------------------------------------------------------------------
# Layout helpers. A base prop is a template instance (`prop`) or an inline box (`block`: its size,
# colour, mesh shape, whether it is solid and casts shadows, the height of its bottom).

def prop(template, x, z, yaw=0, **extra):
    return {"template": template, "x": x, "z": z, "yaw": yaw, **extra}


def block(kind, x, z, size, color, yaw=0, y=0, solid=True, shadows=True, shape=None):
    return {"kind": kind, "x": x, "z": z, "yaw": yaw, "y": y, "size": size, "color": color, "solid": solid,
            "shadows": shadows, "shape": shape}


def row(template, x0, z0, x1, z1, step, yaw=None, inset=0, **extra):
    """Props along a straight line from (x0, z0) to (x1, z1), `step` apart, turned along it;
    `inset` keeps its ends that far from the two points, so lines meeting at a corner touch
    without crossing."""
    length = math.hypot(x1 - x0, z1 - z0)
    if inset:
        ux, uz = (x1 - x0) / length, (z1 - z0) / length
        x0, z0, x1, z1 = x0 + ux * inset, z0 + uz * inset, x1 - ux * inset, z1 - uz * inset
        length -= 2 * inset
    n = max(1, int(length // step + 1e-9))
    along = math.degrees(math.atan2(x1 - x0, z1 - z0)) + 90 if yaw is None else yaw
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        out.append(prop(template, x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, along, **extra))
    return out


def wall(kind, x0, z0, x1, z1, height, thick, color, inset=0):
    """A straight wall between two points (an inline solid box), `inset` shorter at each end."""
    length = math.hypot(x1 - x0, z1 - z0) - 2 * inset
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0)) + 90
    return block(kind, (x0 + x1) / 2, (z0 + z1) / 2, [length, height, thick], color, yaw)


def ring(points, closed=True):
    return list(zip(points, points[1:] + (points[:1] if closed else [])))


def fence_line(x0, z0, x1, z1):
    return row("Fence", x0, z0, x1, z1, 6, inset=0.15)


def sandbag_line(x0, z0, x1, z1):
    return row("SandbagWall", x0, z0, x1, z1, 4, inset=0.5)


def revetment(x, z, yaw, width=8, depth=6):
    """A U of sandbags open towards -Z of its own turn (the back), around a gun or launcher."""
    out = []
    for (ax, az), (bx, bz) in [((-width / 2, -depth / 2), (-width / 2, depth / 2)),
                               ((-width / 2, depth / 2), (width / 2, depth / 2)),
                               ((width / 2, depth / 2), (width / 2, -depth / 2))]:
        ax2, az2 = turn(yaw, ax, az)
        bx2, bz2 = turn(yaw, bx, bz)
        out += sandbag_line(x + ax2, z + az2, x + bx2, z + bz2)
    return out


# ---------------------------------------------------------------------------------------------
# The fifteen layouts. Targets: (x, z, turn) per kind in panel order (9 or 10 fixed ones, or
# 8 / 9 and the patrol). `dump`: the supply dump's anchor; `patrol`: the loop's centre.

def layouts():
    L = {}

    # 1 Green meadow: a fenced paddock camp; tents and bunker inside the rails, the helicopter
    # on the grass outside, two watchtowers at the gate facing the launch point.
    base = []
    for a, b in ring([(-30, 58), (-30, 100), (30, 100), (30, 58)], closed=False):
        base += fence_line(*a, *b)
    base += fence_line(-30, 58, -9, 58) + fence_line(9, 58, 30, 58)
    base += [prop("Watchtower", -12, 55), prop("Watchtower", 12, 55)]
    base += sandbag_line(-4, 50, 4, 50)
    base += [prop("EnemyJeep", 16, 64, 200), prop("Barrel", 26, 96), prop("Barrel", 25, 94.8), prop("Crate", 26.5, 92.6)]
    base += [block("Pad", 42, 84, [14, 0.06, 14], "#5d6b4f", solid=False, shadows=False)]
    L[1] = dict(
        theme="green meadow",
        name="fenced paddock camp: tents and a bunker inside wooden rails, a gate with two watchtowers, "
             "the helicopter on the grass outside",
        targets=[(-20, 70, 180), (8, 70, 160), (-20, 88, 90), (0, 92, 180), (18, 82, 200), (42, 84, 170),
                 (-38, 76, 180), (-8, 82, 180), (20, 94, 180)],
        dump=(-40, 98), base=base)

    # 2 Sand desert: a walled compound with four corner towers and a gate towards the launch
    # point; the helicopter outside the wall.
    sand = "#c7a56a"
    base = [wall("Wall", -26, 60, -7, 60, 2.6, 0.8, sand, 0.45), wall("Wall", 7, 60, 26, 60, 2.6, 0.8, sand, 0.45),
            wall("Wall", -26, 60, -26, 104, 2.6, 0.8, sand), wall("Wall", 26, 60, 26, 104, 2.6, 0.8, sand),
            wall("Wall", -26, 104, 26, 104, 2.6, 0.8, sand, 0.45)]
    base += [prop("Watchtower", x, z) for x, z in [(-28.5, 57.5), (28.5, 57.5), (-28.5, 106.5), (28.5, 106.5)]]
    base += [prop("TankTrap", -4, 52), prop("TankTrap", 4, 52), prop("Barrel", 22, 64), prop("Barrel", 23, 65.2)]
    base += [block("Pad", -38, 78, [14, 0.06, 14], "#8e7a52", solid=False, shadows=False)]
    L[2] = dict(
        theme="sand desert",
        name="walled compound: a sand-brick wall with four corner towers and a gate, tank traps before it, "
             "the helicopter pad outside",
        targets=[(-16, 96, 180), (-12, 70, 180), (14, 96, 90), (0, 84, 180), (16, 68, 180), (-38, 78, 90),
                 (-16, 82, 180), (14, 82, 200), (2, 98, 180), (2, 68, 180)],
        dump=(40, 94), base=base)

    # 3 Pine forest: a camp under the pines, each target in its own clearing, a log barrier
    # at the track's end.
    base = []
    trees = [(-30, 56), (-34, 66), (-26, 82), (-36, 92), (-14, 60), (-6, 100), (8, 58), (10, 76), (26, 62),
             (34, 74), (30, 90), (16, 102), (-22, 104), (40, 56), (-44, 78), (44, 98), (-4, 72), (-46, 60),
             (-48, 96), (46, 86), (-40, 114), (30, 116), (-12, 120), (6, 118), (-28, 46), (32, 46), (48, 66)]
    base += [prop("TreePine", x, z, (x * 37 + z * 13) % 360, scale=1.4 + ((x + z) % 5) * 0.08) for x, z in trees]
    base += [prop("Barricade", 0, 47, 0), prop("Watchtower", 20, 50)]
    base += fence_line(-12, 50, -6, 50) + fence_line(6, 50, 12, 50)
    L[3] = dict(
        theme="pine forest",
        name="forest camp under the pines: every target in its own clearing, a log barrier across the track "
             "and a lookout tower",
        targets=[(-22, 58, 180), (2, 62, 180), (22, 80, 120), (-16, 92, 160), (-18, 72, 200), (2, 88, 180),
                 (18, 68, 150), (-6, 106, 180), (20, 98, 210)],
        dump=(-38, 104), base=base)

    # 4 Snowfield: a snow depot, fuel tanks in a row, sheds and snow berms along the yard, the
    # supply truck circling the yard.
    snow = "#cfd9e0"
    base = [block("Berm", -34, 80, [3, 1.4, 44], snow), block("Berm", 34, 80, [3, 1.4, 44], snow)]
    base += [prop("House", -22, 104, 180), prop("House", -10, 104, 180)]
    base += [block("Tank", -27, z, [6, 4.5, 6], "#b9bfc4", shape="cylinder") for z in (63, 71, 79)]
    base += [prop("Crate", x, 62) for x in (-8, -6.6)] + [prop("Barrel", 8, 61), prop("Barrel", 9.2, 61.6)]
    base += sandbag_line(-14, 50, -6, 50) + sandbag_line(6, 50, 14, 50)
    L[4] = dict(
        theme="snowfield",
        name="snow depot: fuel tanks in a row and two sheds between snow berms, the supply truck "
             "circling the yard",
        targets=[(-24, 54, 180), (22, 56, 180), (-16, 72, 0), (24, 72, 180), (-22, 90, 180), (14, 102, 180),
                 (0, 56, 180), (2, 106, 180)],
        patrol=(0, 82), dump=(42, 106), base=base)

    # 5 Autumn woods: an artillery line behind a long sandbag wall, tents and ammunition in the
    # trees behind it.
    base = []
    base += sandbag_line(-40, 56, -12, 56) + sandbag_line(-8, 56, 8, 56) + sandbag_line(12, 56, 40, 56)
    base += [prop("TreeLeafy", x, z, (x * 23) % 360, scale=1.2) for x, z in
             [(-44, 70), (-42, 96), (44, 72), (42, 100), (-30, 108), (30, 110), (0, 112), (-14, 100), (16, 96)]]
    base += [prop("EnemyTank", -6, 88, 180), prop("EnemyJeep", -30, 82, 150)]
    L[5] = dict(
        theme="autumn woods",
        name="artillery line: guns and a launcher dug in behind a long sandbag wall, tents and "
             "stores in the trees behind, the supply truck on the track between",
        targets=[(-36, 92, 180), (-24, 62, 180), (30, 92, 90), (-14, 74, 180), (-4, 62, 180), (36, 76, 180),
                 (18, 62, 180), (-24, 100, 180), (4, 102, 180)],
        patrol=(14, 80), dump=(-40, 108), base=base)

    # 6 Red canyon: a checkpoint in a gorge, red rock walls on both sides, the targets staggered
    # along the track through it.
    rock = "#9a4a30"
    base = [block("Cliff", -38, 84, [10, 7, 64], rock), block("Cliff", 38, 84, [10, 7, 64], rock),
            block("Ledge", -30, 62, [6, 3, 16], "#a85a3a"), block("Ledge", 30, 104, [6, 3, 18], "#a85a3a")]
    base += [prop("Barricade", -3.5, 52, 0), prop("Barricade", 3.5, 52, 0), prop("Watchtower", 26, 122)]
    base += [prop("Barrel", 12, 52), prop("Barrel", 13.2, 52.4)]
    L[6] = dict(
        theme="red canyon",
        name="canyon checkpoint: a barrier across the track between red rock walls, the targets staggered "
             "along the gorge",
        targets=[(20, 58, 180), (-14, 64, 200), (-18, 100, 90), (14, 74, 180), (-16, 82, 160), (16, 94, 180),
                 (-4, 72, 180), (18, 112, 180)],
        patrol=(-2, 112), dump=(-20, 120), base=base)

    # 7 Swamp: an outpost on raised mud islands joined by boardwalks, watchtowers on stilts, the
    # supply truck looping behind.
    mud = "#4e4530"
    base = [block("Island", -18, 68, [22, 0.3, 18], mud, solid=False, shadows=False),
            block("Island", 20, 70, [22, 0.3, 18], mud, solid=False, shadows=False),
            block("Island", 0, 98, [34, 0.3, 20], mud, solid=False, shadows=False),
            block("Walk", 0, 69, [16, 0.2, 2], "#6b5236", y=0.05, solid=False),
            block("Walk", -10, 83, [2, 0.2, 10], "#6b5236", y=0.05, solid=False),
            block("Walk", 12, 84, [2, 0.2, 10], "#6b5236", y=0.05, solid=False)]
    base += [prop("Watchtower", -28, 60), prop("Watchtower", 30, 62), prop("Watchtower", 18, 106)]
    base += [prop("Bush", x, z) for x, z in [(-36, 84), (36, 86), (-40, 100), (40, 104), (0, 52)]]
    L[7] = dict(
        theme="swamp",
        name="swamp outpost: three mud islands joined by boardwalks, watchtowers on stilts, the supply "
             "truck looping behind the rear island",
        targets=[(-22, 72, 180), (18, 66, 200), (-8, 100, 90), (-14, 62, 180), (26, 74, 180), (-40, 70, 90),
                 (10, 96, 180), (-22, 96, 180), (24, 96, 180)],
        patrol=(0, 118), dump=(40, 118), base=base)

    # 8 Snowy mountain pass: a pass fort, dragon's teeth across the front, rock shoulders on both
    # flanks and the targets in a V up the pass.
    granite = "#8a8c8e"
    base = [block("Shoulder", -40, 90, [12, 9, 50], granite), block("Shoulder", 40, 90, [12, 9, 50], granite)]
    base += [prop("TankTrap", x, 52) for x in (-18, -12, -6, 6, 12, 18)]
    base += [block("Wall", 0, 108, [30, 2.2, 1.2], "#9fa3a6"), prop("Watchtower", -18, 110), prop("Watchtower", 18, 110)]
    base += [prop("Bunker", -26, 62, 180)]
    L[8] = dict(
        theme="snowy mountain pass",
        name="mountain pass fort: dragon's teeth across the pass, granite shoulders on the flanks, the "
             "targets in a V up to a rear wall with two towers",
        targets=[(0, 62, 180), (-14, 70, 200), (14, 70, 160), (-22, 84, 180), (22, 84, 180), (0, 96, 90),
                 (-12, 100, 180), (12, 100, 180)],
        patrol=(0, 78), dump=(-4, 120), base=base)

    # 9 Savanna: a bush airfield, a dirt strip across the front with the helicopter at its end,
    # a hangar, fuel beside the strip and the radar at the far end.
    base = [block("Strip", 0, 64, [80, 0.06, 12], "#a88b5a", solid=False, shadows=False),
            block("Hangar", 28, 96, [16, 6, 12], "#7a7f6a"), block("HangarRoof", 28, 99.2, [17, 0.5, 13], "#5e6352", y=6)]
    base += [prop("Watchtower", -40, 78), prop("Crate", 18, 86), prop("Crate", 19.4, 86.2)]
    base += [prop("Bush", x, z) for x, z in [(-44, 100), (44, 58), (-20, 112), (10, 112)]]
    L[9] = dict(
        theme="savanna",
        name="bush airfield: a dirt strip across the front with the helicopter at its end, a hangar, fuel "
             "beside the strip and the radar at the far end",
        targets=[(0, 110, 180), (-24, 78, 180), (-20, 92, 90), (10, 80, 180), (-2, 90, 180), (30, 64, 90),
                 (-34, 92, 180), (14, 104, 180), (32, 80, 180)],
        patrol=(-4, 64), dump=(-42, 112), base=base)

    # 10 Rocky highland: a hilltop radar post, the radar and the command tent on a rock platform,
    # the guns and vehicles round its foot.
    stone = "#7a7468"
    base = [block("Hilltop", 0, 84, [26, 2, 20], stone), block("Ramp", 0, 70.5, [8, 1, 7], "#857e70")]
    base += [prop("Rock", x, z, (x * 17) % 360, y=0.3) for x, z in [(-16, 76), (15, 92), (-14, 95), (16, 74)]]
    base += sandbag_line(-8, 95.5, 8, 95.5)
    base += [prop("Watchtower", -36, 104), prop("Bunker", 36, 58, 180)]
    L[10] = dict(
        theme="rocky highland",
        name="hilltop radar post: the radar and the command tent on a rock platform, guns, the "
             "fuel depot and the launcher round its foot",
        targets=[(-6, 86, 180, 2), (-28, 66, 200), (28, 78, 90), (22, 62, 180), (-28, 88, 180), (30, 100, 180),
                 (-12, 106, 180), (7, 84, 180, 2)],
        patrol=(2, 112), dump=(-42, 114), base=base)

    # 11 Farmland village: an occupied village, the targets in farmyards between the houses and
    # along its street.
    base = [prop("House", -22, 58, 180), prop("House", 22, 60, 180), prop("House", -24, 100, 0), prop("House", 30, 98, 0),
            prop("House", -40, 80, 90)]
    base += fence_line(-34, 66, -28, 66) + fence_line(10, 68, 16, 68) + fence_line(10, 74, 16, 74)
    base += [prop("EnemyJeep", 6, 56, 180), prop("Barrel", -12, 110), prop("Crate", -10, 110)]
    L[11] = dict(
        theme="farmland village",
        name="occupied village: targets in the farmyards between five houses and on the village street, the "
             "supply truck round the green",
        targets=[(-8, 98, 180), (-10, 62, 180), (26, 78, 90), (-26, 86, 90), (12, 60, 180), (36, 60, 90),
                 (-30, 72, 180), (12, 100, 180), (38, 82, 180)],
        patrol=(4, 82), dump=(-42, 110), base=base)

    # 12 Dune desert: a fuel depot, four tanks in a grid (one of them a target) each behind a sand
    # berm, pipelines along them.
    dune = "#d8b878"
    base = []
    for x, z in [(-22, 68), (22, 68), (-22, 88), (22, 88)]:
        base.append(block("Berm", x, z - 4.5, [10, 1.2, 1.5], dune))
    base += [block("Tank", x, z, [7, 5, 7], "#c9c4b8", shape="cylinder") for x, z in [(22, 68), (-22, 88), (22, 88)]]
    base += [block("Pipe", x, 78, [0.5, 0.5, 26], "#6a6a6a", y=0.3, solid=False) for x in (-29.5, 29.5)]
    base += [prop("Watchtower", -40, 54), prop("Watchtower", 40, 54), prop("TankTrap", -6, 50), prop("TankTrap", 6, 50)]
    L[12] = dict(
        theme="dune desert",
        name="fuel depot: four fuel tanks in a grid behind sand berms, pipelines along them, towers at "
             "the corners, the supply truck circling between the tanks",
        targets=[(-36, 98, 180), (0, 62, 180), (-22, 68, 0), (22, 106, 180), (38, 86, 180), (-18, 110, 90),
                 (-2, 100, 180), (38, 66, 180)],
        patrol=(2, 80), dump=(42, 112), base=base)

    # 13 Tundra: a missile site, the radar in the middle with the supply truck circling it, the
    # launcher and guns round it in sandbag revetments, a fence round the site.
    base = []
    for (a, b) in ring([(-40, 54), (-40, 112), (40, 112), (40, 54)], closed=False):
        base += fence_line(*a, *b)
    base += fence_line(-40, 54, -8, 54) + fence_line(8, 54, 40, 54)
    for x, z, yaw in [(-20, 76, 180), (20, 76, 180), (0, 102, 180)]:
        base += revetment(x, z, yaw, 10, 10)
    L[13] = dict(
        theme="tundra",
        name="missile site in a fenced field: the radar in the middle with the supply truck circling it, the "
             "launcher, the gun and the tank in sandbag revetments round it",
        targets=[(0, 82, 180), (20, 76, 180), (-30, 100, 90), (-28, 64, 180), (-20, 76, 180), (28, 100, 90),
                 (0, 102, 180), (12, 62, 180), (-10, 62, 180)],
        patrol=(0, 82), dump=(-46, 120), base=base)

    # 14 Jungle: a camp under the canopy, huts and tents under the big trees, the helicopter in a
    # cut landing zone.
    base = []
    jungle = [(-40, 58), (-28, 67), (-44, 84), (-28, 98), (-12, 54), (-6, 70), (12, 56), (30, 60), (40, 74),
              (26, 86), (42, 102), (-10, 112), (14, 110), (-40, 112), (-48, 100), (48, 88), (-24, 118),
              (2, 122), (46, 60), (-48, 70), (44, 122), (-20, 46)]
    base += [prop("TreeLeafy", x, z, (x * 29 + z) % 360, scale=1.5) for x, z in jungle]
    base += [prop("Bush", x, z) for x, z in [(-20, 50), (20, 50), (-40, 96), (-36, 46)]]
    base += fence_line(-6, 48, 0, 48)
    L[14] = dict(
        theme="jungle",
        name="jungle camp under the canopy: tents, a bunker and the guns under the big trees, the "
             "helicopter in a landing zone cut out of it",
        targets=[(-20, 62, 180), (6, 64, 200), (-20, 86, 90), (20, 72, 180), (-34, 76, 180), (21, 99, 180),
                 (-22, 106, 180), (2, 104, 180)],
        patrol=(-2, 86), dump=(30, 118), base=base)

    # 15 Volcanic ash plain: a bunker line, basalt blast walls and dragon's teeth, the guns in
    # revetments behind it.
    basalt = "#3a3634"
    base = [block("BlastWall", -24, 58, [18, 2.4, 1.2], basalt), block("BlastWall", 24, 58, [18, 2.4, 1.2], basalt),
            block("BlastWall", -42, 82, [1.2, 2.4, 30], basalt), block("BlastWall", 42, 82, [1.2, 2.4, 30], basalt)]
    base += [prop("TankTrap", x, 51) for x in (-30, -22, -14, 14, 22, 30)]
    base += [prop("Bunker", -8, 60, 180)]
    base += revetment(-24, 78, 180, 10, 10) + revetment(24, 78, 180, 10, 10)
    L[15] = dict(
        theme="volcanic ash plain",
        name="bunker line on the ash: basalt blast walls and dragon's teeth at the front, bunkers, guns in "
             "revetments behind, the supply truck on the rear road",
        targets=[(0, 100, 180), (-24, 78, 180), (-30, 100, 90), (10, 64, 180), (24, 78, 180), (32, 100, 90),
                 (-12, 88, 180), (14, 90, 180), (0, 76, 180)],
        patrol=(0, 116), dump=(44, 118), base=base)
    return L


# ---------------------------------------------------------------------------------------------
# Enemy position templates.

def lens(fov):
    return [{"name": "Lens", "components": [{"type": "Camera", "fieldOfView": fov, "farClip": 1200}]}]


def shake(path):
    return {"type": "CameraShake", "Camera": path, "GreaterMagnitude": True, "magnitude": 0.4, "timeDuration": 0.12}


def rounded(p):
    return [num(v) for v in p]


def target_spec(k):
    """[(kind, x, y, z, turn)] of the mission's fixed targets."""
    lay = layouts()[k]
    count = (10 if k in TEN_TARGETS else 9) - (1 if "patrol" in lay else 0)
    out = []
    for i, t in enumerate(lay["targets"][:count]):
        x, z, yaw = t[0], t[1], t[2]
        y = t[3] if len(t) > 3 else 0
        out.append((KINDS[i], x, y, z, yaw))
    assert len(out) == count, (k, len(out), count)
    return out


def missile_speed(points):
    """So that the farthest dive lasts about 4 s (the same rule as before)."""
    far = max(math.dist(MISSILE_START, (x, y + 1.5, z)) for x, y, z in points)
    return round(far / 3.85, 1)


def enemy_position(k):
    lay = layouts()[k]
    lx, lz, lyaw = LAUNCH[k]
    targets = target_spec(k)
    patrol = lay.get("patrol")
    n = 10 if k in TEN_TARGETS else 9
    level = f"Environment/Levels/Level{k}"

    points = [(x, y, z) for _, x, y, z, _ in targets]
    centre_pts = [(x, z) for _, x, _, z, _ in targets] + ([patrol] if patrol else [])
    mc = (sum(p[0] for p in centre_pts) / len(centre_pts), 0, sum(p[1] for p in centre_pts) / len(centre_pts))
    loop = [(patrol[0] + PATROL_RX * math.cos(math.radians(a)), 0, patrol[1] + PATROL_RZ * math.sin(math.radians(a)))
            for a in range(0, 360, 30)] if patrol else []
    far_pts = points + loop
    speed = missile_speed(far_pts)

    ch = [{"name": "MapCentre", "position": rounded(mc)}]
    ch.append({"name": "Targets", "children": [
        {"template": "Target" + kind, "name": f"Target{i + 1}", "tag": f"Target{i + 1}", "position": rounded([x, y, z]),
         "rotation": [0, yaw, 0]} for i, (kind, x, y, z, yaw) in enumerate(targets)]})
    ch.append({"name": "Wrecks", "children": [
        {"template": "Wreck" + kind, "name": f"DummyT{i + 1}", "active": False, "position": rounded([x, y, z]),
         "rotation": [0, yaw, 0]} for i, (kind, x, y, z, yaw) in enumerate(targets)]})
    if patrol:
        px, pz = patrol
        route = []
        for i in range(6):
            a = math.radians(60 * i)
            route.append({"name": f"P{i + 1}", "position": rounded([px + PATROL_RX * math.cos(a), 0, pz + PATROL_RZ * math.sin(a)])})
        ch.append({"name": "PatrolRoute", "children": route})
        ch.append({"name": "Patrol", "position": route[0]["position"], "components": [
            {"type": "PathMover", "waypoints": [f"./PatrolRoute/P{i + 1}" for i in range(6)], "speed": 3.5, "loop": True}],
            "children": [{"template": "TargetSupplyTruck", "name": f"Target{n}", "tag": f"Target{n}"},
                         {"template": "WreckSupplyTruck", "name": f"DummyT{n}", "active": False, "children": [
                             {"name": "Halt", "position": [0, 1.2, 0], "components": [
                                 {"type": "Missile", "Effect": "template:ImpactDebris", "Effect2": "template:ImpactDebris",
                                  "onExplode": [{"target": f"{level}/EnemyPosition/Patrol", "type": "PathMover",
                                                 "op": "pause", "arg": 0}]}]}]}]})
    dx, dz = lay["dump"]
    dump = [(kind, dx + ox, dz + oz, (k * 13 + 40 * i) % 360) for i, (kind, ox, oz) in enumerate(DUMP)]
    ch.append({"name": "Dump", "children": [
        {"template": "Target" + kind, "name": f"Prop{i + 1}", "position": rounded([x, 0, z]), "rotation": [0, yaw, 0]}
        for i, (kind, x, z, yaw) in enumerate(dump)]})
    ch.append({"name": "DumpWrecks", "children": [
        {"template": "Wreck" + kind, "name": f"Wreck{i + 1}", "active": False, "position": rounded([x, 0, z]),
         "rotation": [0, yaw, 0]} for i, (kind, x, z, yaw) in enumerate(dump)]})

    aim = (-4, 6.5, -9)
    ch.append({"name": "AimCamera", "active": False, "position": list(aim), "rotation": look(aim, mc),
               "components": [{"type": "Camera", "fieldOfView": 50, "farClip": 1200}]})
    ch.append({"name": "ChaseCamera", "active": False, "position": [0, 46, 26], "components": [
        {"type": "FollowCamera", "target": "./Strike/Missile", "distance": 9, "height": 7, "lookHeight": 0,
         "smoothing": 0, "targetTag": ""}, shake("./ChaseCamera/Lens")], "children": lens(60)})
    impact = (mc[0] - 40, 20, mc[2] - 34)
    ch.append({"name": "ImpactCamera", "active": False, "position": rounded(impact), "rotation": look(impact, mc),
               "components": [{"type": "FollowCamera", "target": "./Strike/Missile", "distance": 24, "height": 12,
                               "lookHeight": -4, "smoothing": 3, "targetTag": ""}, shake("./ImpactCamera/Lens")],
               "children": lens(55)})

    target_paths = [f"./Targets/Target{i + 1}" for i in range(len(targets))] + ([f"./Patrol/Target{n}"] if patrol else [])
    wreck_paths = [f"./Wrecks/DummyT{i + 1}" for i in range(len(targets))] + ([f"./Patrol/DummyT{n}"] if patrol else [])
    choice = {"type": "AtackOnEnemyTruck1targetSeclection2" if n == 10 else "AttackOnEnemyTruck1Target"}
    for i in range(n):
        choice[f"Target{i + 1}"] = target_paths[i]
    choice["AtackerMisile" if n == 10 else "Missile"] = "./Strike/Missile"
    for i in range(n):
        choice[f"DummyT{i + 1}"] = wreck_paths[i]
    choice.update({"targetSelectionCamera": f"Canvas/TargetSelectionPanel/Scenarios/Scenario{k}/View",
                   "camera0": "./AimCamera", "Camera2": "./ChaseCamera", "Camera3": "./ImpactCamera"})
    ch.append({"name": "Strike", "components": [{"type": "PhysicsBody", "mass": 1, "kinematic": True}, choice],
               "children": [{"template": "GuidedMissile", "name": "Missile", "active": False,
                             "position": list(MISSILE_START), "rotation": [40, 0, 0],
                             "components": [{"type": "missilemovement", "speed": speed}]}]})

    # The carrier's twelve rockets: every target, then dump props up to twelve.
    props = target_paths + [f"./Dump/Prop{i + 1}" for i in range(12 - n)]
    dummies = wreck_paths + [f"./DumpWrecks/Wreck{i + 1}" for i in range(12 - n)]
    aims = [(x, y, z) for _, x, y, z, _ in targets] + ([(patrol[0] + PATROL_RX, 0, patrol[1])] if patrol else [])
    aims += [(x, 0, z) for _, x, z, _ in dump][:12 - n]
    rockets = []
    for i in range(12):
        start = ((1 if i % 2 == 0 else -1) * (3 + i), 60 + 4 * (i % 4), 10 + 2 * i)
        end = (aims[i][0], aims[i][1] + 1.0, aims[i][2])
        rockets.append({"template": "StrikeRocket", "name": f"Rocket{i + 1}", "active": False, "position": list(start),
                        "rotation": look(start, end), "components": [{"type": "Animator", "Clips": [
                            {"flag": "IsUp", "duration": 1.4, "on": False, "tracks": [
                                {"target": ".", "property": "position", "keys": [list(start), rounded(end)]}]}]}]})
    strike_cam, strike_turn = fit(mc, (-34, 26, -44), 55, far_pts)
    impact_cam, impact_turn = fit(mc, (44, 14, -10), 60, far_pts)
    rockets.append({"name": "StrikeCamera", "active": False, "position": rounded(strike_cam), "rotation": strike_turn, "components": [shake("./Truck2Strike/StrikeCamera/Lens")],
                    "children": lens(55)})
    rockets.append({"name": "ImpactCamera", "active": False, "position": rounded(impact_cam), "rotation": impact_turn, "components": [shake("./Truck2Strike/ImpactCamera/Lens")],
                    "children": lens(60)})
    ch.append({"name": "Truck2Strike", "components": [{
        "type": "AttackOnEnemy2", "Probs": props, "DummyProbs": dummies, "Camera2": "./Truck2Strike/StrikeCamera",
        "Camera3": "./Truck2Strike/ImpactCamera", "AtackerMisile": [f"./Truck2Strike/Rocket{i + 1}" for i in range(12)],
        "AttackerMissileAnimator": [f"./Truck2Strike/Rocket{i + 1}" for i in range(12)]}], "children": rockets})

    # The heavy launcher: one missile waiting high over the fuel drums (missions 1 to 3) or
    # coming at 5.5 s onto the middle of the dump.
    early = k <= 3
    if early:
        aim_pt = (dump[0][1], 0.6, dump[0][2])
        start = (aim_pt[0] - 10, 120, aim_pt[2] - 70)
    else:
        aim_pt = (sum(d[1] for d in dump) / 3, 0.8, sum(d[2] for d in dump) / 3)
        start = (aim_pt[0] - 10, 70, aim_pt[2] - 70)
    d_strike = (dx - 22, 16, dz - 30)
    d_impact = (dx + 16, 6, dz - 14)
    t3 = {"type": "AttackOnEnemy" if early else "AttackOnEnemy3",
          "Probs": ["./Dump/Prop1"] if early else ["./Dump/Prop1", "./Dump/Prop2", "./Dump/Prop3"],
          "DummyProbs": ["./DumpWrecks/Wreck1"] if early else ["./DumpWrecks/Wreck1", "./DumpWrecks/Wreck2", "./DumpWrecks/Wreck3"],
          "Camera2": "./Truck3Strike/StrikeCamera", "Camera3": "./Truck3Strike/ImpactCamera",
          "AtackerMisile": ["./Truck3Strike/Missile"], "AttackerMissileAnimator": ["./Truck3Strike/Missile"]}
    ch.append({"name": "Truck3Strike", "components": [t3], "children": [
        {"template": "StrikeRocket", "name": "Missile", "active": early, "position": rounded(start), "scale": [2.2, 2.2, 2.2],
         "rotation": look(start, aim_pt), "components": [{"type": "Animator", "Clips": [
             {"flag": "IsUp", "duration": 1.5, "on": False, "tracks": [
                 {"target": ".", "property": "position", "keys": [rounded(start), rounded(aim_pt)]}]}]}]},
        {"name": "StrikeCamera", "active": False, "position": rounded(d_strike), "rotation": look(d_strike, (dx, 0, dz)),
         "components": [shake("./Truck3Strike/StrikeCamera/Lens")], "children": lens(55)},
        {"name": "ImpactCamera", "active": False, "position": rounded(d_impact), "rotation": look(d_impact, (dx, 0, dz)),
         "components": [shake("./Truck3Strike/ImpactCamera/Lens")], "children": lens(60)}]})
    return {"position": [num(lx), 0, num(lz)], "rotation": [0, lyaw, 0], "children": ch}, mc, far_pts, speed


# ---------------------------------------------------------------------------------------------
# Base props in world space, one line each, for the level's EnemyBase.

def world(k, x, z):
    lx, lz, yaw = LAUNCH[k]
    wx, wz = turn(yaw, x, z)
    return lx + wx, lz + wz


def base_lines(k):
    lay = layouts()[k]
    lyaw = LAUNCH[k][2]
    lines, counts = [], {}
    pieces = list(lay["base"])
    for p in pieces:
        kind = p.get("template") or p["kind"]
        short = {"SandbagWall": "Sandbags", "EnemyTank": "Tank", "EnemyJeep": "Jeep", "Watchtower": "Tower"}.get(kind, kind)
        counts[short] = counts.get(short, 0) + 1
        name = f"{short}{counts[short]}"
        wx, wz = world(k, p["x"], p["z"])
        yaw = round((p["yaw"] + lyaw) % 360, 2)
        if "template" in p:
            y = p.get("y", 0)
            o = {"template": kind, "name": name, "position": [num(wx), num(y), num(wz)]}
            if yaw:
                o["rotation"] = [0, num(yaw), 0]
            if "scale" in p:
                s = num(p["scale"])
                o["scale"] = [s, s, s]
        else:
            sx, sy, sz = p["size"]
            o = {"name": name, "position": [num(wx), num(p["y"] + sy / 2), num(wz)]}
            if yaw:
                o["rotation"] = [0, num(yaw), 0]
            o["scale"] = [num(sx), num(sy), num(sz)]
            mesh = {"type": "MeshRenderer", "color": p["color"]}
            if p["shape"]:
                mesh["shape"] = p["shape"]
            if not p["shadows"]:
                mesh["castShadows"] = False
            o["components"] = [mesh] + ([{"type": "Collider", "shape": "box"}] if p["solid"] else [])
        lines.append(o)
    return lines


def write_bases(text):
    """Replaces each level's EnemyBase children lines; every other line stays byte for byte."""
    out = text
    for k in range(1, 16):
        start = out.index(f'"AttackLevel{k}": {{')
        head = out.index('"name": "EnemyBase",', start)
        open_ = out.index('"children": [\n', head) + len('"children": [\n')
        close = re.compile(r"\n( *)\]\n").search(out, open_)
        indent = " " * (len(close.group(1)) + 2)
        body = ",\n".join(indent + json.dumps(o) for o in base_lines(k))
        out = out[:open_] + body + out[close.start():]
    return out


# ---------------------------------------------------------------------------------------------
# Target panels: the target view and the mini-map camera over the middle of the targets.

def write_panels(panels, info):
    for k in range(1, 16):
        mc, far_pts = info[k]
        lx, lz, lyaw = LAUNCH[k]
        panel = panels["templates"][f"TargetPanel{k}"]
        view = next(c for c in panel["children"] if c["name"] == "View")
        # Framed in the part of the picture that the target list, the title band and the
        # mini-map leave free at 1280 x 720.
        offset = tuple(VIEW_EYE[i] - mc[i] for i in range(3))
        eye, (pitch, yaw, _) = framed(mc, offset, 55, far_pts, VIEW_WINDOW)
        wx, wz = world(k, eye[0], eye[2])
        view["position"] = [num(wx), num(eye[1]), num(wz)]
        view["rotation"] = [pitch, round(yaw + lyaw, 2), 0]
        mini = next(c for c in panel["children"] if c["name"] == "MiniMap")
        cam = next(c for c in mini["children"] if c["name"] == "Camera")
        cx, cz = world(k, mc[0], mc[2])
        cam["position"] = [num(cx), 70, num(cz)]
        # The drawn rectangle is 4:3 with the far side up: fit the targets with a margin.
        half_z = max(abs(z - mc[2]) for _, _, z in far_pts) + 7
        half_x = max(abs(x - mc[0]) for x, _, _ in far_pts) + 7
        cam["components"][0]["orthographicSize"] = max(30, math.ceil(max(half_z, half_x * 3 / 4)))
    return panels


def pictures(info):
    """The console script that takes each position's pictures: the target view from the launch
    point, then the same camera from above with the panel's list and mini-map hidden."""
    out = ["# Every mission's enemy position: the target view from the launch point and the position from",
           "# above. Written by scripts/content/enemy_positions.py; from the repository's root:",
           "#   SDL_AUDIODRIVER=dummy xvfb-run -a -s \"-screen 0 1280x720x24\" build/bin/iron-convoy --profile \"$(mktemp -d)\" \\",
           "#     --settings docs/screenshots/tour.json --script docs/screenshots/bases.con",
           "frame-dt 0.05", "frames 1"]
    for name in ("TrcukNum", "ButtonNum", "PanelNum"):
        out.append(f"set-static MainMenu.{name} 1")
    for k in range(1, 16):
        mc = info[k][0]
        panel = f"Canvas/TargetSelectionPanel/Scenarios/Scenario{k}"
        for name in ("levelnum", "ScenarioTruck1ButtonNum", "ScenarioSelectionPanelNum", "ScenarioSelectioCameraNum"):
            out.append(f"set-static MainMenu.{name} {k}")
        out += ["load 2-GamePlay", "frames 1",
                f"place-at Trucks/Truck1 Environment/Levels/Level{k}/Launch/LaunchPoint", "wait 1",
                f"screenshot docs/screenshots/bases/mission-{k}-view.png"]
        eye = (mc[0], 95, mc[2] - 40)
        wx, wz = world(k, eye[0], eye[2])
        pitch, yaw, _ = look(eye, mc)
        out += ["activate Canvas/TargetSelectionPanel/Band false", "activate Canvas/TargetSelectionPanel/Title false",
                f"activate {panel}/List false", f"activate {panel}/MiniMap false", f"activate {panel}/Brief false",
                f"place {panel}/View {num(wx)} {eye[1]} {num(wz)} {pitch} {round(yaw + LAUNCH[k][2], 2)} 0", "wait 0.2",
                f"screenshot docs/screenshots/bases/mission-{k}-above.png"]
    return "\n".join(out) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    positions = {"include": ["templates/targets.json"], "templates": {}}
    info = {}
    for k in range(1, 16):
        tpl, mc, far_pts, speed = enemy_position(k)
        positions["templates"][f"EnemyPosition{k}"] = tpl
        info[k] = (mc, far_pts)
        print(f"mission {k:2}: missile {speed} m/s, middle of the targets {num(mc[0])} {num(mc[2])}", file=sys.stderr)
    new = {POSITIONS: json.dumps(positions, indent=1) + "\n",
           LEVELS: write_bases(LEVELS.read_text()),
           PANELS: json.dumps(write_panels(json.loads(PANELS.read_text()), info), indent=1),
           PICTURES: pictures(info)}
    stale = [p for p, text in new.items() if not p.exists() or p.read_text() != text]
    if check:
        for p in stale:
            print(f"{p.relative_to(ROOT)} is not what scripts/content/enemy_positions.py writes", file=sys.stderr)
        sys.exit(1 if stale else 0)
    for p in stale:
        p.write_text(new[p])


if __name__ == "__main__":
    main()
