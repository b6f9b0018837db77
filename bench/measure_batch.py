#!/usr/bin/env python3
"""Measures circles-batch against its two speed anchors and prints the table
(called by bench/run-benchmarks after the build).

  peer_fgets       C: fgets, strtod, binary64 classification
  peer_fast_float  C++: the whole input in memory, fast_float, binary64

Lines per second: each program reads a file of 1,000,000 seeded typical
lines (bench/generate_lines.py) from standard input and writes to
/dev/null; the three are run alternately (bench/spawn_runs.c), and the best
of REPETITIONS runs counts. Measured twice: on the fresh seeded lines, and
on 1000 of them replayed 1000 times, which a branch predictor can learn.
Peak resident memory (VmHWM at exit) for 1 MiB and 1 GiB of such lines, and
for the batch on one line of 1 GiB. The single run (one circles process per
line) and the start-up of each tool on an empty input complete the table.
Below it, callgrind's instructions per line over the first 100,000 fresh
lines, figures that a busy machine does not blur.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from markdown_table import print_table

HERE = os.path.dirname(os.path.abspath(__file__))
LINES = 1000000


def spawn_runs(spawner, mode, runs, input_path, programs):
    result = subprocess.run(["env", "-i", spawner, mode, str(runs), input_path] + programs,
                            check=True, capture_output=True)
    figures = {}
    for line in result.stdout.decode().splitlines():
        fields = line.split("\t")
        figures[fields[0]] = [int(field) for field in fields[1:]]
    return figures


def instructions_per_line(program, input_path, lines):
    """callgrind's count for a run over the lines, less one over an empty
    input (the start-up), per line."""
    counts = []
    for path in (os.devnull, input_path):
        with open(path, "rb") as stdin:
            result = subprocess.run(["env", "-i", shutil.which("valgrind"), "--tool=callgrind",
                                     "--callgrind-out-file=/dev/null", program],
                                    stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
        counts.append(int(re.search(rb"Collected : (\d+)", result.stderr).group(1)))
    return (counts[1] - counts[0]) / lines


def write_sized(path, source, size):
    """Whole lines of `source`, repeated, up to `size` bytes."""
    with open(source, "rb") as f:
        lines = f.read()
    with open(path, "wb") as out:
        left = size
        while left >= len(lines):
            out.write(lines)
            left -= len(lines)
        out.write(lines[:lines.rfind(b"\n", 0, left) + 1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--single-runs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=20261212)
    args = parser.parse_args()

    batch = os.path.join(args.build, "tools", "batch", "circles-batch")
    single = os.path.join(args.build, "circles")
    fgets = os.path.join(args.build, "bench", "circles_peer_fgets")
    fast = os.path.join(args.build, "bench", "circles_peer_fast_float")
    spawner = os.path.join(args.build, "bench", "circles_spawn_runs")
    programs = [batch, fgets, fast]
    names = {batch: "circles-batch", fgets: "fgets + strtod", fast: "fast_float"}

    with tempfile.TemporaryDirectory(dir=args.build) as scratch:
        fresh = os.path.join(scratch, "fresh.txt")
        with open(fresh, "wb") as out:
            subprocess.run([sys.executable, os.path.join(HERE, "generate_lines.py"), "--lines", str(LINES),
                            "--seed", str(args.seed)], stdout=out, check=True)
        with open(fresh, "rb") as f:
            head = b"".join(f.readline() for _ in range(1000))
        replayed = os.path.join(scratch, "replayed.txt")
        with open(replayed, "wb") as out:
            out.write(head * (LINES // 1000))
        # All three must do the work the figures claim: one line out per line in.
        for program in programs:
            with open(fresh, "rb") as f:
                out = subprocess.run([program], stdin=f, capture_output=True, check=True).stdout
            if out.count(b"\n") != LINES:
                sys.exit("%s wrote %d lines for %d" % (program, out.count(b"\n"), LINES))

        speed = {}
        for label, path in (("fresh", fresh), ("replayed", replayed)):
            print("lines per second, %s lines, best of %d ..." % (label, args.repetitions), file=sys.stderr)
            timing = spawn_runs(spawner, "time", args.repetitions, path, programs)
            speed[label] = {p: LINES / (timing[p][2] / 1e9) for p in programs}  # the minimum

        print("peak resident memory, 1 MiB and 1 GiB ...", file=sys.stderr)
        memory = {}
        for label, size in (("1 MiB", 1 << 20), ("1 GiB", 1 << 30)):
            path = os.path.join(scratch, "sized.txt")
            write_sized(path, fresh, size)
            memory[label] = spawn_runs(spawner, "rss", 1, path, programs)
            os.remove(path)
        long_line = os.path.join(scratch, "long_line.txt")
        with open(long_line, "wb") as out:
            # 1 GiB in all: all but the last MiB blank, then the case.
            block = b" " * (1 << 20)
            for _ in range((1 << 10) - 1):
                out.write(block)
            out.write(b" " * ((1 << 20) - 12) + b"0 0 2 2 0 1\n")
        line_memory = spawn_runs(spawner, "rss", 1, long_line, [batch])[batch][0]
        os.remove(long_line)

        print("one process per line, and start-up ...", file=sys.stderr)
        one_line = os.path.join(scratch, "one_line.txt")
        with open(one_line, "wb") as out:
            out.write(head[:head.index(b"\n") + 1])
        per_run = spawn_runs(spawner, "time", args.single_runs, one_line, [single])[single][0]
        empty = os.path.join(scratch, "empty.txt")
        open(empty, "wb").close()
        start = spawn_runs(spawner, "time", args.single_runs, empty, [batch, single])

        print("instructions per line (callgrind) ...", file=sys.stderr)
        sample = os.path.join(scratch, "sample.txt")
        with open(fresh, "rb") as f, open(sample, "wb") as out:
            out.write(b"".join(f.readline() for _ in range(100000)))
        per_line = {p: instructions_per_line(p, sample, 100000) for p in programs}

    rows = []
    for label in ("fresh", "replayed"):
        figures = speed[label]
        for peer, target in ((fgets, 2.5), (fast, 1.0)):
            ratio = figures[batch] / figures[peer]
            rows.append(("lines/s, %s lines, vs %s" % (label, names[peer]), "%.2f M" % (figures[batch] / 1e6),
                         "%.2f M" % (figures[peer] / 1e6), "%.2fx" % ratio, ">= %.1fx" % target,
                         "yes" if ratio >= target else "NO"))
    # Flat: the two sizes differ by less than one 64 KiB run of code pages,
    # the kernel's unit when it maps a program's code in.
    flat = abs(memory["1 GiB"][batch][0] - memory["1 MiB"][batch][0]) < 64
    for label in ("1 MiB", "1 GiB"):
        kib = memory[label]
        rows.append(("peak resident memory, %s of lines" % label, "%d KiB" % kib[batch][0],
                     "%d / %d KiB" % (kib[fgets][0], kib[fast][0]), "-", "<= 2048 KiB, flat",
                     "yes" if kib[batch][0] <= 2048 and flat else "NO"))
    rows.append(("peak resident memory, one 1 GiB line", "%d KiB" % line_memory, "-", "-", "<= 2048 KiB",
                 "yes" if line_memory <= 2048 else "NO"))
    rows.append(("one circles process per line (median of %d)" % args.single_runs,
                 "%.0f lines/s" % (1e9 / per_run), "-",
                 "batch %.0fx faster" % (speed["fresh"][batch] / (1e9 / per_run)), "-", "-"))
    rows.append(("start-up on empty input, median: circles-batch / circles", "%.0f us" % (start[batch][0] / 1000),
                 "%.0f us" % (start[single][0] / 1000), "%+.0f us" % ((start[batch][0] - start[single][0]) / 1000),
                 "-", "-"))

    header = ("measure", "circles-batch", "peer (fgets / fast_float)", "ratio", "target", "met")
    print_table(header, rows)
    print()
    print("instructions per line (callgrind, 100,000 fresh lines, start-up excluded): " +
          ", ".join("%s %.0f" % (names[p], per_line[p]) for p in programs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
