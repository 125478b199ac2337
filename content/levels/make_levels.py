#!/usr/bin/env python3
"""Writes the 45 level files (content/levels/<mode>/<nn>.json).

Each mode has its own recipe; difficulty rises with the level number. The layout below follows
the game's track builder closely enough to know where the road is while the recipe is written
(it uses the same blending of pitch, curves, gaps and loops), and every mega-ramps level ends
with a "goto" to its finish point. Run it again after changing a recipe; the game checks the
files when it loads them. The medals' par times in the files are kept as they are: after a
change, write them again with `stuntway --headless --par-times`.
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

# Finish point (x, y, z), yaw and base height of the mega-ramps levels.
MEGA_ENDPOINTS = [
    ((745, -10, 50.5), 180, 26), ((1150, -28, 28.6), 180, 8), ((1316, 6, 21), 180, 35),
    ((2293, -15, -590), 270, 0), ((2850, -45, 19), 180, -15), ((2944, -213, 202.5), 180, -180),
    ((2100, -355, 82), 180, -320), ((4782, -339, 181), 180, -310), ((489, -19, -1632), 270, 10),
    ((1490, -8, 120), 180, 0), ((2293, -15, -612), 270, 0), ((4782, -339, 181), 180, -310),
    ((1316, 6, 21), 180, 10), ((1500, -8, 120), 180, 20), ((1596, -42, 32), 180, -10),
]


def smoothstep(u):
    u = min(1.0, max(0.0, u))
    return u * u * (3 - 2 * u)


def forward(yaw, pitch):
    y, p = math.radians(yaw), math.radians(pitch)
    return (math.sin(y) * math.cos(p), math.sin(p), math.cos(y) * math.cos(p))


class Track:
    """A level being written: segments, objects and a cursor that follows the road."""

    def __init__(self, mode, level, name, width, start, heading, rails=None):
        self.data = {"name": name, "mode": mode, "level": level, "width": width,
                     "start": {"position": [round(c, 3) for c in start], "heading": heading},
                     "track": [], "objects": []}
        if rails is not None:
            self.data["rails"] = rails
        self.pos = list(start)
        self.yaw = heading
        self.pitch = 0.0
        self.s = 0.0
        self.width = width
        self.spans = []     # [type, start s, end s, angle] of each segment

    # ---- segments (the cursor follows the builder's layout)
    def _road(self, length, target_pitch, turn_rate_deg):
        p0 = self.pitch
        blend = min(length * 0.6, max(6.0, abs(target_pitch - p0) * 3.0))
        steps = max(1, math.ceil(length / 1.0))
        ds = length / steps
        for k in range(1, steps + 1):
            mid = k * ds - ds * 0.5
            pitch = p0 + (target_pitch - p0) * smoothstep(mid / blend)
            f = forward(self.yaw + turn_rate_deg * mid, pitch)
            self.pos = [self.pos[i] + f[i] * ds for i in range(3)]
        self.s += length
        self.yaw += turn_rate_deg * length
        self.pitch = target_pitch

    def straight(self, length, **kw):
        self._add("straight", length=length, **kw)
        self._road(length, 0, 0)

    def pipe(self, length):
        self._add("pipe", length=length)
        self._road(length, 0, 0)

    def ramp(self, angle, length):
        # Long enough for the builder to blend the whole change of pitch (3 m a degree over
        # at most 60 % of the ramp): sharper dips make a loaded car scrape its belly.
        length = max(length, round(abs(angle - self.pitch) * 5.0, 1))
        self._add("ramp", angle=angle, length=length)
        self._road(length, angle, 0)

    def curve(self, angle, radius, bank=0):
        seg = {"angle": angle, "radius": radius}
        if bank:
            seg["bank"] = bank
        self._add("curve", **seg)
        arc = radius * abs(angle) * math.pi / 180
        self._road(arc, 0, (1 if angle > 0 else -1) * 180 / (math.pi * radius))

    def gap(self, length, drop=0.0, landing=0.0):
        seg = {"length": length}
        if drop:
            seg["drop"] = drop
        if landing:
            seg["landing"] = landing
        self._add("gap", **seg)
        y = math.radians(self.yaw)
        self.pos = [self.pos[0] + math.sin(y) * length, self.pos[1] - drop,
                    self.pos[2] + math.cos(y) * length]
        self.s += math.sqrt(length * length + drop * drop)
        self.pitch = landing

    def loop(self, radius):
        self._add("loop", radius=radius)
        arc = 2 * math.pi * radius
        steps = math.ceil(arc / 0.5)
        ds = arc / steps
        centre = list(self.pos)
        for k in range(1, steps + 1):
            f = forward(self.yaw, 360.0 * (k * ds - ds * 0.5) / arc)
            centre = [centre[i] + f[i] * ds for i in range(3)]
        y = math.radians(self.yaw)
        shift = self.width + 1.5
        self.pos = [centre[0] + math.cos(y) * shift, centre[1], centre[2] - math.sin(y) * shift]
        self.s += arc
        self.pitch = 0

    def goto(self, target, heading):
        """A road to `target`: the builder's cubic curve, measured the way the builder does."""
        self._add("goto", position=[round(c, 3) for c in target], heading=heading)
        p0, p1 = self.pos, target
        dist = math.hypot(p1[0] - p0[0], p1[2] - p0[2])
        t0 = [math.sin(math.radians(self.yaw)) * dist, math.cos(math.radians(self.yaw)) * dist]
        t1 = [math.sin(math.radians(heading)) * dist, math.cos(math.radians(heading)) * dist]
        m0 = math.tan(math.radians(self.pitch)) * dist

        def herm(a, b, ta, tb, u):
            u2, u3 = u * u, u * u * u
            return ((2 * u3 - 3 * u2 + 1) * a + (u3 - 2 * u2 + u) * ta + (-2 * u3 + 3 * u2) * b
                    + (u3 - u2) * tb)

        dense = max(64, int(dist * 8))
        prev, arc = None, 0.0
        for i in range(dense + 1):
            u = i / dense
            pt = (herm(p0[0], p1[0], t0[0], t1[0], u), herm(p0[1], p1[1], m0, 0, u),
                  herm(p0[2], p1[2], t0[1], t1[1], u))
            if prev:
                arc += math.dist(pt, prev)
            prev = pt
        self.s += arc
        self.pos = list(target)
        self.yaw = heading
        self.pitch = 0

    def _add(self, kind, **kw):
        self.spans.append([kind, self.s, None, kw.get("angle", 0)])
        seg = {"type": kind}
        for k, v in kw.items():
            seg[k] = round(v, 3) if isinstance(v, float) else v
        self.data["track"].append(seg)

    # ---- objects, at the cursor (plus `ahead` metres)
    def put(self, kind, ahead=0.0, **kw):
        obj = {"type": kind, "at": round(self.s + ahead, 2)}
        for k, v in kw.items():
            obj[k] = round(v, 3) if isinstance(v, float) else v
        self.data["objects"].append(obj)

    def fill_checkpoints(self, spacing, finish_s):
        """Adds checkpoints on flat road wherever two are more than `spacing` apart."""
        for span in self.spans:
            if span[2] is None:
                span[2] = self.s
        for i, span in enumerate(self.spans[:-1]):
            span[2] = self.spans[i + 1][1]

        def flat(s):
            for kind, a, b, angle in self.spans:
                if a + 8 <= s <= b - 8 and (kind in ("straight", "curve", "pipe", "goto") or
                                            (kind == "ramp" and angle <= 0)):
                    return True
            return False

        while True:
            marks = sorted([0.0, finish_s] + [o["at"] for o in self.data["objects"]
                                               if o["type"] == "checkpoint"])
            worst = max(range(1, len(marks)), key=lambda i: marks[i] - marks[i - 1])
            a, b = marks[worst - 1], marks[worst]
            if b - a <= spacing:
                return
            mid = (a + b) / 2
            for off in range(0, int((b - a) / 2) - 10, 5):
                if flat(mid + off) or flat(mid - off):
                    at = mid + off if flat(mid + off) else mid - off
                    break
            else:
                return
            self.data["objects"].append({"type": "checkpoint", "at": round(at, 1)})

    def write(self, time_limit):
        self.data["time_limit"] = int(time_limit)
        path = os.path.join(HERE, str(self.data["mode"]), "%02d.json" % self.data["level"])
        # The par times come from the autopilot, not from here: keep the ones the file has.
        # After changing a recipe, run `stuntway --headless --par-times` again.
        if os.path.exists(path):
            with open(path) as f:
                old = json.load(f)
            if "par" in old:
                self.data = {k: v for k, v in self.data.items() if k != "par"}
                ordered = {}
                for k, v in self.data.items():
                    ordered[k] = v
                    if k == "time_limit":
                        ordered["par"] = old["par"]
                self.data = ordered
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(self.data, f, indent=1)
            f.write("\n")


