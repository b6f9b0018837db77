#!/usr/bin/env python3
"""Writes LINES seeded input lines to standard output, six numbers each
over the same circles, a mix of all four answers. The kinds:

  typical   short decimals as a person would type them (small integers and
            numbers with one to three decimals, some negative)
  long      long digit strings as another program prints them, 16 to 19
            significant digits
  exponent  exponent notation, 6 to 17 significant digits (1.2345e+02)

  bench/generate_lines.py [--lines N] [--seed S] [--kind KIND]
"""
import argparse
import random
import sys


def number(rng, low, high):
    value = rng.uniform(low, high)
    places = rng.choice((0, 0, 1, 1, 2, 3))
    return str(round(value)) if places == 0 else f"{value:.{places}f}"


def long_number(rng, low, high):
    return f"{rng.uniform(low, high):.{rng.randint(16, 19)}g}"


def exponent_number(rng, low, high):
    return f"{rng.uniform(low, high):.{rng.randint(5, 16)}e}"


KINDS = {"typical": number, "long": long_number, "exponent": exponent_number}


def line(rng, write):
    x1, y1, x2, y2 = (write(rng, -100, 100) for _ in range(4))
    r1, r2 = (write(rng, 0, 120) for _ in range(2))
    return " ".join((x1, y1, r1, x2, y2, r2))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--lines", type=int, default=1000000)
    parser.add_argument("--seed", type=int, default=20261212)
    parser.add_argument("--kind", choices=sorted(KINDS), default="typical")
    options = parser.parse_args()
    rng = random.Random(options.seed)
    out = sys.stdout.buffer
    for _ in range(options.lines):
        out.write(line(rng, KINDS[options.kind]).encode() + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
