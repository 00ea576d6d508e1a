#!/usr/bin/env python3
"""Road pieces that finish the attack missions' and free drive's roads.

Writes, at the end of each level's `Roads` children (and free drive's), pieces it owns:
- `FilletN` for every `BendN`: boxes in the road's colour that fill the inner corner of the
  bend up to an arc tangent to both inner edges, so the inside of the bend is a curve too;
- `RoadBack` and `Turnaround` behind the start: the road goes on 24 m past its first end to a
  turning circle closed by a barrier and a dead-end sign;
- `RoadOn` and `Checkpoint` past the launch point: the road goes on 20 m towards the enemy
  position and ends at its checkpoint (a closed boom, a guard booth, concrete blocks, a
  no-entry sign);
- free drive: an open `Tunnel…` portal where a road runs into a mountain (the traffic turns
  inside it, out of sight), and where a road ends in the open an `End…` barrier and sign past the
  traffic's turning circle or past a turning circle of its own.

Everything it adds stands where the truck can reach it, so the road surfaces carry colliders with
their top at the road's own height (0.02 m) and the barriers, booths and blocks are solid.
Run from the repository's root: `scripts/content/road_ends.py` (again after the roads change;
it replaces what it wrote before and leaves every other line as it is). `--check` only prints
what each new piece comes near.
"""

import json
import math
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ATTACK = ROOT / "content/templates/attack_levels.json"
FREE = ROOT / "content/templates/free_world.json"
TRAFFIC = ROOT / "content/templates/traffic.json"

BACK_LENGTH = 24.0  # road behind the start's first end
ON_LENGTH = 20.0  # road past the launch point's end, up to the checkpoint
OVERLAP = 0.01  # how far an extension reaches back into the piece it continues

GENERATED = re.compile(r'"name": "(Fillet\d+|RoadBack|Turnaround|RoadOn|Checkpoint|Tunnel\w+|End\w+)"')


def ours(obj):
    """Whether this script wrote the object (so a second run reads the level as it was)."""
    return bool(GENERATED.search('"name": "' + obj.get("name", "") + '"'))


def num(v):
    v = round(v, 3)
    if v == 0:
        v = 0.0
    s = f"{v:.3f}".rstrip("0").rstrip(".")
    return s if s != "-0" else "0"


def vec(*vs):
    return "[" + ", ".join(num(v) for v in vs) + "]"


def heading(dx, dz):
    return math.degrees(math.atan2(dx, dz))


# ---------------------------------------------------------------- geometry of the level data


