#!/usr/bin/env python3
"""What a screenshot of the real-window fight shows, against the shot of the
floor at rest. The play view is 480 by 480 at the top left; the player is
drawn at (224, 224), on cell (10, 10) of the floor laid by hand, and each
cell is 32 pixels.

  fight_shot.py floor REST           the floor and the slimes on it
  fight_shot.py avoid REST SHOT      the avoid window: its flash over the play
                                     view and its picture over the player
  fight_shot.py special REST SHOT    the special attack's picture over the play view
  fight_shot.py cave REST            a floor the game built: drawn, a slime
                                     on a cell beside the player
  fight_shot.py cave_avoid REST SHOT the avoid window there, as for avoid

Ends with status 0 when the shot shows it, else 1 with the reason.
"""
import subprocess
import sys

HOME = (10, 10)
SLIMES = [(11, 9), (8, 9), (12, 11)]
# Cells of bare floor, away from every figure.
BARE = [(5, 5), (15, 5), (5, 15), (15, 15), (12, 7)]


def load(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    data = ppm[pos + 1:]
    return lambda x, y: tuple(data[3 * (y * width + x):3 * (y * width + x) + 3])


def origin(cell):
    return (224 + 32 * (cell[0] - HOME[0]), 224 + 32 * (cell[1] - HOME[1]))


def cell_pixels(shot, cell):
    ox, oy = origin(cell)
    return [shot(ox + x, oy + y) for y in range(32) for x in range(32)]


def blue(p):
    return p[2] - p[0] >= 40


def floor(rest):
    # The cave's floor is red and brown; the slimes are blue.
    if all(p == (0, 0, 0) for p in cell_pixels(rest, BARE[0])):
        return "the floor is not drawn"
    for cell in BARE:
        if any(blue(p) for p in cell_pixels(rest, cell)):
            return "blue on the bare floor cell %s" % (cell,)
    for cell in SLIMES:
        shown = sum(blue(p) for p in cell_pixels(rest, cell))
        if shown < 20:
            return "the slime on %s does not show (%d blue pixels)" % (cell, shown)
    return None


def brighter(p, q, by):
    return all(a >= b - 2 for a, b in zip(p, q)) and sum(p) - sum(q) >= by


def golden(p):
    return p[0] >= 180 and p[1] >= 140 and p[0] - p[2] >= 60


def window_over_player(rest, shot):
    # The window's picture is golden; the flash alone turns nothing golden,
    # and the player's own steps in place change fewer pixels than this.
    new_gold = sum(golden(p) and not golden(q) for p, q in zip(cell_pixels(shot, HOME), cell_pixels(rest, HOME)))
    if new_gold < 25:
        return "the window's picture is not over the player (%d new golden pixels)" % new_gold
    return None


def avoid(rest, shot):
    for cell in BARE:
        for x, y in [(3, 3), (16, 16), (28, 9)]:
            ox, oy = origin(cell)
            if not brighter(shot(ox + x, oy + y), rest(ox + x, oy + y), 30):
                return "no flash over the bare cell %s: %s, at rest %s" % (
                    cell, shot(ox + x, oy + y), rest(ox + x, oy + y))
    return window_over_player(rest, shot)


# Points over the play view of a floor the game built, away from the cells
# around the player; the floor's own creatures may stand on a few of them.
VIEW = [(x, y) for y in range(8, 480, 16) for x in range(8, 480, 16) if not (192 <= x < 288 and 192 <= y < 288)]
AROUND = [(HOME[0] + dx, HOME[1] + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if (dx, dy) != (0, 0)]


def cave(rest):
    dark = sum(rest(*p) == (0, 0, 0) for p in VIEW)
    if dark > 0.05 * len(VIEW):
        return "the floor is not drawn (%d of %d points black)" % (dark, len(VIEW))
    shown = max(sum(blue(p) for p in cell_pixels(rest, cell)) for cell in AROUND)
    if shown < 20:
        return "no slime beside the player (%d blue pixels at most)" % shown
    return None


def cave_avoid(rest, shot):
    lit = sum(brighter(shot(*p), rest(*p), 30) for p in VIEW)
    if lit < 0.9 * len(VIEW):
        return "no flash over the play view (%d of %d points lit)" % (lit, len(VIEW))
    return window_over_player(rest, shot)


def special(rest, shot):
    # The picture is translucent rings and rays around a glow, drawn over
    # the whole play view: its glow hides the player, its rays reach every
    # quarter of the view, and the floor shows unchanged between them.
    glow = [shot(x, y) for y in range(232, 248) for x in range(232, 248)]
    glow_rest = [rest(x, y) for y in range(232, 248) for x in range(232, 248)]
    lift = (sum(map(sum, glow)) - sum(map(sum, glow_rest))) / len(glow)
    if lift < 150:
        return "no glow over the player (brighter by %d)" % lift
    same = total = 0
    for qx in (0, 240):
        for qy in (0, 240):
            points = [(x, y) for y in range(qy + 4, qy + 240, 12) for x in range(qx + 4, qx + 240, 12)]
            rays = sum(sum(shot(*p)) - sum(rest(*p)) >= 60 for p in points)
            if rays < 0.05 * len(points):
                return "no rays over the quarter at (%d, %d): %d of %d points lit" % (qx, qy, rays, len(points))
            total += len(points)
            same += sum(max(abs(a - b) for a, b in zip(shot(*p), rest(*p))) <= 6 for p in points)
    if same < 0.1 * total:
        return "the whole view changed (%d of %d points unchanged): not a picture with gaps" % (same, total)
    for x, y in [(600, 300), (470, 585)]:
        if shot(x, y) != rest(x, y):
            return "the picture reaches past the play view at (%d, %d)" % (x, y)
    return None


def main():
    what, shots = sys.argv[1], [load(p) for p in sys.argv[2:]]
    reason = {"floor": floor, "avoid": avoid, "special": special, "cave": cave, "cave_avoid": cave_avoid}[what](*shots)
    if reason:
        print(reason)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
