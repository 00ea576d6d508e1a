#!/usr/bin/env python3
"""Hills as height-field patches, and the scenery that stands on them.

Rewrites, in content/templates/attack_levels.json, cargo_levels.json and free_world.json, every
hill (the `Hill` objects of each level's Terrain, the cargo yard's and free drive's hills) as a
`Hill` instance: a heightfield Collider whose grid the Terrain component draws. Each hill is a few
overlapping bumps with a little noise, under a falloff that brings its edge (and its slope) down to
exactly the ground height, seeded by file, level and name so a run gives the same hills every time.
A hill keeps clear of everything that is not terrain or scenery (roads, water, triggers, mines,
coins, the start, the launch point, enemies and the enemy base): it shrinks, then moves outwards,
until it does. Scenery standing on a hill's footprint is put on its surface.

Only the hill lines and the y of scenery positions change: every other line is written back as it
was. Run from the repository root: scripts/content/terrain.py
"""

import json
import math
import random
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TEMPLATES = ROOT / "content" / "templates"

CELLS = 16            # cells a side: 17 x 17 heights
MARGIN = 8.0          # metres between a hill's foot and anything it keeps clear of
MIN_RADIUS = 22.0     # a hill shrunk below this moves instead
NOT_OBSTACLES = {"Terrain", "Scenery", "Weather", "Forest", "Hills", "Edge", "Sun", "Sky"}


def yaw_matrix(yaw_deg):
    a = math.radians(yaw_deg)
    # Local X and Z axes in the world's XZ plane for a turn about Y (local +Z to (sin, cos)).
    return (math.cos(a), -math.sin(a)), (math.sin(a), math.cos(a))


class Frame:
    def __init__(self, x=0.0, z=0.0, yaw=0.0, sx=1.0, sz=1.0):
        self.x, self.z, self.yaw, self.sx, self.sz = x, z, yaw, sx, sz

    def child(self, node):
        p = node.get("position", [0, 0, 0])
        r = node.get("rotation", [0, 0, 0])
        s = node.get("scale", [1, 1, 1])
        ax, az = yaw_matrix(self.yaw)
        lx, lz = p[0] * self.sx, p[2] * self.sz
        x = self.x + lx * ax[0] + lz * az[0]
        z = self.z + lx * ax[1] + lz * az[1]
        return Frame(x, z, self.yaw + r[1], self.sx * s[0], self.sz * s[2])


class Box:
    """A footprint on the ground: a turned rectangle (half sizes hx, hz)."""

    def __init__(self, x, z, yaw, hx, hz, what):
        self.x, self.z, self.yaw, self.hx, self.hz, self.what = x, z, yaw, hx, hz, what

    def distance(self, px, pz):
        ax, az = yaw_matrix(self.yaw)
        dx, dz = px - self.x, pz - self.z
        u = dx * ax[0] + dz * ax[1]
        v = dx * az[0] + dz * az[1]
        ou = max(abs(u) - self.hx, 0.0)
        ov = max(abs(v) - self.hz, 0.0)
        return math.hypot(ou, ov)


def shared_templates():
    return json.loads((TEMPLATES / "level_props.json").read_text())["templates"]


def obstacles(node, frame, out, path, templates=None):
    """Every object outside terrain and scenery, as a footprint; instances of a template stand for
    the template's parts too."""
    templates = templates if templates is not None else shared_templates()
    for child in node.get("children", []):
        if "template" in child and child["template"] in templates:
            base = templates[child["template"]]
            child = dict(base, **{k: v for k, v in child.items() if k != "template"})
        name = child.get("name", child.get("template", "?"))
        if name in NOT_OBSTACLES or name.startswith("Ground") or name.startswith("Solid"):
            continue
        f = frame.child(child)
        if "scale" in child:
            out.append(Box(f.x, f.z, f.yaw, abs(f.sx) / 2, abs(f.sz) / 2, path + "/" + name))
        else:
            out.append(Box(f.x, f.z, f.yaw, 4.0, 4.0, path + "/" + name))
        if name in ("EnemyBase", "LaunchPoint", "Launch"):
            # The enemy position stands on the launch point and reaches about 105 m beyond it.
            out.append(Box(f.x, f.z, 0, 115.0, 115.0, path + "/" + name + " (enemy position)"))
        if name == "Start":
            out.append(Box(f.x, f.z, 0, 15.0, 15.0, path + "/Start"))
        obstacles(child, f, out, path + "/" + name, templates)


