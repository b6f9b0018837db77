#!/usr/bin/env python3
"""Measures circles-batch against its speed anchors and the input floor and
prints the tables (called by bench/run-benchmarks after the build).

  circles-batch --jobs 1   one thread
  circles-batch --jobs N   N = the cores this process may use
  fgets + strtod           C: fgets, strtod, binary64 classification
  fast_float               C++: 1 MiB blocks, memchr, fast_float, binary64
  wc -l                    reads the same bytes and counts lines: the floor

Speed: each program reads a file of 1,000,000 seeded lines
(bench/generate_lines.py) from standard input and writes to /dev/null; all
are run alternately (bench/spawn_runs.c) and the best of REPETITIONS runs
counts; so does the least processor time (user and system, all threads),
which tells what the threads cost when the machine is too busy for the wall
time to show their gain. Fresh lines of three kinds (typical, long digit strings, exponent
notation), and 1000 typical lines replayed 1000 times, which a branch
predictor can learn. Peak resident memory (VmHWM at exit) for 1 MiB and
1 GiB of typical lines and for one line of 1 GiB (--skip-gib leaves out the
two 1 GiB inputs). The single run (one circles process per line) and the
start-up of each tool on an empty input complete the table. Below it,
callgrind's instructions per line over the first 100,000 fresh typical
lines, figures that a busy machine does not blur, and the machine's load
(/proc/loadavg) before and after.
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
KINDS = ("typical", "long", "exponent")
THREAD_MEMORY_KIB = 1024  # what the bound allows for each thread of --jobs N
MEMORY_KIB = 2048        # the batch's bound with one thread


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
                                     "--callgrind-out-file=/dev/null"] + program.split(),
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


def write_long_line(path):
    """One line of 1 GiB: white space, then the six numbers."""
    with open(path, "wb") as out:
        block = b" " * (1 << 20)
        for _ in range(1023):
            out.write(block)
        out.write(b" " * ((1 << 20) - 12) + b"0 0 2 2 0 1\n")


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def write_inputs(scratch, seed):
    """The fresh files of each kind and the replayed typical lines."""
    paths = {}
    for kind in KINDS:
        paths[kind] = os.path.join(scratch, kind + ".txt")
        with open(paths[kind], "wb") as out:
            subprocess.run([sys.executable, os.path.join(HERE, "generate_lines.py"), "--lines", str(LINES),
                            "--seed", str(seed), "--kind", kind], stdout=out, check=True)
    with open(paths["typical"], "rb") as f:
        head = b"".join(f.readline() for _ in range(1000))
    paths["replayed"] = os.path.join(scratch, "replayed.txt")
    with open(paths["replayed"], "wb") as out:
        out.write(head * (LINES // 1000))
    return paths


def check_lines(programs, path):
    """Each program does the work the figures claim: one line out per line in."""
    for program in programs:
        with open(path, "rb") as f:
            out = subprocess.run(program.split(), stdin=f, capture_output=True, check=True).stdout
        if out.count(b"\n") != LINES:
            sys.exit("%s wrote %d lines for %d" % (program, out.count(b"\n"), LINES))


def speed_rows(speed, processor, sizes, programs, names, batch_one, batch_all):
    rows = []
    for label in speed:
        for program in programs:
            seconds = LINES / speed[label][program]
            rows.append((label, names[program], "%.2f M" % (speed[label][program] / 1e6),
                         "%.0f" % (sizes[label] / seconds / 1e6), "%.0f" % (processor[label][program] * 1e3),
                         "%.2fx" % (speed[label][batch_one] / speed[label][program]),
                         "%.2fx" % (speed[label][batch_all] / speed[label][program])))
    return rows


def target_rows(speed, processor, names, batch_one, batch_all, fgets, fast, cores):
    rows = []
    for label, program, peer, target in (("typical", batch_one, fast, 1.3), ("typical", batch_one, fgets, 3.0),
                                         ("long", batch_one, fast, 1.0), ("exponent", batch_one, fast, 1.0),
                                         ("replayed", batch_one, fast, 1.0),
                                         ("typical", batch_all, batch_one, 0.9 * cores)):
        ratio = speed[label][program] / speed[label][peer]
        rows.append(("%s / %s, %s lines" % (names[program], names[peer], label), "%.2fx" % ratio,
                     ">= %.1fx" % target, "yes" if ratio >= target else "NO"))
    added = processor["typical"][batch_all] / processor["typical"][batch_one]
    rows.append(("processor time, %s / %s, typical lines" % (names[batch_all], names[batch_one]), "%.2fx" % added,
                 "-", "-"))
    return rows


def memory_rows(memory, names, batch_one, batch_all, cores):
    rows = []
    for program, bound in ((batch_one, MEMORY_KIB), (batch_all, MEMORY_KIB + cores * THREAD_MEMORY_KIB)):
        for label, kib in memory.items():
            rows.append(("%s, %s" % (names[program], label), "%d KiB" % kib[program], "<= %d KiB" % bound,
                         "yes" if kib[program] <= bound else "NO"))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--single-runs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=20261212)
    parser.add_argument("--skip-gib", action="store_true", help="leave out the 1 GiB inputs of the memory rows")
    args = parser.parse_args()

    batch = os.path.join(args.build, "tools", "batch", "circles-batch")
    single = os.path.join(args.build, "circles")
    fgets = os.path.join(args.build, "bench", "circles_peer_fgets")
    fast = os.path.join(args.build, "bench", "circles_peer_fast_float")
    spawner = os.path.join(args.build, "bench", "circles_spawn_runs")
    cores = len(os.sched_getaffinity(0))
    batch_one = batch + " --jobs 1"
    batch_all = "%s --jobs %d" % (batch, cores)
    floor = shutil.which("wc") + " -l"
    programs = [batch_one, batch_all, fgets, fast, floor]
    names = {batch_one: "circles-batch --jobs 1", batch_all: "circles-batch --jobs %d" % cores,
             fgets: "fgets + strtod", fast: "fast_float", floor: "wc -l"}
    load_before = load()

    with tempfile.TemporaryDirectory(dir=args.build) as scratch:
        paths = write_inputs(scratch, args.seed)
        check_lines(programs[:-1], paths["typical"])
        speed = {}
        processor = {}
        sizes = {}
        for label in KINDS + ("replayed",):
            print("lines per second, %s lines, best of %d ..." % (label, args.repetitions), file=sys.stderr)
            timing = spawn_runs(spawner, "time", args.repetitions, paths[label], programs)
            speed[label] = {p: LINES / (timing[p][2] / 1e9) for p in programs}  # the minimum
            processor[label] = {p: timing[p][5] / 1e9 for p in programs}
            sizes[label] = os.path.getsize(paths[label])

        print("peak resident memory ...", file=sys.stderr)
        memory = {}
        sized = [("1 MiB of lines", 1 << 20)] + ([] if args.skip_gib else [("1 GiB of lines", 1 << 30)])
        for label, size in sized:
            path = os.path.join(scratch, "sized.txt")
            write_sized(path, paths["typical"], size)
            memory[label] = {p: kib[0] for p, kib in spawn_runs(spawner, "rss", 1, path, programs[:-1]).items()}
            os.remove(path)
        if not args.skip_gib:
            path = os.path.join(scratch, "long_line.txt")
            write_long_line(path)
            found = spawn_runs(spawner, "rss", 1, path, [batch_one, batch_all])
            memory["one 1 GiB line"] = {p: kib[0] for p, kib in found.items()}
            os.remove(path)

        print("one process per line, and start-up ...", file=sys.stderr)
        one_line = os.path.join(scratch, "one_line.txt")
        with open(paths["typical"], "rb") as f, open(one_line, "wb") as out:
            out.write(f.readline())
        per_run = spawn_runs(spawner, "time", args.single_runs, one_line, [single])[single][0]
        empty = os.path.join(scratch, "empty.txt")
        open(empty, "wb").close()
        start = spawn_runs(spawner, "time", args.single_runs, empty, [batch_one, single])

        print("instructions per line (callgrind) ...", file=sys.stderr)
        sample = os.path.join(scratch, "sample.txt")
        with open(paths["typical"], "rb") as f, open(sample, "wb") as out:
            out.write(b"".join(f.readline() for _ in range(100000)))
        per_line = {p: instructions_per_line(p, sample, 100000) for p in (batch_one, fgets, fast)}

    print_table(("lines", "program", "lines/s", "MB/s", "processor ms", "--jobs 1 / it", "--jobs %d / it" % cores),
                speed_rows(speed, processor, sizes, programs, names, batch_one, batch_all))
    print()
    print_table(("target", "measured", "target", "met"),
                target_rows(speed, processor, names, batch_one, batch_all, fgets, fast, cores) +
                memory_rows(memory, names, batch_one, batch_all, cores))
    print()
    print("peak resident memory of the peers: " + "; ".join(
        "%s %s" % (label, " / ".join("%s %d KiB" % (names[p], memory[label][p]) for p in (fgets, fast)))
        for label in memory if fgets in memory[label]))
    print("one circles process per line (median of %d): %.0f lines/s; start-up on an empty input (median): "
          "circles-batch %.0f us, circles %.0f us" % (args.single_runs, 1e9 / per_run, start[batch_one][0] / 1000,
                                                      start[single][0] / 1000))
    print("instructions per line (callgrind, 100,000 fresh typical lines, start-up excluded): " +
          ", ".join("%s %.0f" % (names[p], per_line[p]) for p in per_line))
    print("machine load (/proc/loadavg, 1, 5 and 15 minutes): %s before, %s after, on %d cores"
          % (load_before, load(), cores))
    return 0


if __name__ == "__main__":
    sys.exit(main())