class Piece:
    def __init__(self, data):
        self.data = data
        p = data["position"]
        a = math.radians(data.get("rotation", [0, 0, 0])[1])
        s = data.get("scale", [8, 0.2, 10])
        self.centre = (p[0], p[2])
        self.dir = (math.sin(a), math.cos(a))
        self.width = s[0]
        self.length = s[2]
        h = self.length / 2
        self.ends = [
            (p[0] - self.dir[0] * h, p[2] - self.dir[1] * h),
            (p[0] + self.dir[0] * h, p[2] + self.dir[1] * h),
        ]
        self.colour = data["components"][0]["color"]
        self.striped = data.get("overrides", {}).get("Stripe", {}).get("active", True)

    def outward(self, end):
        """Unit vector from the piece's middle through that end."""
        ex, ez = self.ends[end]
        d = math.hypot(ex - self.centre[0], ez - self.centre[1])
        return ((ex - self.centre[0]) / d, (ez - self.centre[1]) / d)


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def add(a, b, k=1.0):
    return (a[0] + b[0] * k, a[1] + b[1] * k)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def unit(a):
    d = math.hypot(*a)
    return (a[0] / d, a[1] / d)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def fillet(corner, pa, pb, width, tangent):
    """Boxes filling a bend's inner corner up to an arc tangent to both inner edges.

    `pa` and `pb` are the unit directions from the bend's centre along its two pieces; the arc
    touches each inner edge `tangent` metres from where the edges meet. Each box stands on one
    chord of the arc and reaches past the inner corner into the road, as wide as its slice of
    the arc is at that depth, so the boxes cover the corner without a gap and leave the road
    only through the arc's chords."""
    bis = unit(add(pa, pb))
    half = math.acos(max(-1.0, min(1.0, dot(pa, pb)))) / 2  # half the angle between the pieces
    inner = add(corner, bis, (width / 2) / math.sin(half))
    radius = tangent * math.tan(half)
    centre = add(inner, bis, radius / math.sin(half))
    ta = add(inner, pa, tangent)
    tb = add(inner, pb, tangent)
    a0 = math.atan2(ta[1] - centre[1], ta[0] - centre[0])
    a1 = math.atan2(tb[1] - centre[1], tb[0] - centre[0])
    sweep = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
    count = max(2, math.ceil(abs(math.degrees(sweep)) / 10))
    step = sweep / count
    reach = dist(centre, inner) + 0.25  # past the inner corner, into the road
    boxes = []
    for i in range(count):
        mid_angle = a0 + step * (i + 0.5)
        axis = (math.cos(mid_angle), math.sin(mid_angle))  # from the arc's centre outwards
        near = radius * math.cos(step / 2)  # the chord's distance from the arc's centre
        depth = reach - near
        across = 2 * reach * math.tan(abs(step) / 2)
        mid = add(centre, axis, near + depth / 2)
        boxes.append({"centre": mid, "axis": axis, "depth": depth, "across": across})
    arc = [add(centre, (math.cos(a0 + step * i), math.sin(a0 + step * i)), radius) for i in range(count + 1)]
    return {"inner": inner, "centre": centre, "radius": radius, "boxes": boxes, "outline": [inner] + arc}


def box_corners(b):
    ax = b["axis"]
    side = (-ax[1], ax[0])
    out = []
    for s in (-1, 1):
        for t in (-1, 1):
            out.append(add(add(b["centre"], ax, s * b["depth"] / 2), side, t * b["across"] / 2))
    return out


def in_piece(pt, piece, grow=0.0):
    rel = sub(pt, piece.centre)
    along = dot(rel, piece.dir)
    across = dot(rel, (piece.dir[1], -piece.dir[0]))
    return abs(along) <= piece.length / 2 + grow and abs(across) <= piece.width / 2 + grow