def clearance(x, z, obs):
    best, what = float("inf"), None
    for o in obs:
        d = o.distance(x, z)
        if d < best:
            best, what = d, o.what
    return best, what


def place(x, z, rx, rz, obs, limit):
    """A centre and radii that keep clear of every obstacle: shrink first, then move outwards."""
    r = max(rx, rz)
    d, _ = clearance(x, z, obs)
    if d - MARGIN >= r:
        return x, z, rx, rz
    if d - MARGIN >= MIN_RADIUS:
        k = (d - MARGIN) / r
        return x, z, rx * k, rz * k
    length = math.hypot(x, z) or 1.0
    ux, uz = x / length, z / length
    for step in range(1, 40):
        nx, nz = x + ux * step * 8, z + uz * step * 8
        if max(abs(nx), abs(nz)) + r > limit:
            break
        d, _ = clearance(nx, nz, obs)
        if d - MARGIN >= r:
            return nx, nz, rx, rz
        if d - MARGIN >= max(MIN_RADIUS, r * 0.7):
            k = (d - MARGIN) / r
            return nx, nz, rx * k, rz * k
    return None


def heights_for(seed, rx, rz, top):
    """(cellSize, (CELLS + 1)² heights) of a hill with radii rx, rz (metres) and height top."""
    rng = random.Random(seed)
    half = max(rx, rz) * 1.06
    cell = 2 * half / CELLS
    n = CELLS + 1
    bumps = [(rng.uniform(-0.15, 0.15), rng.uniform(-0.15, 0.15), rng.uniform(0.45, 0.6), 1.0)]
    for _ in range(rng.randint(2, 3)):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0.25, 0.45)
        bumps.append((math.cos(a) * d, math.sin(a) * d, rng.uniform(0.2, 0.32), rng.uniform(0.35, 0.7)))
    waves = [(rng.uniform(3, 6), rng.uniform(3, 6), rng.uniform(0, 2 * math.pi)) for _ in range(2)]
    raw = []
    for j in range(n):
        for i in range(n):
            x = -half + i * cell
            z = -half + j * cell
            u, v = x / rx, z / rz
            r2 = u * u + v * v
            if r2 >= 1:
                raw.append(0.0)
                continue
            s = sum(w * math.exp(-((u - bx) ** 2 + (v - bz) ** 2) / (2 * sg * sg)) for bx, bz, sg, w in bumps)
            s *= 1 + 0.06 * sum(math.sin(fu * u + p) * math.sin(fv * v + p * 0.7) for fu, fv, p in waves)
            raw.append(s * (1 - r2) ** 2)
    peak = max(raw) or 1.0
    return cell, [h / peak * top for h in raw]


def surface(cell, hs, lx, lz):
    """Height of a patch centred on the origin at local (lx, lz), each cell split as the physics splits it."""
    n = CELLS + 1
    half = (n - 1) * 0.5 * cell
    fx, fz = (lx + half) / cell, (lz + half) / cell
    if not (0 <= fx <= n - 1 and 0 <= fz <= n - 1):
        return 0.0
    ix, iz = min(int(fx), n - 2), min(int(fz), n - 2)
    u, w = fx - ix, fz - iz
    h00, h10 = hs[iz * n + ix], hs[iz * n + ix + 1]
    h01, h11 = hs[(iz + 1) * n + ix], hs[(iz + 1) * n + ix + 1]
    if u + w <= 1:
        return h00 + u * (h10 - h00) + w * (h01 - h00)
    return h11 + (1 - u) * (h01 - h11) + (1 - w) * (h10 - h11)


def fmt(v):
    t = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if t in ("-0", "") else t


