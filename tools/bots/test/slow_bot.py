#!/usr/bin/env python3
"""A hostile bot: a valid answer (its first candidate), but every second one
comes only after SLOW seconds (the first argument, default 0.3), past the time
limit; the late answer arrives while the next question is already out."""
import json
import sys
import time

delay = float(sys.argv[1]) if len(sys.argv) > 1 else 0.3
count = 0
for line in sys.stdin:
    msg = json.loads(line)
    if msg["type"] != "decide":
        continue
    if count % 2:
        time.sleep(delay)
    print(json.dumps({"id": msg["id"], "choice": 0}), flush=True)
    count += 1
