#!/usr/bin/env python3
"""A hostile bot: answers its first N decisions (the first argument, default 5)
with the first candidate, then exits with status 3 in the middle of a hand."""
import json
import sys

left = int(sys.argv[1]) if len(sys.argv) > 1 else 5
for line in sys.stdin:
    msg = json.loads(line)
    if msg["type"] != "decide":
        continue
    if left == 0:
        sys.exit(3)
    print(json.dumps({"id": msg["id"], "choice": 0}), flush=True)
    left -= 1
