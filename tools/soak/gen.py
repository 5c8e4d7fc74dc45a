#!/usr/bin/env python3
# Random input scripts (the host's --script) for the players' screen's gate
# and corner, each in one of these modes:
#   random    answers, arrows, touches and chords at the gate, back to it when left
#   same      the same wrong answer again and again
#   counting  1, 2, 3, ... as answers
#   corner    the right answer (the question follows the pinned clock's start),
#             then random presses in the corner, its report among them
#   wild      anything anywhere, Home and suspends too
# Run alone: gen.py SEED FRAMES WIDTH HEIGHT MODE CLOCK_START > script.txt
import random
import sys

MASK = (1 << 64) - 1


def draw(seed, n):
    z = ((seed << 32 | n) + 0x9E3779B97F4A7C15) & MASK
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


# The gate's question as the host draws it: the n-th question of a run asks
# with the seed clock start (ms) + n.
def answer(seed):
    seed &= 0xFFFFFFFF
    return 10000 + draw(seed, 0) % 90000 + 10 + draw(seed, 1) % 90


BUTTONS = ["up", "down", "left", "right", "a", "b", "home", "hint", "pause", "lshoulder", "rshoulder"]


class Script:
    def __init__(self, rng, width, height):
        self.rng = rng
        self.w = width
        self.h = height
        self.lines = []
        self.frame = 2
        self.down = set()

    def at(self, frame, text):
        self.lines.append((frame, len(self.lines), text))

    def press(self, button, hold=1):
        f = self.frame
        self.at(f, "button down " + button)
        self.at(f + hold, "button up " + button)
        self.frame = f + hold + 1

    def tap(self, x, y, hold=2, moves=0):
        f = self.frame
        self.at(f, "touch down %d %d" % (x, y))
        for k in range(moves):
            x = min(self.w - 1, max(0, x + self.rng.randint(-40, 40)))
            y = min(self.h - 1, max(0, y + self.rng.randint(-40, 40)))
            self.at(f + k + 1, "touch move %d %d" % (x, y))
        self.at(f + max(hold, moves + 1), "touch up %d %d" % (x, y))
        self.frame = f + max(hold, moves + 1) + 1

    def text(self, words):
        self.at(self.frame, "text " + words)
        self.frame += 1

    def wait(self, frames):
        self.frame += frames

    def to_list(self):
        # B rubs out what a field holds and goes back, page after page.
        for _ in range(25):
            self.press("b", 0)

    def to_gate(self):
        self.to_list()
        self.press("down", 0)
        self.press("down", 0)
        self.press("a", 0)

    def text_of(self, r):
        kind = r.random()
        if kind < 0.6:
            return "".join(r.choice("0123456789") for _ in range(r.randint(1, 12)))
        if kind < 0.75:
            return "".join(r.choice("0123456789abcXYZ-+.,") for _ in range(r.randint(1, 30)))
        if kind < 0.85:
            letters = ["é", "ß", "€", "😀", "日", "\u00a0", "a", "7"]
            return "".join(r.choice(letters) for _ in range(r.randint(1, 40)))
        if kind < 0.95:
            return "".join(r.choice("0123456789") for _ in range(r.randint(100, 2000)))
        # Bytes that start no character.
        return "".join(r.choice(["\udcff", "\udcc3", "\udc80", "\udcf0\udc9f", "1"]) for _ in range(r.randint(1, 20)))

    def random_act(self, weights):
        r = self.rng
        act = r.choices(list(weights.keys()), list(weights.values()))[0]
        if act == "digits":
            self.text(self.text_of(r))
        elif act == "enter":
            self.press("a", r.choice([0, 0, 1, 3]))
        elif act == "arrow":
            # Held now and then past the repeat's delay (24 frames, then every 6).
            self.press(r.choice(["up", "down", "left", "right"]), r.choice([0, 1, 2, 30, 60, 120]))
        elif act == "back":
            self.press("b", r.choice([0, 1]))
        elif act == "other":
            self.press(r.choice(["hint", "pause", "lshoulder", "rshoulder"]), r.randint(0, 5))
        elif act == "home":
            self.press("home", 0)
        elif act == "touch":
            if r.random() < 0.5:
                x, y = r.randrange(self.w), r.randrange(min(self.h, 260))
            else:
                x, y = r.randrange(self.w), r.randrange(self.h)
            self.tap(x, y, r.choice([0, 1, 2, 10]), r.choice([0, 0, 0, 3]))
        elif act == "chord":
            # Several buttons down together, let go in another order.
            bs = r.sample(["up", "down", "left", "right", "a", "b"], r.randint(2, 4))
            f = self.frame
            for b in bs:
                self.at(f, "button down " + b)
            r.shuffle(bs)
            for k, b in enumerate(bs):
                self.at(f + 1 + k, "button up " + b)
            self.frame = f + 2 + len(bs)
        elif act == "report":
            # The corner's "Progress report": the third row with two children.
            for _ in range(6):
                self.press("up", 0)
            self.press("down", 0)
            self.press("down", 0)
            self.press("a", 0)
        elif act == "suspend":
            self.at(self.frame, "suspend")
            self.at(self.frame + r.randint(1, 60), "resume")
            self.frame += 62
        self.wait(r.choice([0, 1, 2, 5, 10, 20, 40]))
        return act

    def render(self):
        self.lines.sort()
        return "".join("%d %s\n" % (f, t) for f, _, t in self.lines)


def gate_script(rng, frames, w, h, mode, clock_start):
    s = Script(rng, w, h)
    s.wait(rng.randint(0, 40))
    s.to_gate()
    counted = 0
    question = 0  # questions asked so far in the corner mode
    gate_weights = {"digits": 8, "enter": 5, "arrow": 6, "back": 0.3, "touch": 2, "other": 0.5, "chord": 0.5,
                    "suspend": 0.1}
    corner_weights = {"enter": 5, "arrow": 8, "touch": 2, "digits": 1, "report": 1}
    while s.frame < frames - 200:
        if mode == "random":
            act = s.random_act(gate_weights)
            # Back, a touch (on Back) or a chord (with B) may have left the
            # gate for the list: down, down, A comes back (at the gate it is
            # one more answer).
            if act in ("back", "touch", "chord"):
                s.press("down", 0)
                s.press("down", 0)
                s.press("a", 0)
            if rng.random() < 0.01:
                s.to_gate()
        elif mode == "same":
            s.text("100")
            s.press("a", 0)
            s.wait(12)
        elif mode == "counting":
            counted += 1
            s.text(str(counted))
            s.press("a", 0)
            s.wait(12)
        elif mode == "corner":
            s.text(str(answer(clock_start + question)))
            question += 1
            s.press("a", 0)
            s.wait(rng.randint(1, 40))
            for _ in range(rng.randint(3, 30)):
                s.random_act(corner_weights)
                if s.frame > frames - 300:
                    break
            s.to_gate()
        elif mode == "wild":
            s.random_act({"digits": 6, "enter": 6, "arrow": 8, "back": 2, "touch": 4, "other": 1, "chord": 1,
                          "home": 0.05, "suspend": 0.2})
            if rng.random() < 0.02:
                s.to_gate()
    return s.render()


if __name__ == "__main__":
    seed, frames, w, h, clock = (int(sys.argv[i]) for i in (1, 2, 3, 4, 6))
    script = gate_script(random.Random(seed), frames, w, h, sys.argv[5], clock)
    sys.stdout.buffer.write(script.encode("utf-8", "surrogateescape"))
