#!/usr/bin/env python3
"""Measures the Python package circles against what a Python user would
otherwise run, and prints one Markdown table (not a test: nothing here
asserts a time).

  classify      10,000,000 fresh float64 pairs: circles.classify against
                the numpy expression a user would write (binary64, not
                exact): squared distance, then np.where over dr*dr >= D and
                sr*sr > D
  scalar call   circles.classify on six Python floats against a Python
                function doing the same binary64 arithmetic; then on six
                numpy.float64 (what DataFrame.apply passes) and on six
                Python ints, against the float call
  read_csv      500,000 fresh rows of six 17-digit numbers: circles.read_csv
                on the CSV bytes against circles.run_lines on the same
                rows as lines (both in memory), and pandas.read_csv (its
                own, inexact, float parser) for reference
  run_lines     1,000,000 fresh typical lines (bench/generate_lines.py):
                circles.run_lines on the bytes in memory and on the file,
                against circles-batch reading the file into /dev/null
  Dask          8 files of 250,000 lines: run_lines per file on a
                LocalCluster of 2 worker processes (client.map, fresh
                keys each time) against one process

The best of REPETITIONS runs counts. The load average is printed before
and after: on a shared machine the figures are only as steady as it.

  measure_python.py --build BUILD [--repetitions N] [--only classify,csv,lines,dask]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
import timeit

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from markdown_table import print_table  # noqa: E402


def best_seconds(function, repetitions):
    best = float("inf")
    for _ in range(repetitions):
        start = time.perf_counter()
        function()
        best = min(best, time.perf_counter() - start)
    return best


def numpy_expression(np, x1, y1, r1, x2, y2, r2):
    """What a user writes without the package: binary64 throughout."""
    dx = x1 - x2
    dy = y1 - y2
    distance = dx * dx + dy * dy
    dr = r1 - r2
    sr = r1 + r2
    return np.where(dr * dr >= distance, np.where(dr >= 0, 2, -2), np.where(sr * sr > distance, 1, 0))


def python_function(x1, y1, r1, x2, y2, r2):
    dx = x1 - x2
    dy = y1 - y2
    distance = dx * dx + dy * dy
    dr = r1 - r2
    if dr * dr >= distance:
        return 2 if dr >= 0 else -2
    return 1 if (r1 + r2) * (r1 + r2) > distance else 0


def classify_rows(circles, np, repetitions):
    rng = np.random.default_rng(20261212)
    size = 10_000_000
    columns = [rng.uniform(-100, 100, size) for _ in range(2)] + [rng.uniform(0, 120, size)]
    columns += [rng.uniform(-100, 100, size) for _ in range(2)] + [rng.uniform(0, 120, size)]
    x1, y1, r1, x2, y2, r2 = columns
    ours = best_seconds(lambda: circles.classify(x1, y1, r1, x2, y2, r2), repetitions)
    theirs = best_seconds(lambda: numpy_expression(np, x1, y1, r1, x2, y2, r2), repetitions)
    pair = (ns(ours, size), ns(theirs, size), f"{theirs / ours:.1f}x")
    return [["classify, 10M fresh float64 pairs (ns a pair)", *pair]] + scalar_rows(circles, np, repetitions)


def scalar_rows(circles, np, repetitions):
    """One call at a time, the kinds alternated in each repetition, each
    kind's best kept."""
    floats = (0.0, 0.0, 0.4, 0.6, 0.0, 1.0)
    kinds = {
        "python": (python_function, floats),
        "float": (circles.classify, floats),
        "numpy.float64": (circles.classify, tuple(np.float64(v) for v in floats)),
        "int": (circles.classify, (0, 0, 2, 2, 0, 1)),
    }
    calls = 200_000
    best = {kind: float("inf") for kind in kinds}
    for _ in range(repetitions):
        for kind, (function, args) in kinds.items():
            best[kind] = min(best[kind], timeit.timeit(lambda: function(*args), number=calls))
    return [["classify, one call on six floats vs the Python function (ns a call)", ns(best["float"], calls),
             ns(best["python"], calls), f"{best['float'] / best['python']:.2f}x of the function's time"],
            ["classify, six numpy.float64 vs six floats (ns a call)", ns(best["numpy.float64"], calls),
             ns(best["float"], calls), f"{best['numpy.float64'] / best['float']:.2f}x of the float call"],
            ["classify, six Python ints vs six floats (ns a call)", ns(best["int"], calls),
             ns(best["float"], calls), f"{best['int'] / best['float']:.2f}x of the float call"]]


