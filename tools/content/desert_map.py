"""The desert map of the desert chapter: the nine route tiles, their road ports, the roads the
convoys drive and the tunnel mouths they come out of, and the pictures of the tiles.

A tile is 724 x 2172 source pixels. Each tile carries one road from its entry port on the bottom
edge to its exit port on the top edge; a port is a letter for a place across the tile (L, C, R), so
the road of a tile meets the road of the tile above it when the exit letter of one is the entry
letter of the other. The roads drawn on the tiles and the `paths` of the data file are the same
polylines, so a convoy drives on the road the player sees.

`map_keys()` gives the map's keys of data/desert_ground.json (`ports`, `portals`, `paths`);
`write_art(folder)` draws the tiles and the tunnel mouth as PNG files. Every number is fixed, so
the same code gives the same bytes.
"""

import math
import struct
import zlib
from collections import OrderedDict

WIDTH, HEIGHT = 724, 2172
# Where each port letter sits across a tile.
PORT_X = {"L": 181, "C": 362, "R": 543}

# The nine tiles in the order of the free route, with their (entry, exit) port letters. The free
# route chains end to end; the connectors D06_X (L to R), D06_T (R to L), D09_EXIT (L to C) and
# D09_JOIN (C to L) turn a road toward any entry letter within three tiles.
TILES = OrderedDict([
    ("D05_S_A", ("L", "C")),
    ("D05_S_B", ("C", "L")),
    ("D06_X", ("L", "R")),
    ("D08_BRIDGE", ("R", "R")),
    ("D06_T", ("R", "L")),
    ("D09_EXIT", ("L", "C")),
    ("D07_H", ("C", "R")),
    ("D07_OPEN", ("R", "C")),
    ("D09_JOIN", ("C", "L")),
])

# The tunnel mouth of each tile's road lies this far up from the bottom edge (source pixels): deep
# enough that a whole convoy waits inside the tunnel behind it.
MOUTH_Y = 1560
# The road on which a convoy leaves by the right edge, off the main road of D07_H.
SIDE_ROUTE = "D07_H_SIDE"
SIDE_TILE = "D07_H"
SIDE_MOUTH_Y = 1700
ROAD_HALF_WIDTH = 24


def _smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3.0 - 2.0 * t)


def _main_road(entry, exit_):
    """From 20 below the bottom edge to 20 above the top, bending from the entry port to the exit
    port over the middle of the tile."""
    x0, x1 = PORT_X[entry], PORT_X[exit_]
    points = []
    for y in range(HEIGHT + 20, -21, -60):
        t = _smooth((1300 - y) / 700.0)
        points.append([round(x0 + (x1 - x0) * t, 1), y])
    if points[-1][1] != -20:
        points.append([float(x1), -20])
    return points


def _side_road():
    """A branch right of the main road that comes out of its own tunnel and turns off to the right
    edge."""
    return [[610.0, HEIGHT + 20], [610.0, 1900], [610.0, 1700], [611.0, 1560], [616.0, 1480], [628.0, 1410],
            [648.0, 1350], [676.0, 1300], [710.0, 1262], [760.0, 1230]]


def paths():
    table = OrderedDict()
    for tile, (entry, exit_) in TILES.items():
        table[tile] = _main_road(entry, exit_)
    table[SIDE_ROUTE] = _side_road()
    return table


def _point_at_y(path, y):
    """The road point at height y (the roads run up the tile)."""
    for a, b in zip(path, path[1:]):
        if b[1] <= y <= a[1] and a[1] != b[1]:
            t = (a[1] - y) / float(a[1] - b[1])
            return [round(a[0] + (b[0] - a[0]) * t, 1), float(y)]
    return [float(path[0][0]), float(y)]


def portals():
    table = OrderedDict()
    roads = paths()
    for tile in TILES:
        table[tile] = OrderedDict([("mouth", _point_at_y(roads[tile], MOUTH_Y)), ("tile", tile), ("side_exit", False)])
    table[SIDE_ROUTE] = OrderedDict([("mouth", _point_at_y(roads[SIDE_ROUTE], SIDE_MOUTH_Y)), ("tile", SIDE_TILE),
                                     ("side_exit", True)])
    return table


def ports():
    return OrderedDict((tile, [entry, exit_]) for tile, (entry, exit_) in TILES.items())


def map_keys():
    """The map's keys of data/desert_ground.json."""
    return OrderedDict([("ports", ports()), ("portals", portals()), ("paths", paths())])


# ---- Pictures ----

# Tiles are painted on a grid four times coarser than the image and scaled up by whole pixels:
# soft desert needs no more, and the pictures stay small.
STEP = 4
SAND = (201, 168, 116)
SAND_DARK = (168, 134, 88)
ROAD = (112, 92, 70)
ROAD_EDGE = (84, 68, 52)
ROAD_MARK = (214, 196, 150)
WATER = (58, 104, 128)
WATER_LIGHT = (92, 146, 164)
ROCK = (122, 96, 72)


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    cx, cy = ax + dx * t, ay + dy * t
    return math.hypot(px - cx, py - cy), t


def _road_distance(px, py, road):
    """Distance of a point to the road and the road length before its nearest point."""
    best = (1e9, 0.0)
    along = 0.0
    for a, b in zip(road, road[1:]):
        if min(a[1], b[1]) - 60 <= py <= max(a[1], b[1]) + 60:
            d, t = _segment_distance(px, py, a, b)
            if d < best[0]:
                best = (d, along + t * math.hypot(b[0] - a[0], b[1] - a[1]))
        along += math.hypot(b[0] - a[0], b[1] - a[1])
    return best