def in_polygon(pt, poly):
    inside = False
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        if (a[1] > pt[1]) != (b[1] > pt[1]):
            x = a[0] + (pt[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
            if pt[0] < x:
                inside = not inside
    return inside


def covered(pt, boxes):
    for b in boxes:
        rel = sub(pt, b["centre"])
        ax = b["axis"]
        if abs(dot(rel, ax)) <= b["depth"] / 2 + 1e-6 and abs(dot(rel, (-ax[1], ax[0]))) <= b["across"] / 2 + 1e-6:
            return True
    return False


def check_fillet(f, pieces, corner, width):
    """Every box corner on the road or in the filled corner; the filled corner all covered."""
    poly = f["outline"]
    for b in f["boxes"]:
        for c in box_corners(b):
            on_road = any(in_piece(c, p, 0.01) for p in pieces) or dist(c, corner) <= width / 2
            if not on_road and not in_polygon(c, poly):
                raise SystemExit(f"fillet box corner {c} leaves the road at bend {corner}")
    xs = [p[0] for p in poly]
    zs = [p[1] for p in poly]
    steps = 40
    for i in range(steps + 1):
        for j in range(steps + 1):
            pt = (min(xs) + (max(xs) - min(xs)) * i / steps, min(zs) + (max(zs) - min(zs)) * j / steps)
            if in_polygon(pt, poly) and not covered(pt, f["boxes"]):
                on_road = any(in_piece(pt, p, -0.01) for p in pieces)
                if not on_road:
                    raise SystemExit(f"fillet at bend {corner} leaves {pt} uncovered")


# ---------------------------------------------------------------- what the new pieces come near


SIZES = {  # footprint radius of the props near roads
    "TreePine": 1.6, "TreeSnow": 1.6, "TreeLeafy": 1.8, "Cactus": 0.8, "Bush": 1.0, "Rock": 1.2,
    "Boulder": 2.6, "House": 4.3, "Fence": 3.0, "Barricade": 2.0, "EnemyJeep": 2.3, "EnemyTank": 3.5,
    "RoadMine": 1.5, "Coin": 1.1, "TankTrap": 1.2, "Bunker": 3.5, "Watchtower": 1.8, "SandbagWall": 2.1,
    "Barrel": 0.4, "Crate": 0.9, "LaunchPoint": 5.0, "RoadArrow": 1.0,
}


def obstacles(level):
    out = []
    for group in level["children"]:
        if group.get("name") in ("Scenery", "Enemies", "Hazards", "EnemyBase", "Launch"):
            for c in group.get("children", []):
                if "position" not in c:
                    continue  # a patrol: its own route across the road
                r = SIZES.get(c.get("template"), 1.5)
                s = c.get("scale", [1, 1, 1])
                r *= max(s[0], s[2])
                out.append((group["name"] + "/" + c["name"], (c["position"][0], c["position"][2]), r))
        if group.get("name") == "Terrain":
            for c in group.get("children", []):
                if c.get("template") == "Hill":
                    out.append(("Terrain/" + c["name"], (c["position"][0], c["position"][2]), 0.75 * c["scale"][0]))
        if group.get("name") == "Water":
            for c in group["children"]:
                if c["name"].startswith("River"):
                    continue
                s = c["scale"]
                out.append(("Water/" + c["name"], (c["position"][0], c["position"][2]), (s[0] * 1.16 / 2, s[2] * 1.22 / 2)))
    return out


def near(points, obstacles_, margin=0.5):
    hits = []
    for name, pos, r in obstacles_:
        for pt in points:
            if isinstance(r, tuple):
                if abs(pt[0] - pos[0]) <= r[0] + margin and abs(pt[1] - pos[1]) <= r[1] + margin:
                    hits.append(name)
                    break
            elif dist(pt, pos) <= r + margin:
                hits.append(name)
                break
    return hits


def sample_box(centre, axis, depth, across, n=5):
    side = (-axis[1], axis[0])
    return [add(add(centre, axis, depth * (i / (n - 1) - 0.5)), side, across * (j / (n - 1) - 0.5))
            for i in range(n) for j in range(n)]


# ---------------------------------------------------------------- attack missions


def colour_override(colour):
    return '"components": [{"type": "MeshRenderer", "color": "' + colour + '"}]'


def attack_level_lines(level, report):
    roads = [r for r in next(c for c in level["children"] if c.get("name") == "Roads")["children"] if not ours(r)]
    start = next(c for c in level["children"] if c.get("name") == "Start")["position"]
    launch = next(c for c in next(g for g in level["children"] if g.get("name") == "Launch")["children"]
                  if c["name"] == "LaunchPoint")["position"]
    pieces = [Piece(r) for r in roads if r.get("template") == "Road"]
    bends = [r for r in roads if r.get("template") == "RoadJoint"]
    bridges = [r for r in roads if r.get("template") == "Bridge"]
    obs = obstacles(level)
    lines = []

    for bend in bends:
        corner = (bend["position"][0], bend["position"][2])
        joined = [(p, e) for p in pieces for e in (0, 1) if dist(p.ends[e], corner) < 0.05]
        assert len(joined) == 2, bend["name"]
        (pa, ea), (pb, eb) = joined
        width = pa.width
        colour = bend["components"][0]["color"]
        # Away from the bend's centre along each piece.
        da = (-pa.outward(ea)[0], -pa.outward(ea)[1])
        db = (-pb.outward(eb)[0], -pb.outward(eb)[1])
        tangent = width
        while True:
            f = fillet(corner, da, db, width, tangent)
            pts = [pt for b in f["boxes"] for pt in sample_box(b["centre"], b["axis"], b["depth"], b["across"])]
            hits = [h for h in near(pts, obs, 0.3) if not h.startswith("Launch/")]
            if not hits or tangent <= width * 0.4:
                break
            tangent *= 0.8
        check_fillet(f, [pa, pb], corner, width)
        report.append(f"  {bend['name']}: {len(f['boxes'])} boxes, arc radius {f['radius']:.1f} m"
                      + (f", near {hits}" if hits else ""))
        children = []
        for i, b in enumerate(f["boxes"], 1):
            rel = sub(b["centre"], corner)
            children.append(
                f'               {{"template": "RoadFillet", "name": "Inner{i}", "position": {vec(rel[0], 0, rel[1])}, '
                f'"rotation": {vec(0, heading(*b["axis"]), 0)}, "scale": {vec(b["across"], 0.2, b["depth"])},\n'
                f'                {colour_override(colour)}}}')
        n = bend["name"][len("Bend"):]
        lines.append(f'            {{"name": "Fillet{n}", "position": {vec(corner[0], -0.08, corner[1])},\n'
                     f'             "children": [\n' + ",\n".join(children) + "\n             ]}")

    def joined_end(p, e):
        pt = p.ends[e]
        if any(dist(pt, (b["position"][0], b["position"][2])) < 0.05 for b in bends):
            return True
        if any(q is not p and min(dist(pt, q.ends[0]), dist(pt, q.ends[1])) < 0.05 for q in pieces):
            return True
        for b in bridges:
            bx, bz = b["position"][0], b["position"][2]
            if abs(pt[0] - bx) < 0.01 and abs(pt[1] - bz) <= 13:
                return True
        return False

    open_ends = [(p, e) for p in pieces for e in (0, 1) if not joined_end(p, e)]
    assert len(open_ends) == 2, [p.data["name"] for p, _ in open_ends]
    s2 = (start[0], start[2])
    l2 = (launch[0], launch[2])
    first = min(open_ends, key=lambda pe: dist(pe[0].ends[pe[1]], s2))
    last = min(open_ends, key=lambda pe: dist(pe[0].ends[pe[1]], l2))
    assert first is not last

    def extension(name, pe, length):
        p, e = pe
        out = p.outward(e)
        end = p.ends[e]
        # A centimetre into the piece it continues, so no rounding leaves a seam between them.
        mid = add(end, out, length / 2 - OVERLAP / 2)
        rot = p.data.get("rotation", [0, 0, 0])[1]
        stripe = "" if p.striped else ', "overrides": {"Stripe": {"active": false}}'
        line = (f'            {{"template": "Road", "name": "{name}", "position": {vec(mid[0], -0.08, mid[1])}, '
                f'"rotation": {vec(0, rot, 0)}, "scale": {vec(p.width, 0.2, length + OVERLAP)},\n'
                f'             {colour_override(p.colour)}{stripe}}}')
        far = add(end, out, length)
        hits = near(sample_box(mid, out, length, p.width, 7), obs, 0.3)
        return line, far, out, hits

    back, back_end, back_dir, hits = extension("RoadBack", first, BACK_LENGTH)
    pad = add(back_end, back_dir, 6.5)
    hits += near([add(pad, (math.cos(a), math.sin(a)), r) for r in (0, 4, 7.5) for a in
                  [k * math.pi / 6 for k in range(12)]], obs, 0.5)
    report.append(f"  RoadBack/Turnaround at {num(pad[0])}, {num(pad[1])}" + (f", near {sorted(set(hits))}" if hits else ""))
    lines.append(back)
    lines.append(f'            {{"template": "Turnaround", "name": "Turnaround", "position": {vec(back_end[0], 0, back_end[1])}, '
                 f'"rotation": {vec(0, heading(*back_dir), 0)},\n'
                 f'             "overrides": {{"Pad": {{{colour_override(first[0].colour)}}}}}}}')

    on, on_end, on_dir, hits = extension("RoadOn", last, ON_LENGTH)
    hits += near([add(add(on_end, on_dir, dz), (on_dir[1], -on_dir[0]), dx) for dz in (-6, -4, 0)
                  for dx in (-5.5, -3, 0, 3, 5.5, 7.5, 9)], obs, 0.3)
    report.append(f"  RoadOn/Checkpoint at {num(on_end[0])}, {num(on_end[1])}" + (f", near {sorted(set(hits))}" if hits else ""))
    lines.append(on)
    w = last[0].width
    lines.append(f'            {{"template": "Checkpoint", "name": "Checkpoint", "position": {vec(on_end[0], 0, on_end[1])}, '
                 f'"rotation": {vec(0, heading(*on_dir), 0)},\n'
                 f'             "overrides": {{"StopLine": {{"scale": {vec(w - 0.8, 0.02, 0.45)}}}}}}}')
    return lines


# ---------------------------------------------------------------- free drive


def free_lines(world, circles, report):
    roads = [r for r in next(c for c in world["children"] if c.get("name") == "Roads")["children"] if not ours(r)]
    edge = next(c for c in world["children"] if c.get("name") == "Edge")["children"]
    mountains = [m for m in edge if m["name"].startswith("Mountain")]
    bridge = next(c for c in world["children"] if c.get("name") == "Bridge")
    deck = next(c for c in bridge["children"] if c["name"] == "Deck")
    # Each road and the bridge as a rectangle: centre, direction, length, width.
    strips = []
    for r in roads:
        asphalt = next(c for c in r["children"] if c["name"] == "Asphalt")
        a = math.radians(r["rotation"][1])
        strips.append(((r["position"][0], r["position"][2]), (math.sin(a), math.cos(a)), asphalt["scale"][2],
                       asphalt["scale"][0]))
    deck_centre = (bridge["position"][0] + deck["position"][0], bridge["position"][2] + deck["position"][2])
    strips.append((deck_centre, (1.0, 0.0), deck["scale"][0], deck["scale"][2]))

    def on_strip(pt, strip, grow):
        c, d, length, width = strip
        rel = sub(pt, c)
        return abs(dot(rel, d)) <= length / 2 + grow and abs(dot(rel, (d[1], -d[0]))) <= width / 2 + grow

    lines = []
    for r, strip in zip(roads, strips):
        centre, d, length, _ = strip
        for sgn in (1, -1):
            out = (d[0] * sgn, d[1] * sgn)
            end = add(centre, out, length / 2)
            if any(on_strip(end, other, 1) for other in strips if other is not strip):
                continue  # meets another road or the bridge
            # Where the road's middle first meets a mountain's foot, coming from the map's middle.
            entry = None
            for m in mountains:
                mc = (m["position"][0], m["position"][2])
                rad = m["scale"][0] / 2
                rel = sub(mc, centre)
                t = dot(rel, out)
                off2 = dot(rel, rel) - t * t
                if off2 < rad * rad:
                    t0 = t - math.sqrt(rad * rad - off2)
                    if 0 < t0 < length / 2 and (entry is None or t0 < entry[0]):
                        entry = (t0, m)
            name = r["name"]
            if entry:
                t0, m = entry
                # The portal stands clear of the mountain's slope across its whole opening, and a
                # concrete tube runs from it into the slope (the foot crosses the road at a slant).
                mc = (m["position"][0], m["position"][2])
                foot = add(centre, out, t0)
                slant = math.acos(abs(dot(unit(sub(mc, foot)), out)))
                back = 5.5 * math.tan(slant) + 0.5
                pos = add(centre, out, t0 - back)
                tube = back + 8.3 * math.tan(slant) + 3
                report.append(f"  {name}: tunnel at {num(pos[0])}, {num(pos[1])} into {m['name']} (slant {math.degrees(slant):.0f} deg)")
                lines.append(f'            {{"template": "TunnelPortal", "name": "Tunnel{name}", "position": {vec(pos[0], 0, pos[1])}, '
                             f'"rotation": {vec(0, heading(*out), 0)},\n'
                             f'             "overrides": {{"Tube": {{"position": {vec(0, 4.2, 0.6 + tube / 2)}, "scale": {vec(16.6, 8.4, tube)}}}}}}}')
            else:
                circle = next((c for c in circles if dist(c, end) < 12), None)
                if circle:
                    # Traffic turns on its own circle here: the barrier and sign go round its far side.
                    pos = add(circle, out, -6.5)
                    report.append(f"  {name}: barrier past the traffic's turning circle at {num(circle[0])}, {num(circle[1])}")
                    lines.append(f'            {{"template": "RoadEnd", "name": "End{name}", "position": {vec(pos[0], 0, pos[1])}, '
                                 f'"rotation": {vec(0, heading(*out), 0)}}}')
                else:
                    report.append(f"  {name}: turning circle at {num(end[0])}, {num(end[1])}")
                    lines.append(f'            {{"template": "RoadEndFree", "name": "End{name}", "position": {vec(end[0], 0, end[1])}, '
                                 f'"rotation": {vec(0, heading(*out), 0)}}}')
    return lines


# ---------------------------------------------------------------- writing


def roads_block(lines, start):
    """Indices of the Roads children's first line and of its closing bracket, from `start`."""
    i = next(k for k in range(start, len(lines)) if lines[k].strip() == '"name": "Roads",')
    assert lines[i + 1].strip() == '"children": ['
    depth = 0
    for k in range(i + 1, len(lines)):
        depth += lines[k].count("[") - lines[k].count("]")
        if depth == 0:
            return i + 2, k
    raise SystemExit("unbalanced Roads block")


def replace_generated(lines, first, close, new):
    """Drops what an earlier run wrote at the end of the block and writes `new` instead."""
    cut = close
    for k in range(first, close):
        if lines[k].startswith(" " * 12 + "{") and not lines[k].startswith(" " * 13) and GENERATED.search(lines[k]):
            cut = k
            break
    kept = lines[first:cut]
    kept[-1] = kept[-1].rstrip("\n").rstrip(",") + ",\n"
    body = ",\n".join(new) + "\n"
    return lines[:first] + kept + [body] + lines[close:]


def main():
    check = "--check" in sys.argv
    text = ATTACK.read_text()
    data = json.loads(text)
    lines = text.splitlines(keepends=True)
    for k in range(1, 16):
        report = []
        new = attack_level_lines(data["templates"][f"AttackLevel{k}"], report)
        print(f"AttackLevel{k}")
        print("\n".join(report))
        header = next(i for i, l in enumerate(lines) if l.strip() == f'"AttackLevel{k}": {{')
        first, close = roads_block(lines, header)
        lines = replace_generated(lines, first, close, new)
    if not check:
        ATTACK.write_text("".join(lines))
    json.loads(ATTACK.read_text())

    text = FREE.read_text()
    data = json.loads(text)
    lines = text.splitlines(keepends=True)
    report = []
    traffic = json.loads(TRAFFIC.read_text())["templates"]["FreeTraffic"]["children"]
    circles = [(c["position"][0], c["position"][2]) for c in traffic if c.get("template") == "TurningCircle"]
    new = free_lines(data["templates"]["FreeWorld"], circles, report)
    print("FreeWorld")
    print("\n".join(report))
    header = next(i for i, l in enumerate(lines) if l.strip() == '"FreeWorld": {')
    first, close = roads_block(lines, header)
    lines = replace_generated(lines, first, close, new)
    if not check:
        FREE.write_text("".join(lines))
        json.loads(FREE.read_text())


if __name__ == "__main__":
    main()
