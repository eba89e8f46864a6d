#!/usr/bin/python3
"""Writes the swimming tracks, groups, line-ups and swatches under Resources/path/.

Deterministic: every random draw comes from one seeded generator, so a second run writes the
same bytes. Coordinates are authoring units of the 1100 x 660 field (y up); points are 25 ms
apart, so a track's spacing sets its fish's speed. The heading at each point is the swimming
direction in degrees clockwise from +x: fish art faces left, and the game turns a sprite to
heading + 180, which points the head along the motion.

Usage: trackgen.py [RESOURCES_DIR]   (default: Resources/ next to tools/)
"""
import math
import os
import random
import sys

W, H = 1100.0, 660.0
DT = 0.025
SEED = 20261222

SMALL_KINDS = list(range(1, 13))
BIG_KINDS = list(range(13, 21))
HUGE_KINDS = [21, 22, 23, 24]
BOSS_KINDS = list(range(25, 31))
CORE_SMALL = (3, 8)      # small kinds present in every scene: line-ups draw from these
CORE_BIG = (14, 15)      # big kinds present in every scene

# Small kinds of each scene (must match the toll%d_fish.conf tables).
SCENE_SMALL = {
    1: list(range(1, 10)), 2: list(range(1, 11)), 3: list(range(2, 12)), 4: list(range(3, 13)),
    5: [1] + list(range(3, 9)) + [10, 11, 12], 6: list(range(2, 10)) + [11, 12],
    7: list(range(3, 13)), 8: list(range(3, 10)) + [12], 9: list(range(3, 11)),
    10: list(range(3, 9)) + [11, 12],
}


def heading_of(dx, dy):
    return math.degrees(math.atan2(-dy, dx)) % 360.0


def bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return (u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
            u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1])


def sample(ctrl, speed):
    """Points along a chain of cubic segments at equal arc length (speed x 25 ms apart)."""
    dense = []
    for seg in ctrl:
        for i in range(400):
            dense.append(bezier(*seg, i / 400.0))
    dense.append(ctrl[-1][3])
    step = speed * DT
    pts = [dense[0]]
    carry = 0.0
    for a, b in zip(dense, dense[1:]):
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        if seg == 0:
            continue
        pos = step - carry
        while pos <= seg:
            f = pos / seg
            pts.append((a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f))
            pos += step
        carry = seg - (pos - step)
    out = []
    for i, p in enumerate(pts):
        # The game turns a fish to the heading of the point a segment starts from, so the
        # heading looks ahead along that segment.
        q = pts[i + 1] if i + 1 < len(pts) else p
        r = p if i + 1 < len(pts) else pts[i - 1]
        out.append((p[0], p[1], heading_of(q[0] - r[0], q[1] - r[1])))
    return out


def edge_point(rng, edge, margin):
    if edge == 0:   # left
        return (-margin, rng.uniform(90, H - 90))
    if edge == 1:   # right
        return (W + margin, rng.uniform(90, H - 90))
    if edge == 2:   # bottom
        return (rng.uniform(150, W - 150), -margin)
    return (rng.uniform(150, W - 150), H + margin)   # top


def inner(rng):
    return (rng.uniform(170, W - 170), rng.uniform(120, H - 120))


def max_turn(pts):
    worst = 0.0
    for a, b in zip(pts, pts[1:]):
        d = abs(a[2] - b[2]) % 360.0
        worst = max(worst, min(d, 360.0 - d))
    return worst


def random_track(rng, entry, margin, speed):
    # Side edges are the long way across the wide field; top and bottom entries leave by a side.
    while True:
        if entry in (0, 1):
            exit_edge = rng.choice([1 - entry, 1 - entry, 2, 3])
        else:
            exit_edge = rng.choice([0, 1])
        if entry in (0, 1) and exit_edge in (0, 1):
            # Side to side along a lane, so the top and the bottom of the sea get fish too.
            lane = rng.uniform(70, H - 70)

            def near(y, spread):
                return min(H - 50, max(50, y + rng.uniform(-spread, spread)))
            a = (-margin if entry == 0 else W + margin, near(lane, 120))
            b = (W + margin if entry == 0 else -margin, near(lane, 120))
            c1 = (rng.uniform(250, 500) if entry == 0 else rng.uniform(600, 850), near(lane, 160))
            c2 = (rng.uniform(600, 850) if entry == 0 else rng.uniform(250, 500), near(lane, 160))
        else:
            a = edge_point(rng, entry, margin)
            b = edge_point(rng, exit_edge, margin)
            c1, c2 = inner(rng), inner(rng)
        pts = sample([(a, c1, c2, b)], speed)
        # A fish turns at most 3 degrees a point (120 a second): no spins on a tight kink; and
        # it spends at least half its track on screen.
        on_screen = sum(1 for x, y, _ in pts if 0 <= x <= W and 0 <= y <= H)
        if max_turn(pts) <= 3.0 and on_screen >= 0.5 * len(pts):
            return pts