def hill_line(indent, name, x, z, cell, hs, color, top_color, slope_color, comma):
    heights = ", ".join(fmt(h) for h in hs)
    return (f'{indent}{{"template": "Hill", "name": "{name}", "position": [{fmt(x)}, 0, {fmt(z)}], '
            f'"components": [{{"type": "Terrain", "color": "{color}", "topColor": "{top_color}", '
            f'"slopeColor": "{slope_color}"}}, {{"type": "Collider", "shape": "heightfield", '
            f'"rows": {CELLS + 1}, "columns": {CELLS + 1}, "cellSize": {fmt(cell)}, "heights": [{heights}]}}]}}'
            f'{"," if comma else ""}\n')


class Hill:
    def __init__(self, name, x, z, cell, hs, rx, rz):
        self.name, self.x, self.z, self.cell, self.hs, self.rx, self.rz = name, x, z, cell, hs, rx, rz

    def height(self, wx, wz, reach=0.0):
        # The lowest surface point within `reach` of (wx, wz): a trunk on a slope stands in it.
        pts = [(0, 0)] + [(math.cos(a) * reach, math.sin(a) * reach) for a in
                          (0, math.pi / 2, math.pi, 3 * math.pi / 2)] if reach else [(0, 0)]
        return min(surface(self.cell, self.hs, wx - self.x + dx, wz - self.z + dz) for dx, dz in pts)

    def covers(self, wx, wz):
        u, v = (wx - self.x) / self.rx, (wz - self.z) / self.rz
        return u * u + v * v < 1.05


def hex_mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def block(lines, i):
    """The object starting on line i, over as many lines as its braces take: (text, next line)."""
    depth, j, text = 0, i, ""
    while True:
        text += lines[j]
        depth += lines[j].count("{") - lines[j].count("}")
        j += 1
        if depth <= 0:
            return text, j


HILL = re.compile(r'^(\s*)\{(?:"template": "Hill", )?"name": "(Hill\d+)"')


def rewrite_hills(lines, start, end, key, obs, look, limit, sources, shape):
    """The hills between lines start and end (exclusive) as patches; returns the new lines and hills.
    A hill's first form (position, scale, colour) is kept in `sources`, so a run again starts from it."""
    out, hills = [], []
    i = start
    while i < end:
        m = HILL.match(lines[i])
        if not m and lines[i].strip() == "{" and i + 1 < end:
            # An object whose keys start on the next line.
            n = re.match(r'^\s*"name": "(Hill\d+)",', lines[i + 1])
            m = n and re.match(r'^(\s*)\{()', lines[i].replace("{", "{" + n.group(1), 1))
            if m:
                indent, name = re.match(r'^(\s*)', lines[i]).group(1), n.group(1)
        elif m:
            indent, name = m.group(1), m.group(2)
        if not m:
            out.append(lines[i])
            i += 1
            continue
        text, j = block(lines, i)
        comma = text.rstrip().endswith(",")
        hill_key = f"{key}/{name}"
        if hill_key not in sources:
            node = json.loads(text.strip().rstrip(","))
            colour = next(c["color"] for c in node["components"] if c["type"] == "MeshRenderer")
            sources[hill_key] = {"position": node["position"], "scale": node["scale"], "color": colour}
        src = sources[hill_key]
        x, z, rx, rz, top = shape(src)
        placed = place(x, z, rx, rz, obs, limit)
        if placed is None:
            print(f"{hill_key}: no room, left out", file=sys.stderr)
            i = j
            continue
        nx, nz, rx2, rz2 = placed
        top *= max(rx2 / rx, 0.6)
        cell, hs = heights_for(hill_key, rx2, rz2, top)
        ground, slope = look
        out.append(hill_line(indent, name, nx, nz, cell, hs, ground, src["color"], slope, comma))
        hills.append(Hill(name, nx, nz, cell, hs, rx2, rz2))
        i = j
    return out, hills


POS = re.compile(r'("position": \[)(-?[\d.]+), (-?[\d.]+), (-?[\d.]+)(\])')