def _rocks(seed):
    """A few boulders per tile, placed by a small fixed generator."""
    state = seed * 2654435761 % 4294967296
    rocks = []
    for _ in range(14):
        state = (state * 1103515245 + 12345) % 2147483648
        x = state % WIDTH
        state = (state * 1103515245 + 12345) % 2147483648
        y = state % HEIGHT
        state = (state * 1103515245 + 12345) % 2147483648
        r = 10 + state % 18
        rocks.append((x, y, r))
    return rocks


def _tile_pixels(tile, index):
    entry, exit_ = TILES[tile]
    roads = [_main_road(entry, exit_)]
    if tile == SIDE_TILE:
        # The branch runs underground up to its tunnel mouth; only the rest shows.
        roads.append([p for p in _side_road() if p[1] <= SIDE_MOUTH_Y])
    # The crossing adds a road from side to side, the junctions a stub, the bridge a river.
    if tile == "D06_X":
        roads.append([[-20.0, 900.0], [360.0, 880.0], [744.0, 900.0]])
    if tile == "D06_T":
        roads.append([[-20.0, 1200.0], [300.0, 1150.0]])
    if tile == "D09_JOIN":
        roads.append([[744.0, 1500.0], [560.0, 1350.0], [400.0, 1200.0]])
    river = tile == "D08_BRIDGE"
    rocks = [r for r in _rocks(index + 1)
             if all(_road_distance(r[0], r[1], road)[0] > r[2] + ROAD_HALF_WIDTH + 12 for road in roads)]
    rows = []
    for gy in range(HEIGHT // STEP):
        y = gy * STEP + STEP / 2.0
        row = bytearray()
        for gx in range(WIDTH // STEP):
            x = gx * STEP + STEP / 2.0
            # Dunes: slow ridges across the tile, shaded on one side. Their waves repeat a whole
            # number of times down a tile, so the sand runs on from one tile into the next.
            turn = 2.0 * math.pi * y / HEIGHT
            ridge = math.sin(x * 0.011 + 3.0 * turn + math.sin(2.0 * turn) * 2.2)
            ripple = math.sin(x * 0.05 - 45.0 * turn) * 0.25
            colour = _mix(SAND, SAND_DARK, max(0.0, min(1.0, 0.35 + 0.3 * ridge + 0.2 * ripple)))
            if river:
                bank = abs(y - 1000 - 40 * math.sin(x * 0.012))
                if bank < 70:
                    colour = _mix(WATER, WATER_LIGHT, 0.5 + 0.5 * math.sin(x * 0.08 + y * 0.05)) if bank < 56 \
                        else _mix(colour, SAND_DARK, 0.6)
            for rx, ry, rr in rocks:
                d = math.hypot(x - rx, y - ry)
                if d < rr:
                    colour = _mix(ROCK, SAND_DARK, d / rr * 0.6)
                elif d < rr + 6:
                    colour = _mix(colour, SAND_DARK, 0.5)
            for road in roads:
                d, along = _road_distance(x, y, road)
                if d < ROAD_HALF_WIDTH:
                    colour = ROAD_EDGE if d > ROAD_HALF_WIDTH - 5 else ROAD
                    # Dashes down the middle of the road; a bridge over the river.
                    if d < 2.5 and int(along // 40) % 2 == 0:
                        colour = ROAD_MARK
                    if river and abs(y - 1000 - 40 * math.sin(x * 0.012)) < 74:
                        colour = (150, 140, 128) if d < ROAD_HALF_WIDTH - 4 else (70, 64, 60)
                elif d < ROAD_HALF_WIDTH + 6:
                    colour = _mix(colour, SAND_DARK, 0.55)
            row.extend(bytes(colour) * STEP)
        for _ in range(STEP):
            rows.append(bytes(row))
    return rows


def _png(width, height, rows, alpha=False):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# The tunnel mouth: a rock face with a dark arch that faces up the road, drawn at twice the size
# the map shows it (126 x 106 source pixels).
TUNNEL_SIZE = (252, 212)


def _tunnel_rows():
    w, h = TUNNEL_SIZE
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            nx, ny = (x + 0.5 - w / 2.0) / (w / 2.0), (y + 0.5 - h * 0.58) / (h * 0.42)
            hill = nx * nx + ny * ny
            ax, ay = (x + 0.5 - w / 2.0) / (w * 0.22), (y + 0.5 - h * 0.42) / (h * 0.3)
            arch = ax * ax + ay * ay if ay < 0 else ax * ax
            if arch < 1.0 and y < h * 0.62:
                shade = int(14 + 30 * max(0.0, ay + 1.0) / 2.0)
                pixel = (shade, shade - 4 if shade > 4 else 0, shade - 8 if shade > 8 else 0, 255)
            elif arch < 1.25 and y < h * 0.64:
                pixel = (96, 84, 74, 255)
            elif hill < 1.0:
                light = 0.55 + 0.45 * (1.0 - hill) - 0.25 * max(0.0, ny)
                base = _mix(ROCK, SAND, max(0.0, min(1.0, light)))
                pixel = base + (255,)
            elif hill < 1.12:
                pixel = SAND_DARK + (int(255 * (1.12 - hill) / 0.12),)
            else:
                pixel = (0, 0, 0, 0)
            row.extend(bytes(pixel))
        rows.append(bytes(row))
    return rows


def art_files():
    """Every picture as path below the art folder -> PNG bytes."""
    files = OrderedDict()
    for index, tile in enumerate(TILES):
        files[tile + ".png"] = _png(WIDTH, HEIGHT, _tile_pixels(tile, index))
    files["ground/parts/GT01_tunnel.png"] = _png(TUNNEL_SIZE[0], TUNNEL_SIZE[1], _tunnel_rows(), alpha=True)
    return files
