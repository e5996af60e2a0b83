#!/usr/bin/env python3
"""An example outside bot for xuezhan-cli arena and xuezhan --bot.

It reads the bot protocol's JSON lines on standard input and answers every
"decide" line with one line {"id": ..., "choice": ...}. Its play: the suit with
the fewest tiles is given up (declared missing, or simply thrown first without
the missing-suit rule) and never kept or claimed; otherwise it keeps the hand
the fewest tiles from ready, then the one with the most live tiles that bring
it closer. It always wins when it can and takes every kong outside that suit.
Standard library only.
"""
import json
import sys
from functools import lru_cache

SUITS = "msp"
MELD_TILES = {"pung": 2, "exposed": 3, "concealed": 4, "added": 1}  # tiles a meld shows beyond its discard


def tiles_of(text):
    """'123m55p' -> tile codes (suit * 9 + rank - 1)."""
    tiles, ranks = [], []
    for ch in text or "":
        if ch.isdigit():
            ranks.append(int(ch))
        else:
            tiles += [SUITS.index(ch) * 9 + r - 1 for r in ranks]
            ranks = []
    return tiles


def code(name):
    return SUITS.index(name[1]) * 9 + int(name[0]) - 1


def prune(shapes):
    return frozenset(s for s in shapes if not any(o != s and all(a >= b for a, b in zip(o, s)) for o in shapes))


@lru_cache(maxsize=None)
def suit_shapes(counts):
    """The best (sets, partial sets, pair) splits of one suit's nine counts."""
    i = next((k for k in range(9) if counts[k]), None)
    if i is None:
        return frozenset({(0, 0, 0)})
    out = set()

    def take(ranks, m, t, p):
        rest = list(counts)
        for r in ranks:
            if r > 8 or rest[r] == 0:
                return
            rest[r] -= 1
        for m2, t2, p2 in suit_shapes(tuple(rest)):
            if p + p2 <= 1:
                out.add((m + m2, t + t2, p + p2))

    take([i], 0, 0, 0)
    take([i, i, i], 1, 0, 0)
    take([i, i], 0, 0, 1)
    take([i, i], 0, 1, 0)
    take([i, i + 1, i + 2], 1, 0, 0)
    take([i, i + 1], 0, 1, 0)
    take([i, i + 2], 0, 1, 0)
    return prune(out)


def distance(counts, melds):
    """Tiles from ready: 0 ready, -1 a complete hand."""
    return distance_of(tuple(counts), melds)


@lru_cache(maxsize=1 << 16)
def distance_of(counts, melds):
    need = 4 - melds
    splits = {(0, 0, 0)}
    for s in range(3):
        splits = {(m + a, t + b, p + c) for m, t, p in splits
                  for a, b, c in suit_shapes(counts[s * 9:s * 9 + 9]) if p + c <= 1}
    best = 8
    for m, t, p in splits:
        m = min(m, need)
        best = min(best, 2 * (need - m) - min(t, need - m) - p)
    if melds == 0:
        best = min(best, 6 - min(7, sum(c // 2 for c in counts)))
    return best


class Bot:
    def __init__(self):
        self.seen = [0] * 27
        self.missing = None
        self.seat = 0

    def event(self, msg):
        kind = msg["type"]
        if kind == "start":
            self.seen, self.missing, self.seat = [0] * 27, None, msg["seat"]
        elif kind == "missing_suit" and msg["seat"] == self.seat:
            self.missing = SUITS.index(msg["suit"])
        elif kind == "discard" or (kind == "win" and msg["self_drawn"] and msg["seat"] != self.seat):
            self.seen[code(msg["tile"])] += 1
        elif kind in ("pung", "kong"):
            self.seen[code(msg["tile"])] += MELD_TILES[msg.get("kind", "pung")]

    def void_suit(self, hand, melds):
        if self.missing is not None:
            return self.missing
        melded = {SUITS.index(m["tile"][1]) for m in melds}
        free = [s for s in range(3) if s not in melded] or [0, 1, 2]
        return min(free, key=lambda s: sum(1 for t in hand if t // 9 == s))

    def choose(self, msg):
        cands = msg["candidates"]
        actions = [c["action"] for c in cands]
        hand = tiles_of(msg["hand"]) + ([code(msg["drawn"])] if msg.get("drawn") else [])
        if msg["kind"] == "missing_suit":
            return min(range(3), key=lambda k: sum(1 for t in hand if t // 9 == SUITS.index(cands[k]["suit"])))
        if "hu" in actions:
            return actions.index("hu")
        void = self.void_suit(hand, msg["melds"])
        counts = [hand.count(t) for t in range(27)]
        melds = len(msg["melds"])
        for k, c in enumerate(cands):
            if c["action"] == "kong" and code(c.get("tile", msg.get("tile"))) // 9 != void:
                return k
        if msg["kind"] == "claim":
            tile = code(msg["tile"])
            before = distance(self.clean(counts, void), melds)
            if "pung" in actions and tile // 9 != void and before > 0:
                counts[tile] -= 2
                after = min(self.discard_value(counts, melds + 1, t, void)[0] for t in range(27) if counts[t])
                if after < before:
                    return actions.index("pung")
            return actions.index("pass")
        options = [(k, code(c["tile"])) for k, c in enumerate(cands) if c["action"] == "discard"]
        for k, t in options:
            if t // 9 == void:
                return k
        return min(options, key=lambda kt: self.discard_value(counts, melds, kt[1], void, True))[0]

    @staticmethod
    def clean(counts, void):
        return [0 if t // 9 == void else c for t, c in enumerate(counts)]

    def discard_value(self, counts, melds, tile, void, count_live=False):
        """(distance after throwing `tile`, minus its live improving tiles)."""
        rest = self.clean(counts, void)
        rest[tile] -= rest[tile] > 0  # a tile of the given-up suit is not counted anyway
        now = distance(rest, melds)
        if not count_live:
            return now, 0
        live = 0
        for t in range(27):
            near = any(rest[u] for u in range(max(t - 2, t // 9 * 9), min(t + 3, t // 9 * 9 + 9)))
            unseen = 4 - counts[t] - self.seen[t]
            if t // 9 == void or not near or unseen <= 0:
                continue
            rest[t] += 1
            if distance(rest, melds) < now:
                live += unseen
            rest[t] -= 1
        return now, -live


def main():
    bot = Bot()
    for line in sys.stdin:
        msg = json.loads(line)
        if msg["type"] == "decide":
            print(json.dumps({"id": msg["id"], "choice": bot.choose(msg)}), flush=True)
        else:
            bot.event(msg)


if __name__ == "__main__":
    main()
