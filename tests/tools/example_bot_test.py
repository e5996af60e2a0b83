#!/usr/bin/env python3
"""The example bot's own judgement: its distance from ready on hands of known
distance, and its choices on small decide lines (never its given-up suit,
always a win, the discard that keeps the most live tiles)."""
import importlib.util
import json
import sys
import unittest

found = importlib.util.spec_from_file_location("example_bot", sys.argv.pop(1))
bot = importlib.util.module_from_spec(found)
found.loader.exec_module(bot)


def counts(text):
    tiles = bot.tiles_of(text)
    return [tiles.count(t) for t in range(27)]


class Distance(unittest.TestCase):
    def test_known_hands(self):
        cases = [
            # complete hands
            ("123m456m789m123s55s", 0, -1),
            ("11223344556677p", 0, -1),  # seven pairs
            ("11112222333355m", 0, -1),
            ("555m55s", 3, -1),          # three melds and a pair
            # ready
            ("123m456m789m123s5s", 0, 0),
            ("1122334455667p", 0, 0),
            ("123m456m789m1s", 1, 0),
            # further off
            ("123m456m789m13s5p", 0, 1),
            ("147m258s369p1m4s7p9p", 0, 4),  # 11m 99p, 45s 67p
            ("159m159s159p", 0, 6),
        ]
        for text, melds, expected in cases:
            with self.subTest(text):
                self.assertEqual(bot.distance(counts(text), melds), expected)


def decide(kind, hand, candidates, drawn=None, melds=(), tile=None):
    msg = {"type": "decide", "id": 1, "kind": kind, "hand": hand, "drawn": drawn, "melds": list(melds),
           "candidates": candidates, "wall": 40}
    if tile:
        msg["tile"], msg["from"] = tile, 1
    return json.loads(json.dumps(msg))


def discards(*tiles):
    return [{"action": "discard", "tile": t} for t in tiles]


class Choices(unittest.TestCase):
    def setUp(self):
        self.bot = bot.Bot()
        self.bot.event({"type": "start", "seat": 0, "wall": 55})

    def test_the_missing_suit_is_the_shortest(self):
        c = [{"action": "missing_suit", "suit": s} for s in "msp"]
        self.assertEqual(self.bot.choose(decide("missing_suit", "1234m12345s1234p", c)), 0)
        self.assertEqual(self.bot.choose(decide("missing_suit", "12345m123s12345p", c)), 1)

    def test_the_given_up_suit_goes_first_and_is_never_claimed(self):
        self.bot.event({"type": "missing_suit", "seat": 0, "suit": "p", "wall": 55})
        c = discards("1m", "2m", "3m", "9p")
        self.assertEqual(self.bot.choose(decide("turn", "123m456m789m55s9p", c, drawn="1m")), 3)
        pung = [{"action": "pass"}, {"action": "pung"}]
        self.assertEqual(self.bot.choose(decide("claim", "123m456m79m55s99p", pung, tile="9p")), 0)

    def test_a_win_is_always_taken(self):
        c = [{"action": "pass"}, {"action": "pung"}, {"action": "hu"}]
        self.assertEqual(self.bot.choose(decide("claim", "123m456m789m1s55s", c, tile="5s")), 2)

    def test_the_discard_keeps_the_hand_closest_and_widest(self):
        # 1m is the lone tile; throwing it keeps the hand ready on 14s.
        c = discards("1m", "1s", "2s", "3s", "4s", "5s", "6s", "7s", "8s", "9s")
        hand = "123456789s1m"
        choice = self.bot.choose(decide("turn", hand + "", c, drawn="1s", melds=[{"kind": "pung", "tile": "5p"}]))
        self.assertEqual(c[choice]["tile"], "1m")


if __name__ == "__main__":
    unittest.main()