def straight(a, b, speed):
    m1 = (a[0] + (b[0] - a[0]) / 3, a[1] + (b[1] - a[1]) / 3)
    m2 = (a[0] + 2 * (b[0] - a[0]) / 3, a[1] + 2 * (b[1] - a[1]) / 3)
    return sample([(a, m1, m2, b)], speed)


def fmt(v):
    s = "%.1f" % v
    return "0.0" if s == "-0.0" else s


def fmt_angle(a):
    # Round first, then wrap: 359.96 must be written 0.0, not 360.0.
    return fmt(round(a, 1) % 360.0)


def write_track(root, rel, kinds, pts):
    with open(os.path.join(root, rel), "w") as f:
        f.write(",".join(str(k) for k in kinds) + "\n")
        for x, y, a in pts:
            f.write("(%s,%s,%s,0)\n" % (fmt(x), fmt(y), fmt_angle(a)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "Resources")
    root = os.path.join(res, "path")
    for d in ("small", "big", "formation", "script", "lineup", "swatch"):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    rng = random.Random(SEED)
    lists = {"tracksmall.dat": [], "trackbig.dat": [], "tracktask.dat": []}

    # List 0: small fish, every edge, 65..125 units a second.
    for i in range(36):
        tid = 1 + i
        entry = [0, 1, 0, 1, 2, 3][i % 6]
        # Quick darting tracks suit the tiniest kinds; slower ones take every small kind.
        quick = i % 3 == 0
        pts = random_track(rng, entry, 110, rng.uniform(100, 125) if quick else rng.uniform(65, 100))
        kinds = SMALL_KINDS[:8] if quick else SMALL_KINDS
        write_track(root, "small/%d.txt" % tid, kinds, pts)
        lists["tracksmall.dat"].append("small/%d.txt" % tid)

    # List 1: big fish 45..70, huge fish and bosses 30..45 with a wide margin for their size.
    for i in range(24):
        tid = 101 + i
        entry = [0, 1, 0, 1, 2, 3][i % 6]
        if i < 14:
            pts = random_track(rng, entry, 200, rng.uniform(45, 70))
            kinds = BIG_KINDS
        else:
            pts = random_track(rng, entry, 230, rng.uniform(30, 45))
            kinds = HUGE_KINDS + BOSS_KINDS
        write_track(root, "big/%d.txt" % tid, kinds, pts)
        lists["trackbig.dat"].append("big/%d.txt" % tid)

    # List 2: formation tracks, gentle and straight enough for schools to keep their shape.
    formation = {}
    fid = 301

    def add_formation(a, b, speed, kinds, curve=0.0):
        nonlocal fid
        mid1 = (a[0] + (b[0] - a[0]) / 3, a[1] + (b[1] - a[1]) / 3 + curve)
        mid2 = (a[0] + 2 * (b[0] - a[0]) / 3, a[1] + 2 * (b[1] - a[1]) / 3 - curve)
        pts = sample([(a, mid1, mid2, b)], speed)
        rel = "formation/%d.txt" % fid
        write_track(root, rel, kinds, pts)
        lists["tracktask.dat"].append(rel)
        formation[fid] = pts
        fid += 1
        return fid - 1

    # Rows across the whole field for the line-ups: left to right, then right to left.
    rows_lr = [add_formation((-150, y), (W + 150, y), 80, list(range(3, 9)) + [14, 15])
               for y in (90, 200, 330, 460, 570)]
    rows_rl = [add_formation((W + 150, y), (-150, y), 80, list(range(3, 9)) + [14, 15])
               for y in (90, 200, 330, 460, 570)]
    # Diagonals and waves for schools and circles.
    swim = []
    for a, b, c in [((-150, 120), (W + 150, 540), 60), ((W + 150, 120), (-150, 540), -60),
                    ((-150, 540), (W + 150, 120), 80), ((W + 150, 540), (-150, 120), -80),
                    ((-150, 330), (W + 150, 330), 120), ((W + 150, 330), (-150, 330), -120),
                    ((300, -150), (800, H + 150), 0), ((800, H + 150), (300, -150), 0)]:
        swim.append(add_formation(a, b, rng.uniform(75, 95), SMALL_KINDS, c))
    ring_tracks = [add_formation((-250, 330), (W + 250, 330), 70, list(range(3, 9)) + [14, 15], 40),
                   add_formation((W + 250, 330), (-250, 330), 70, list(range(3, 9)) + [14, 15], -40)]

    # Groups.
    groups = {}

    def line(kl, kh, track, n, gap):
        return [(kl, kh, j * gap, track, 0, 0) for j in range(n)]

    def school(kl, kh, track, n):
        nodes = []
        for j in range(n):
            nodes.append((kl, kh, rng.randint(0, 40), track, rng.randint(-60, 60), rng.randint(-50, 50)))
        return nodes

    def ring(kl, kh, track, n, radius):
        nodes = []
        for j in range(n):
            a = 2 * math.pi * j / n
            nodes.append((kl, kh, 0, track, int(round(radius * math.cos(a))), int(round(radius * math.sin(a)))))
        return nodes

    gid = 1
    # Line-up rows: ten small fish a row, 1.5 s apart; a middle row of big fish.
    lineup_rows = {}
    for t in rows_lr + rows_rl:
        groups[gid] = line(3, 8, t, 10, 75)
        lineup_rows[t] = gid
        gid += 1
    big_rows = {}
    for t in (rows_lr[2], rows_rl[2]):
        groups[gid] = line(14, 15, t, 5, 150)
        big_rows[t] = gid
        gid += 1
    rings = []
    for t in ring_tracks:
        groups[gid] = ring(3, 6, t, 12, 140)
        rings.append(gid)
        gid += 1
        groups[gid] = ring(7, 8, t, 6, 50)
        rings.append(gid)
        gid += 1

    # Swatch groups per scene, drawn from that scene's own small kinds.
    swatch_groups = {}
    for s in range(1, 11):
        kinds = SCENE_SMALL[s]
        entries = []
        for j, t in enumerate(swim):
            lo = kinds[(j * 2) % len(kinds)]
            run = [k for k in kinds if k >= lo][:3]
            # Ranges must not cross a kind the scene lacks.
            kl, kh = run[0], run[0]
            for k in run[1:]:
                if k == kh + 1:
                    kh = k
            kind_style = j % 3
            if kind_style == 0:
                nodes = school(kl, kh, t, 8)
            elif kind_style == 1:
                nodes = line(kl, kh, t, 7, 30)
            else:
                nodes = ring(kl, kh, t, 8, 70)
            groups[gid] = nodes
            entries.append((gid, t))
            gid += 1
        swatch_groups[s] = entries

    lists_out = {}
    lists_out["script.dat"] = []
    for g, nodes in sorted(groups.items()):
        rel = "script/%d.txt" % g
        with open(os.path.join(root, rel), "w") as f:
            f.write("kindLow,kindHigh,startTick,trackId,offsetX,offsetY\n")
            for n in nodes:
                f.write("(%d,%d,%d,%d,%d,%d)\n" % n)
        lists_out["script.dat"].append(rel)

    # Line-ups: each file holds two formations split by a {next} line (keys n1 and n2).
    lineups = [
        # Rows from the left, staggered top to bottom, big fish in the middle row; then the
        # same from the right.
        ([(lineup_rows[t], k * 25) for k, t in enumerate(rows_lr) if k != 2] + [(big_rows[rows_lr[2]], 50)],
         [(lineup_rows[t], k * 25) for k, t in enumerate(rows_rl) if k != 2] + [(big_rows[rows_rl[2]], 50)]),
        # Both directions at once, interleaved rows.
        ([(lineup_rows[rows_lr[k]], 0) for k in (0, 2, 4)] + [(lineup_rows[rows_rl[k]], 40) for k in (1, 3)],
         [(lineup_rows[rows_rl[k]], 0) for k in (0, 2, 4)] + [(lineup_rows[rows_lr[k]], 40) for k in (1, 3)]),
        # Rings rolling across, followed by rows.
        ([(rings[0], 0), (rings[1], 0), (rings[0], 400), (rings[1], 400),
          (lineup_rows[rows_lr[0]], 150), (lineup_rows[rows_lr[4]], 150)],
         [(rings[2], 0), (rings[3], 0), (rings[2], 400), (rings[3], 400),
          (lineup_rows[rows_rl[0]], 150), (lineup_rows[rows_rl[4]], 150)]),
    ]
    lists_out["LineUp.dat"] = []
    for i, (first, second) in enumerate(lineups, 1):
        rel = "lineup/%d.txt" % i
        with open(os.path.join(root, rel), "w") as f:
            for g, d in first:
                f.write("(%d,%d)\n" % (g, d))
            f.write("{next}\n")
            for g, d in second:
                f.write("(%d,%d)\n" % (g, d))
        lists_out["LineUp.dat"].append(rel)

    lists_out["randSwatch.dat"] = []
    for s in range(1, 11):
        rel = "swatch/%d.txt" % s
        with open(os.path.join(root, rel), "w") as f:
            f.write("rate,reserved,groupId,trackFilter,unused,unused\n")
            for g, t in swatch_groups[s]:
                f.write("(100,0,%d,%d,0,0)\n" % (g, t))
        lists_out["randSwatch.dat"].append(rel)

    lists.update(lists_out)
    for name, entries in lists.items():
        with open(os.path.join(root, name), "w") as f:
            f.write("\n".join(entries) + "\n")

    # The path part of the table manifest.
    man = os.path.join(res, "manifest", "tables.txt")
    marker = "# --- path files (written by tools/trackgen/trackgen.py) ---\n"
    head = ""
    if os.path.exists(man):
        with open(man) as f:
            head = f.read().split(marker)[0]
    names = []
    for name in ("tracksmall.dat", "trackbig.dat", "tracktask.dat", "script.dat", "LineUp.dat", "randSwatch.dat"):
        names.append("path/" + name)
        names += ["path/" + e for e in lists[name]]
    with open(man, "w") as f:
        f.write(head + marker + "\n".join(names) + "\n")


if __name__ == "__main__":
    main()