# ---- shared pieces ------------------------------------------------------------------------------

def jump(t, kick, gap, drop, run_up=50, stunt=True, nitro=False, landing=-10, after=70):
    """A run-up with a checkpoint, a kicker, a gap and a long landing."""
    t.put("checkpoint", 8)
    if nitro:
        t.put("nitro", run_up * 0.45, max=78)
    t.straight(run_up)
    if stunt:
        t.put("start_stunt", 2)
    t.ramp(kick, 24)
    t.gap(gap, drop, landing)
    t.straight(after)
    if stunt:
        t.put("End_stunt", -after + 30)


def lights_along(t, every, start_s, end_s, width):
    s = start_s + every * 0.5
    side = 1
    while s < end_s - 10:
        t.data["objects"].append({"type": "light", "at": round(s, 1),
                                  "offset": round(side * (width * 0.5 + 1.3), 2)})
        side = -side
        s += every


# ---- mega ramps ---------------------------------------------------------------------------------

def mega(level):
    (ex, ey, ez), yaw, base = MEGA_ENDPOINTS[level]
    d = level / 14.0
    rng = random.Random(100 + level)
    end_heading = yaw - 90            # the road runs along the finish point's left side
    start_y = base + 110 + 140 * d
    width = 13.0 - 2.0 * d
    t = Track(0, level, "Mega Ramp %d" % (level + 1), round(width, 1), (0.0, start_y, 0.0), 90)
    t.put("booost", 30)
    t.put("nitro", 40, max=80)
    t.straight(70)
    turned = end_heading == 90

    def remaining():
        if not turned:
            return ex - 140 - t.pos[0]                       # until the turn towards -z
        if end_heading == 90:
            return ex - 260 - t.pos[0]
        return t.pos[2] - (ez + 260)

    def height_left():
        return t.pos[1] - ey

    stage = 0
    while True:
        left = remaining()
        if left < 150:
            if not turned:
                t.put("checkpoint", 8)
                t.straight(40)
                t.curve(90, 110, 10)
                turned = True
                continue
            break
        # Lose height where the track is still far above its finish; otherwise show off.
        need = height_left() - 25
        per_metre = need / max(left, 1)
        kind = stage % 4
        stage += 1
        if per_metre > 0.06 and left > 250:
            angle = -min(34, 18 + 16 * d + rng.uniform(0, 4))
            length = min(160, max(50, need * 0.6 / math.sin(math.radians(-angle))))
            t.put("checkpoint", 8)
            t.straight(30)
            t.ramp(angle, length)
            t.ramp(angle * 0.4, 40)
            t.straight(60)
        elif kind == 0:
            jump(t, 12 + 6 * d, round(14 + 12 * d, 1), round(3 + 6 * d, 1), nitro=True)
        elif kind == 1 and left > 300:
            bend = rng.choice([35, 45, 55])
            r = 95 - 25 * d
            t.put("checkpoint", 8)
            t.straight(25)
            t.curve(bend, r, 12)
            t.straight(20)
            t.curve(-bend, r, 12)
            t.straight(30)
        elif kind == 2 and level >= 4 and left > 300:
            # A drop into a valley and a kicker out of it.
            t.put("checkpoint", 8)
            t.straight(30)
            t.ramp(-(14 + 6 * d), 60)
            t.straight(40)
            t.put("start_stunt", 2)
            t.ramp(8 + 4 * d, 30)
            t.gap(round(12 + 8 * d, 1), round(2 + 4 * d, 1), -12)
            t.straight(70)
            t.put("End_stunt", -40)
        else:
            # A huge ramp up and a jump off its top.
            t.put("checkpoint", 8)
            t.put("nitro", 15, max=85)
            t.straight(60)
            t.put("start_stunt", 2)
            t.ramp(16 + 6 * d, 40)
            # A long drop lands on a slope as steep as the fall, which flattens out slowly.
            t.gap(round(16 + 10 * d, 1), round(10 + 10 * d, 1), -(18 + 8 * d))
            t.straight(110)
            t.put("End_stunt", -50)
    t.put("checkpoint", 8)
    goto_start = t.s
    t.goto((ex, ey, ez), end_heading)
    t.put("endpoint", 0)
    finish_s = t.s
    t.straight(140)
    t.fill_checkpoints(300, finish_s)
    lights_along(t, 90, 60, goto_start, width)
    t.write(t.s / 11 + 60)


