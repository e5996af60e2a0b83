#!/usr/bin/env python3
"""A hostile bot: it never reads its input and never answers."""
import time

while True:
    time.sleep(60)
