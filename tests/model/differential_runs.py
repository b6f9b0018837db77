#!/usr/bin/env python3
"""Runs the built program on generated inputs and compares every outcome
(answer, or fault and exit status) with the exact model. Seeded, so a
failure names an input that reproduces it."""
import argparse
import random
import shlex
import subprocess
import sys

from exact_model import Fault, classify, convert

TRIPLES = [(3, 4, 5), (5, 12, 13), (8, 15, 17), (7, 24, 25), (20, 21, 29), (9, 40, 41),
           (0, 1, 1), (1, 0, 1), (0, 0, 0)]
FAULT_STATUS = {"invalid": 3, "overflow": 4}


def decimal(rng, units, exponent):
    """A decimal text for units x 10^exponent, in one of several spellings."""
    text = str(units)
    style = rng.randrange(3)
    if style == 0:
        return f"{text}e{exponent}"
    if exponent >= 0:
        return text + "0" * exponent if style == 1 else f"{text}E+{exponent}"
    sign = "-" if text.startswith("-") else ""
    digits = text.lstrip("-").rjust(-exponent + 1, "0")
    return f"{sign}{digits[:exponent]}.{digits[exponent:]}"


def touching(rng):
    """Circles that touch from inside or outside in exact decimal arithmetic,
    moved by a random offset: the roundings decide the answer."""
    a, b, d = rng.choice(TRIPLES)
    scale = rng.randint(-12, 12)
    k = rng.randint(1, 999)
    x0, y0 = rng.randint(-10**6, 10**6), rng.randint(-10**6, 10**6)
    r2 = rng.randint(0, 10**4)
    r1 = r2 + d * k if rng.random() < 0.5 else d * k - r2
    first = [x0, y0, r1]
    second = [x0 + a * k * rng.choice((1, -1)), y0 + b * k * rng.choice((1, -1)), r2]
    if rng.random() < 0.5:
        first, second = second, first
    return [decimal(rng, v, scale) for v in first + second]


def binary(rng):
    """Exact binary64 configurations written with 17 digits, near tangency."""
    e = rng.randint(-1070, 1020)
    d = rng.uniform(1, 2) * 2.0 ** e
    x0 = rng.uniform(-1, 1) * 2.0 ** rng.randint(-1074, e + 4)
    r2 = rng.uniform(0, 1) * d
    r1 = d + r2 if rng.random() < 0.5 else d - r2
    values = [x0, 0.0, r1, x0 + d, 0.0, r2]
    if rng.random() < 0.5:
        values = [values[1], values[0], values[2], values[4], values[3], values[5]]
    return [repr(v) for v in values]


def extreme(rng):
    """Values near the overflow and underflow thresholds, and the specials."""
    pool = ["+INF", "-INF", "+NAN", "-NAN", "0", "-0", "1",
            "1.3407807929942596e154", "1.3407807929942597e154", "9.480751908109177e153",
            "8.98846567431158e307", "8.988465674311579e307", "1.7976931348623157e308",
            "1.5717277847026285e-162", "1.5717277847026288e-162", "4.9406564584124654e-324",
            "1e400", "1e-400", "1.189731495357231764e4932", "1.189731495357231765e4932"]
    return [("-" + w if w[0].isdigit() and rng.random() < 0.3 else w)
            for w in (rng.choice(pool) for _ in range(6))]


def random_digits(rng):
    """Numbers of 1 to 25 digits with the point anywhere and any exponent."""
    def one():
        digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 25)))
        point = rng.randint(0, len(digits))
        text = digits[:point] + "." + digits[point:] if rng.random() < 0.7 else digits
        if rng.random() < 0.6:
            text += f"e{rng.randint(-330, 330)}"
        return ("-" if rng.random() < 0.3 else "") + text
    return [one() for _ in range(6)]


GENERATORS = [touching, binary, extreme, random_digits]


def model_outcome(words):
    """(stdout, stderr, status) that the exact model predicts."""
    try:
        code = classify(*[convert(w) for w in words])
        return f"{code}\r\n".encode(), b"", 0
    except Fault as fault:
        text = {"invalid": b"circles: invalid floating-point operation\r\n",
                "overflow": b"circles: floating-point overflow\r\n"}[fault.kind]
        return b"", text, FAULT_STATUS[fault.kind]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--cases", type=int, default=400)
    parser.add_argument("--seed", type=int, default=20261211)
    parser.add_argument("program")
    options = parser.parse_args()
    command = shlex.split(options.emulator) + [options.program]
    rng = random.Random(options.seed)
    failures, ran = 0, 0
    for i in range(options.cases):
        words = GENERATORS[i % len(GENERATORS)](rng)
        text = " ".join(words)
        want = model_outcome(words)
        run = subprocess.run(command, input=text.encode() + b"\n", capture_output=True,
                             timeout=120)
        got = (run.stdout, run.stderr, run.returncode)
        ran += 1
        if got != want:
            failures += 1
            print(f"FAIL case {i}: {text}\n  model   {want!r}\n  program {got!r}")
            if failures >= 5:
                break
    print(f"program against the exact model: {ran - failures} passed, {failures} failed, "
          f"{options.cases - ran} not run after the failures (seed {options.seed})")
    if ran == 0:
        print("FAIL: no case was run")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