def settle(lines, start, end, key, hills, sources):
    """Scenery (one object per line) inside a hill's footprint put on its surface, from the height it
    first had (kept in `sources`); scenery no hill covers any more goes back to that height."""
    for k in range(start, end):
        m = POS.search(lines[k])
        if not m:
            continue
        # The name is on the position's line, or on one of the two above it in the same object.
        name = next((n for l in (lines[k], lines[k - 1], lines[k - 2])
                     if (n := re.search(r'"name": "([^"]+)"', l))), None)
        if not name or name.group(1).startswith("Hill") or "{" in lines[k - 1] and name.group(0) not in lines[k] \
                and name.group(0) not in lines[k - 1]:
            continue
        x, y, z = float(m.group(2)), float(m.group(3)), float(m.group(4))
        item = f"{key}/{name.group(1)}"
        base = sources.get(item, y)
        under = next((h for h in hills if h.covers(x, z)), None)
        ny = base + (under.height(x, z, reach=0.8) if under else 0.0)
        if under:
            sources[item] = base
        else:
            sources.pop(item, None)
        if abs(ny - y) > 1e-4:
            lines[k] = (lines[k][:m.start()] + f"{m.group(1)}{m.group(2)}, {fmt(ny)}, {m.group(4)}{m.group(5)}" +
                        lines[k][m.end():])


def subtree(lines, start, end, name):
    """Lines (first, past-last) of the child object named `name` written as '"name": "X",' on its own line
    after a line holding only '{', within start..end; None when there is none."""
    for k in range(start, end):
        if lines[k].strip() == f'"name": "{name}",' and lines[k - 1].strip() == "{":
            _, stop = block(lines, k - 1)
            return k - 1, stop
    return None


def template_ranges(lines):
    """Template name -> (first line, past-last line) for the templates of a file."""
    starts = [(k, m.group(1)) for k, l in enumerate(lines) if (m := re.match(r'^    "([A-Za-z0-9]+)": \{', l))]
    out = {}
    for n, (k, name) in enumerate(starts):
        _, stop = block(lines, k)
        out[name] = (k, stop)
    return out


def attack_shape(src):
    p, s = src["position"], src["scale"]
    ry = s[1] / 2
    foot = math.sqrt(max(1 - (p[1] / ry) ** 2, 0.2))
    return p[0], p[2], s[0] / 2 * foot * 1.4, s[2] / 2 * foot * 1.4, max(p[1] + ry, 5.0)


def cargo_shape(src):
    # The yard's ground is 500 m across: hills that were beyond its edge come in to stand on it.
    p = src["position"]
    d = math.hypot(p[0], p[2])
    return p[0] / d * 172, p[2] / d * 172, 62.0, 62.0, 15.0


def free_shape(src):
    p, s = src["position"], src["scale"]
    r = s[0] / 2
    foot = math.sqrt(max(r * r - p[1] * p[1], 100.0))
    return p[0], p[2], foot * 1.3, foot * 1.3, max(p[1] + r, 5.0) * 1.2


def slope_of(ground):
    return hex_mix(ground, "#6e5c42", 0.45)


GENERATED = re.compile(r'"name": "(ExtraFir|Undergrowth|Pool|PoolReeds)\d+"')
SWAMP_GROUND = "#4a4a2c"


def near_roads(rng, obs, count, lo, hi, clear):
    """`count` points lo..hi metres beside the level's roads, each `clear` metres off everything."""
    roads = [o for o in obs if "/Roads/" in o.what and o.hz > 6]
    out, tries = [], 0
    while len(out) < count and tries < count * 60:
        tries += 1
        r = rng.choice(roads)
        side = rng.choice((-1, 1))
        u = side * (r.hx + rng.uniform(lo, hi))
        v = rng.uniform(-r.hz, r.hz)
        ax, az = yaw_matrix(r.yaw)
        x, z = r.x + u * ax[0] + v * az[0], r.z + u * ax[1] + v * az[1]
        if clearance(x, z, obs)[0] < clear or any(math.hypot(x - px, z - pz) < 4 for px, pz in out):
            continue
        out.append((x, z))
    return out


def item(indent, template, name, x, z, yaw, scale=None):
    tail = f', "scale": [{fmt(scale[0])}, {fmt(scale[1])}, {fmt(scale[2])}]' if scale else ""
    return (f'{indent}{{"template": "{template}", "name": "{name}", "position": [{fmt(x)}, 0, {fmt(z)}], '
            f'"rotation": [0, {fmt(yaw)}, 0]{tail}}},\n')


