#!/usr/bin/env python3
"""Measures the five figures of a run of circles against their references
and prints the table (called by bench/run-benchmarks after the build).

Process-level rows compare the program with the floor program, a static C
program that reads standard input once and writes one 3-byte line:
  instructions  callgrind's count for one whole run, start-up included
  wall time     median of RUNS runs of each, the two alternated
  peak memory   VmHWM of the process, at its exit
Every process runs with an empty environment: the C library's start-up
walks the environment, and the figures should not depend on whoever runs
the script.

Function-level rows compare the program's code with the same steps done by
the x87 unit in long double (Google Benchmark, median CPU time over the
repetitions, benchmarks interleaved at random), in ns per call: on a small
replayed set, and on 131072 fresh inputs of each mix (bench/fresh_inputs.h).
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from markdown_table import print_table

INPUT = b"0 0 2 2 0 1"
ANSWER = b"1\r\n"


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs)


def instructions(program, input_path):
    with open(input_path, "rb") as stdin:
        result = subprocess.run(
            ["env", "-i", shutil.which("valgrind"), "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
            stdin=stdin, capture_output=True, check=True)
    found = re.search(rb"Collected : (\d+)", result.stderr)
    if not found:
        sys.exit("no instruction count from callgrind for " + program)
    return int(found.group(1))


def kernel_instructions(executable, kernel, runs=16000):
    """Instructions of one call of a benchmark kernel, or None where the
    kernel does not exist (no x87 unit)."""
    counts = []
    for count in (0, runs):
        result = subprocess.run([shutil.which("valgrind"), "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                 executable, kernel, str(count)], capture_output=True)
        if result.returncode != 0:
            return None
        counts.append(int(re.search(rb"Collected : (\d+)", result.stderr).group(1)))
    return (counts[1] - counts[0]) / runs


def spawn_runs(spawner, mode, runs, input_path, programs):
    result = run(["env", "-i", spawner, mode, str(runs), input_path] + programs)
    figures = {}
    for line in result.stdout.decode().splitlines():
        fields = line.split("\t")
        figures[fields[0]] = [int(field) for field in fields[1:]]
    return figures


def benchmarks(executable, repetitions):
    result = run([executable, "--benchmark_filter=^BM_(classify|read)_(fresh_[a-z-]+_)?(program|x87)$",
                  "--benchmark_repetitions=%d" % repetitions,
                  "--benchmark_enable_random_interleaving=true",
                  "--benchmark_report_aggregates_only=true",
                  "--benchmark_format=json"])
    report = json.loads(result.stdout)
    medians = {}
    for entry in report["benchmarks"]:
        if entry.get("error_occurred"):
            sys.exit("benchmark %s failed: %s" % (entry["name"], entry.get("error_message")))
        if entry.get("aggregate_name") == "median":
            medians[entry["run_name"]] = entry["cpu_time"]  # time_unit is ns
    return medians


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--rss-runs", type=int, default=50)
    parser.add_argument("--repetitions", type=int, default=15)
    args = parser.parse_args()

    program = os.path.join(args.build, "circles")
    floor = os.path.join(args.build, "bench", "circles_floor")
    spawner = os.path.join(args.build, "bench", "circles_spawn_runs")
    suite = os.path.join(args.build, "bench", "circles_benchmarks")
    kernels = os.path.join(args.build, "bench", "circles_kernel_runs")

    with tempfile.TemporaryDirectory() as scratch:
        input_path = os.path.join(scratch, "input")
        with open(input_path, "wb") as file:
            file.write(INPUT)
        # Both must do the work the figures claim: the answer, status 0.
        for executable in (program, floor):
            answer = run([executable], input=INPUT).stdout
            if answer != ANSWER:
                sys.exit("%s answered %r, not %r" % (executable, answer, ANSWER))

        print("instructions (callgrind) ...", file=sys.stderr)
        program_instructions = instructions(program, input_path)
        floor_instructions = instructions(floor, input_path)

        print("wall time, %d runs of each ..." % args.runs, file=sys.stderr)
        timing = spawn_runs(spawner, "time", args.runs, input_path, [floor, program])
        print("peak resident memory, %d runs of each ..." % args.rss_runs, file=sys.stderr)
        memory = spawn_runs(spawner, "rss", args.rss_runs, input_path, [floor, program])

    print("Google Benchmark, %d repetitions ..." % args.repetitions, file=sys.stderr)
    medians = benchmarks(suite, args.repetitions)

    print("instructions per call (callgrind) ...", file=sys.stderr)
    per_call = {kernel: kernel_instructions(kernels, kernel)
                for kernel in ("classify", "classify-x87", "read", "read-x87")}

    rows = []

    def ratio_row(measure, value, reference, unit, target, digits=0):
        ratio = value / reference
        fmt = "%%.%df %%s" % digits
        rows.append((measure, fmt % (value, unit), fmt % (reference, unit), "%.2fx" % ratio,
                     "<= %.1fx" % target, "yes" if ratio <= target else "NO"))

    ratio_row("instructions per run (input `0 0 2 2 0 1`)", program_instructions, floor_instructions,
              "", 1.2)
    ratio_row("wall time per run (median of %d, alternated)" % args.runs,
              timing[program][0] / 1000, timing[floor][0] / 1000, "us", 1.1, 1)
    program_kib, floor_kib = memory[program][0], memory[floor][0]
    extra = program_kib - floor_kib
    rows.append(("peak resident memory", "%d KiB" % program_kib, "%d KiB" % floor_kib,
                 "%+d KiB" % extra, "<= +1024 KiB", "yes" if extra <= 1024 else "NO"))
    for name, label, target in (
            ("classify", "classify_circles, 1024 replayed mixed pairs", 1.0),
            ("classify_fresh_typical", "classify_circles, fresh typical pairs", 0.8),
            ("classify_fresh_spread", "classify_circles, fresh spread pairs", 0.8),
            ("classify_fresh_near-tangent", "classify_circles, fresh near-tangent pairs", 4.0),
            ("read", "reading six numbers, 16 replayed typical lines", 1.5),
            ("read_fresh_typical", "reading six numbers, fresh typical lines", 1.5),
            ("read_fresh_long-digits", "reading six numbers, fresh long-digit lines", 1.5)):
        program_ns = medians.get("BM_%s_program" % name)
        x87_ns = medians.get("BM_%s_x87" % name)
        if x87_ns is None:
            rows.append((label, "%.1f ns" % program_ns, "(no x87 here)", "-", "<= %.1fx" % target, "-"))
        else:
            ratio_row(label, program_ns, x87_ns, "ns", target, 1)

    header = ("measure", "circles", "floor / x87 reference", "ratio", "target", "met")
    print_table(header, rows)
    print()
    print("instructions per call (callgrind), circles / x87 reference:")
    for label, name in (("classify_circles", "classify"), ("reading six numbers", "read")):
        program_count, x87_count = per_call[name], per_call[name + "-x87"]
        if x87_count:
            print("  %-20s %6.0f / %5.0f  (%.2fx)" % (label, program_count, x87_count, program_count / x87_count))
        else:
            print("  %-20s %6.0f" % (label, program_count))
    print("wall time detail (us): median / mean / min / p10 / p90")
    for name, path in (("circles", program), ("floor", floor)):
        print("  %-8s %s" % (name, " / ".join("%.1f" % (ns / 1000) for ns in timing[path][:5])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