def csv_rows(circles, np, repetitions):
    import io

    import pandas

    rng = np.random.default_rng(20261213)
    rows = 500_000
    values = rng.uniform(-100, 100, (rows, 6))
    lines = "\n".join(" ".join(f"{v:.17g}" for v in row) for row in values) + "\n"
    as_lines = lines.encode()
    as_csv = ("x1,y1,r1,x2,y2,r2\n" + lines.replace(" ", ",")).encode()
    best = {"read_csv": float("inf"), "run_lines": float("inf"), "pandas": float("inf")}
    for _ in range(repetitions):
        for kind, function in [("read_csv", lambda: circles.read_csv(as_csv)),
                               ("run_lines", lambda: circles.run_lines(as_lines)),
                               ("pandas", lambda: pandas.read_csv(io.BytesIO(as_csv)))]:
            best[kind] = min(best[kind], best_seconds(function, 1))
    per_second = {kind: f"{rows / seconds / 1e6:.2f}M" for kind, seconds in best.items()}
    return [["read_csv vs run_lines, 500k fresh rows in memory (rows/s)", per_second["read_csv"],
             per_second["run_lines"], f"{best['run_lines'] / best['read_csv']:.2f}x"],
            ["read_csv vs pandas.read_csv (inexact), the same rows (rows/s)", per_second["read_csv"],
             per_second["pandas"], f"{best['pandas'] / best['read_csv']:.2f}x"]]


def ns(seconds, count):
    return f"{seconds / count * 1e9:.1f}"


def lines_rows(circles, build, work, repetitions):
    path = os.path.join(work, "lines.txt")
    with open(path, "wb") as out:
        subprocess.run([sys.executable, os.path.join(os.path.dirname(HERE), "generate_lines.py"),
                        "--lines", "1000000"], stdout=out, check=True)
    with open(path, "rb") as f:
        data = f.read()
    batch = os.path.join(build, "tools", "batch", "circles-batch")

    def run_batch():
        with open(path, "rb") as source, open(os.devnull, "wb") as sink:
            subprocess.run([batch], stdin=source, stdout=sink, check=True)

    memory = best_seconds(lambda: circles.run_lines(data), repetitions)
    from_file = best_seconds(lambda: circles.run_lines(path), repetitions)
    program = best_seconds(run_batch, repetitions)
    per_second = [f"{1e6 / s / 1e6:.2f}M" for s in (memory, from_file, program)]
    return [["run_lines, 1M fresh lines, bytes in memory (lines/s)", per_second[0], per_second[2],
             f"{program / memory:.2f}x"],
            ["run_lines, 1M fresh lines, from the file (lines/s)", per_second[1], per_second[2],
             f"{program / from_file:.2f}x"]]


def dask_rows(circles, build, work, repetitions):
    from distributed import Client, LocalCluster
    generate = os.path.join(os.path.dirname(HERE), "generate_lines.py")
    paths = []
    for seed in range(8):
        path = os.path.join(work, f"part-{seed}.txt")
        with open(path, "wb") as out:
            subprocess.run([sys.executable, generate, "--lines", "250000", "--seed", str(seed)], stdout=out,
                           check=True)
        paths.append(path)
    alone = best_seconds(lambda: [circles.run_lines(p) for p in paths], repetitions)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        # Fresh keys each time (pure=False): no result is reused.
        def spread_once():
            return client.gather(client.map(circles.run_lines, paths, pure=False))

        spread_once()   # the workers' imports, once
        spread = best_seconds(spread_once, repetitions)
    lines = 8 * 250_000
    return [["run_lines over 8 files, Dask 2 workers vs one process (lines/s)", f"{lines / spread / 1e6:.2f}M",
             f"{lines / alone / 1e6:.2f}M", f"{alone / spread:.2f}x"]]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--only", default="classify,csv,lines,dask", help="comma-separated parts to measure")
    options = parser.parse_args()
    sys.path.insert(0, os.path.join(os.path.abspath(options.build), "python"))
    os.environ["PYTHONPATH"] = os.path.join(os.path.abspath(options.build), "python")  # for Dask's workers
    import numpy as np

    import circles
    print(f"load average before: {open('/proc/loadavg').read().strip()}; cores: {os.cpu_count()}; "
          f"OPENBLAS_CORETYPE={os.environ.get('OPENBLAS_CORETYPE', '(unset)')}")
    parts = options.only.split(",")
    rows = classify_rows(circles, np, options.repetitions) if "classify" in parts else []
    rows += csv_rows(circles, np, options.repetitions) if "csv" in parts else []
    with tempfile.TemporaryDirectory() as work:
        rows += lines_rows(circles, options.build, work, options.repetitions) if "lines" in parts else []
        rows += dask_rows(circles, options.build, work, options.repetitions) if "dask" in parts else []
    print_table(["measure", "circles", "against", "ratio"], rows)
    print(f"load average after: {open('/proc/loadavg').read().strip()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