def theme_scenery(lines, start, end, level, obs):
    """The desert's dry scrub, the forest's dense dark conifers and undergrowth, the swamp's reeds, dead
    trees and pools: its
    existing trees and bushes swapped for themed ones, more added beside the roads. Returns new lines."""
    body = lines[start:end]
    # The children list: from the line after '"children": [' to the line before its ']', as objects.
    first = next(k for k, l in enumerate(body) if l.strip() == '"children": [') + 1
    last = max(k for k, l in enumerate(body) if l.strip() == "]")
    children, k = [], first
    while k < last:
        text, k = block(body, k)
        if not GENERATED.search(text):
            children.append(text.rstrip().rstrip(",") + ",\n")
    if level == "AttackLevel2":
        children = [re.sub(r'"template": "Bush",(\s*)"name": "Bush', r'"template": "DryScrub",\1"name": "Scrub', c)
                    for c in children]
    if level == "AttackLevel3":
        # Trees whose parts are overridden keep their own template.
        children = [c if "overrides" in c else
                    re.sub(r'"template": "TreeLeafy",(\s*)"name": "TreeLeafy', r'"template": "TreeFir",\1"name": "TreeFir', c)
                    for c in children]
    if level == "AttackLevel7":
        def swamp(c):
            c = re.sub(r'"template": "Bush",(\s*)"name": "Bush', r'"template": "ReedClump",\1"name": "Reeds', c)
            m = re.search(r'"template": "TreeLeafy",(\s*)"name": "TreeLeafy(\d+)"', c)
            if m and int(m.group(2)) % 2 == 0:
                # Every other leafy tree dies: one line, without the leafy tree's crown overrides.
                node = json.loads(c.strip().rstrip(","))
                p, k = node["position"], node.get("scale", [1, 1, 1])
                lead = re.match(r"^(\s*)", c).group(1)
                c = item(lead, "DeadTree", f"DeadTree{m.group(2)}", p[0], p[2], node.get("rotation", [0, 0, 0])[1], k)
                c = c.replace(f"[{fmt(p[0])}, 0, ", f"[{fmt(p[0])}, {fmt(p[1])}, ")
            return c
        children = [swamp(c) for c in children]
    indent = re.match(r"^(\s*)", children[0]).group(1)
    rng = random.Random("themes/" + level)
    added = []
    if level == "AttackLevel3":
        for n, (x, z) in enumerate(near_roads(rng, obs, 90, 6, 60, 5), 1):
            k = rng.uniform(0.85, 1.35)
            added.append(item(indent, "TreeFir", f"ExtraFir{n}", x, z, rng.uniform(0, 360), (k, k, k)))
        for n, (x, z) in enumerate(near_roads(rng, obs, 70, 5, 40, 4), 1):
            added.append(item(indent, "Undergrowth", f"Undergrowth{n}", x, z, rng.uniform(0, 360)))
    if level == "AttackLevel7":
        pools = near_roads(rng, obs, 14, 14, 55, 10)
        for n, (x, z) in enumerate(pools, 1):
            w, d = rng.uniform(5, 9), rng.uniform(4, 7)
            added.append(item(indent, "SwampPool", f"Pool{n}", x, z, rng.uniform(0, 180), (w, 1, d)))
        n = 0
        for x, z in pools:
            for _ in range(3):
                a, r = rng.uniform(0, 2 * math.pi), rng.uniform(4.5, 6.5)
                n += 1
                added.append(item(indent, "ReedClump", f"PoolReeds{n}", x + math.cos(a) * r, z + math.sin(a) * r,
                                  rng.uniform(0, 360)))
    children += added
    children[-1] = children[-1].rstrip().rstrip(",") + "\n"
    text = "".join(children)
    return lines[:start] + body[:first] + text.splitlines(keepends=True) + body[last:] + lines[end:]


