#!/usr/bin/env python3
"""Writes LINES seeded typical input lines to standard output: six short
decimals each, as a person would type them (small integers and numbers with
one to three decimals, some negative), a mix of all four answers.

  bench/generate_lines.py [--lines N] [--seed S]
"""
import argparse
import random
import sys


def number(rng, low, high):
    value = rng.uniform(low, high)
    places = rng.choice((0, 0, 1, 1, 2, 3))
    return str(round(value)) if places == 0 else f"{value:.{places}f}"


def line(rng):
    x1, y1, x2, y2 = (number(rng, -100, 100) for _ in range(4))
    r1, r2 = (number(rng, 0, 120) for _ in range(2))
    return " ".join((x1, y1, r1, x2, y2, r2))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--lines", type=int, default=1000000)
    parser.add_argument("--seed", type=int, default=20261212)
    options = parser.parse_args()
    rng = random.Random(options.seed)
    out = sys.stdout.buffer
    for _ in range(options.lines):
        out.write(line(rng).encode() + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