# ---- impossible tracks --------------------------------------------------------------------------

def impossible(level):
    d = level / 14.0
    rng = random.Random(200 + level)
    width = round(7.5 - 2.5 * d, 2)
    wide = 8.5
    t = Track(1, level, "Impossible Track %d" % (level + 1), width, (0.0, 60.0, 0.0), 90, rails=0.35)
    t.put("booost", 25)
    t.straight(50)
    pieces = 7 + level
    side = 1
    kinds = [rng.choice(["zigzag", "jump", "hill", "pipe"] + (["pipe"] if level >= 9 else []) +
                        (["jump", "zigzag"] if level >= 5 else [])) for _ in range(pieces)]
    for k in range(1 + level // 3):      # moving hazards grow with the level
        kinds[(k * 3 + 2) % pieces] = "slider"
    for i in range(pieces):
        kind = kinds[i]
        t.put("checkpoint", 6)
        if kind == "zigzag":
            r = round(34 - 18 * d, 1)
            a = rng.choice([60, 75, 90])
            t.straight(25)
            t.curve(side * a, r, 8)
            t.straight(10)
            t.curve(-side * a, r, 8)
            side = -side
            t.straight(20)
        elif kind == "jump":
            t.put("nitro", 12, max=76)
            t.straight(45)
            t.put("start_stunt", 2)
            t.ramp(10 + 4 * d, 16)
            # The landing falls away as steeply as the car comes down, then levels out.
            t.gap(round(6 + 8 * d, 1), 1.5, -12)
            t.straight(70)
            t.put("End_stunt", -40)
        elif kind == "hill":
            t.straight(25)
            t.ramp(14 + 6 * d, 35)
            t.ramp(0, 12)
            t.ramp(-(14 + 6 * d), 35)
            t.straight(25)
        elif kind == "slider":
            # Blocks sliding across one half of a wider stretch; the other half stays free.
            t.straight(20)
            t.straight(90, width=wide)
            base = t.s - 90
            for k in range(2 + level // 5):
                lane = -1 if (k + level) % 2 else 1
                t.data["objects"].append({
                    "type": "hurderl", "at": round(base + 20 + k * 30, 1),
                    "offset": round(lane * 2.2, 2), "width": 1.6, "height": 1.3,
                    "move": {"axis": "side", "amplitude": 0.9, "period": round(2.6 - d, 2),
                             "phase": round(rng.random(), 2)}})
            t.straight(15)
        elif kind == "pipe":
            t.straight(15)
            t.pipe(80 + 20 * d)
            t.straight(15)
        elif kind == "loop":
            t.put("nitro", 15, max=80)
            t.straight(80)
            t.put("start_stunt", 2)
            t.loop(11)
            t.straight(40)
            t.put("End_stunt", -20)
    t.straight(40)
    t.put("finish2", -15)
    finish_s = t.s - 15
    t.straight(60)
    t.fill_checkpoints(250, finish_s)
    lights_along(t, 70, 40, t.s - 60, width)
    t.write(t.s / 8 + 60)


# ---- deadly tracks ------------------------------------------------------------------------------

def deadly(level):
    d = level / 14.0
    rng = random.Random(300 + level)
    width = 9.0
    t = Track(2, level, "Deadly Track %d" % (level + 1), width, (0.0, 45.0, 0.0), 90, rails=0.9)
    t.put("booost", 25)
    t.straight(50)
    pieces = 7 + level
    for i in range(pieces):
        kind = rng.choice(["spikes", "blocks", "ice", "curve", "jump"] +
                          (["moving_spikes"] if level >= 3 else []) +
                          (["spikes", "ice"] if level >= 8 else []))
        t.put("checkpoint", 6)
        if kind == "spikes":
            t.straight(20)
            for k in range(2 + level // 4):
                lane = 1 if (k + i) % 2 else -1
                t.put("Sspikes", 25 + k * 35, offset=lane * 2.0, width=4.6)
            t.straight(35 + (2 + level // 4) * 35)
        elif kind == "moving_spikes":
            t.straight(20)
            for k in range(1 + level // 5):
                lane = 1 if (k + i) % 2 else -1
                t.data["objects"].append({
                    "type": "Sspikes", "at": round(t.s + 25 + k * 40, 1),
                    "offset": round(lane * 2.3, 2), "width": 3.0,
                    "move": {"axis": "side", "amplitude": 0.7, "period": round(3 - d, 2),
                             "phase": round(rng.random(), 2)}})
            t.straight(40 + (1 + level // 5) * 40)
        elif kind == "blocks":
            t.straight(20)
            for k in range(2 + level // 4):
                lane = -1 if (k + i) % 2 else 1
                kw = {}
                if level >= 6 and k % 2:
                    kw["move"] = {"axis": "side", "amplitude": 0.6, "period": 2.4,
                                  "phase": round(rng.random(), 2)}
                obj = {"type": "hurderl", "at": round(t.s + 25 + k * 32, 1),
                       "offset": round(lane * 2.2, 2), "width": 3.0, "height": 1.4}
                obj.update(kw)
                t.data["objects"].append(obj)
            t.straight(35 + (2 + level // 4) * 32)
        elif kind == "ice":
            t.straight(15)
            t.put("lose", 5)
            length = 60 + 40 * d
            t.straight(length * 0.5)
            t.curve(rng.choice([-1, 1]) * (30 + 20 * d), 70 - 20 * d, 5)
            t.straight(length * 0.5)
            t.put("grip", -5)
            t.straight(20)
        elif kind == "curve":
            t.straight(20)
            a = rng.choice([-1, 1]) * rng.choice([70, 90, 110])
            t.curve(a, round(45 - 20 * d, 1), 10)
            t.straight(20)
        elif kind == "jump":
            jump(t, 11 + 3 * d, round(8 + 6 * d, 1), 2.0, run_up=45, landing=-10, after=60)
    t.straight(40)
    t.put("finish2", -15)
    finish_s = t.s - 15
    t.straight(60)
    t.fill_checkpoints(250, finish_s)
    lights_along(t, 60, 40, t.s - 60, width)
    t.write(t.s / 8 + 60)


if __name__ == "__main__":
    for k in range(15):
        mega(k)
        impossible(k)
        deadly(k)