def main():
    sources_file = ROOT / "scripts" / "content" / "terrain_sources.json"
    sources = json.loads(sources_file.read_text()) if sources_file.exists() else {}
    triangles = {}

    path = TEMPLATES / "attack_levels.json"
    lines = path.read_text().splitlines(keepends=True)
    data = json.loads("".join(lines))
    for name in [n for n in template_ranges(lines) if n.startswith("AttackLevel")]:
        a, b = template_ranges(lines)[name]
        level = data["templates"][name]
        obs = []
        obstacles(level, Frame(), obs, name, dict(shared_templates(), **data["templates"]))
        terrain = subtree(lines, a, b, "Terrain")
        if name == "AttackLevel7":
            for k in range(*terrain):
                if '"name": "Ground' in lines[k]:
                    lines[k] = re.sub(r'"color": "#[0-9a-f]{6}"', f'"color": "{SWAMP_GROUND}"', lines[k])
        ground = re.search(r'"color": "(#[0-9a-f]{6})"', "".join(lines[terrain[0]:terrain[1]])).group(1)
        key = f"attack/{name}"
        new, hills = rewrite_hills(lines, terrain[0], terrain[1], key, obs, (ground, slope_of(ground)), 640,
                                   sources, attack_shape)
        lines[terrain[0]:terrain[1]] = new
        a, b = template_ranges(lines)[name]
        scenery = subtree(lines, a, b, "Scenery")
        if scenery and name in ("AttackLevel2", "AttackLevel3", "AttackLevel7"):
            lines = theme_scenery(lines, scenery[0], scenery[1], name, obs)
            a, b = template_ranges(lines)[name]
            scenery = subtree(lines, a, b, "Scenery")
        if scenery:
            settle(lines, scenery[0], scenery[1], key, hills, sources)
        triangles[name] = hills
    path.write_text("".join(lines))

    path = TEMPLATES / "cargo_levels.json"
    lines = path.read_text().splitlines(keepends=True)
    data = json.loads("".join(lines))
    a, b = template_ranges(lines)["CargoYard"]
    yard = data["templates"]["CargoYard"]
    yard = dict(yard, children=[c for c in yard["children"] if not c.get("name", "").startswith(("Tree", "Hill"))])
    obs = []
    obstacles(yard, Frame(), obs, "CargoYard", dict(shared_templates(), **data["templates"]))
    obs.append(Box(0, 0, 0, 75, 75, "CargoYard (the yard)"))
    new, hills = rewrite_hills(lines, a, b, "cargo/CargoYard", obs, ("#6b6a52", "#5d5a44"), 245, sources, cargo_shape)
    lines[a:b] = new
    a, b = template_ranges(lines)["CargoYard"]
    settle(lines, a, b, "cargo/CargoYard", hills, sources)
    triangles["CargoYard"] = hills
    path.write_text("".join(lines))

    path = TEMPLATES / "free_world.json"
    lines = path.read_text().splitlines(keepends=True)
    data = json.loads("".join(lines))
    a, b = template_ranges(lines)["FreeWorld"]
    obs = []
    obstacles(data["templates"]["FreeWorld"], Frame(), obs, "FreeWorld", dict(shared_templates(), **data["templates"]))
    h0, h1 = subtree(lines, a, b, "Hills")
    new, hills = rewrite_hills(lines, h0, h1, "free/FreeWorld", obs, ("#5e7a3e", slope_of("#5e7a3e")), 292,
                               sources, free_shape)
    lines[h0:h1] = new
    a, b = template_ranges(lines)["FreeWorld"]
    forest = subtree(lines, a, b, "Forest")
    settle(lines, forest[0], forest[1], "free/FreeWorld", hills, sources)
    triangles["FreeWorld"] = hills
    path.write_text("".join(lines))

    sources_file.write_text(json.dumps(sources, indent=1, sort_keys=True) + "\n")
    for name, hills in triangles.items():
        n = CELLS + 1
        count = 0
        for h in hills:
            for j in range(CELLS):
                for i in range(CELLS):
                    q = [h.hs[j * n + i], h.hs[j * n + i + 1], h.hs[(j + 1) * n + i], h.hs[(j + 1) * n + i + 1]]
                    count += (q[0] or q[1] or q[2]) != 0
                    count += (q[1] or q[3] or q[2]) != 0
        print(f"{name}: {len(hills)} hills, {count} triangles")


if __name__ == "__main__":
    main()
