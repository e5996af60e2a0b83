#!/usr/bin/env python3
"""A hostile bot: answers every decision with something that is not a valid
answer, in turn: not JSON, wrong keys, a choice out of range, a negative or
fractional choice, an id never asked, a line far over the length limit, deep
nesting, an empty line. Its standard error carries terminal control bytes."""
import json
import sys

BAD = [
    lambda m: "this is not json",
    lambda m: json.dumps({"id": m["id"], "pick": 0}),
    lambda m: json.dumps({"id": m["id"], "choice": len(m["candidates"])}),
    lambda m: json.dumps({"id": m["id"], "choice": -1}),
    lambda m: json.dumps({"id": m["id"], "choice": 0.5}),
    lambda m: json.dumps({"id": m["id"] + 7, "choice": 0}),
    lambda m: json.dumps({"id": m["id"], "choice": 0, "pad": "x" * 10000}),
    lambda m: "[" * 3000 + "]" * 3000,
    lambda m: json.dumps({"id": m["id"], "choice": 0, "extra": True}),
    lambda m: json.dumps({"id": str(m["id"]), "choice": 0}),
    lambda m: "",
]
count = 0
for line in sys.stdin:
    msg = json.loads(line)
    if msg["type"] != "decide":
        continue
    if count == 0:
        sys.stderr.write("garbage bot \x1b[31mred\x1b[0m \x07bell\n")
        sys.stderr.flush()
    print(BAD[count % len(BAD)](msg), flush=True)
    count += 1
