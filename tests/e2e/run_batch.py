#!/usr/bin/env python3
"""Runs the built circles-batch as a user would and holds every output line
to what one run of the built circles program gives for the same bytes.

Groups:
  lines       every row of the case tables and seeded generated lines (answers,
              both faults, short lines, NUL and high bytes, lone CRs, 0x1A, the
              number length limit), all in one batch, each line also run alone
  framing     empty lines, a last line without LF, CR LF lines, --crlf, a long line
  options     --help, --version, unknown options, unreadable and missing files,
              the thread count read as decimal (the threads it starts counted)
  jobs        --jobs N for several N gives the bytes of --jobs 1, from a pipe and
              from a file, on the lines above, without the last LF, CR LF, --crlf,
              empty input and lines, lines longer than a thread's block
  output      full device, closed output, a reader that has gone away (also
              with --jobs 2)
  interactive an open pipe: each answer arrives before the next line is sent
              (--jobs 1 and 2)
  parallel    GNU parallel --pipe --keep-order over a seeded file of 100,000 lines
              gives the bytes of one batch run (native builds only)

Checked, skipped and failed cases are counted apart; the test fails when a
case failed or when a group that must have rows had none.
"""
import argparse
import os
import random
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "model"))
from case_tables import rows  # noqa: E402
from differential_runs import GENERATORS  # noqa: E402
from emulators import failed_to_start, reopens_closed_streams  # noqa: E402
from run_cases import unescape  # noqa: E402

LIMIT = 32767  # the longest number, in bytes
SINGLE_RUN_WORDS = {
    b"circles: invalid floating-point operation\r\n": (b"invalid", 3),
    b"circles: floating-point overflow\r\n": (b"overflow", 4),
}


class Counts:
    def __init__(self):
        self.passed = self.failed = self.skipped = 0

    def compare(self, where, got, want):
        if got == want:
            self.passed += 1
            return True
        self.failed += 1
        print(f"FAIL {where}\n  want {want!r}\n  got  {got!r}")
        return False

    def skip(self, where, why):
        self.skipped += 1
        print(f"SKIP {where}: {why}")

    def missing(self, where, package):
        """A check whose tool is not installed: a failure that names the
        package, or a skip where the run allows skips."""
        if skips_allowed():
            self.skip(where, f"needs the Debian package {package}")
        else:
            self.failed += 1
            print(f"FAIL {where}: needs the Debian package {package} (scripts/setup test installs it; "
                  f"{ALLOW_SKIPS}=1 skips instead)")


ALLOW_SKIPS = "CIRCLES_ALLOW_SKIPS"
SKIPPED_STATUS = 77  # CTest reports the test as skipped (SKIP_RETURN_CODE)


def skips_allowed():
    return os.environ.get(ALLOW_SKIPS, "") not in ("", "0")


class Programs:
    def __init__(self, emulator, batch, single):
        prefix = shlex.split(emulator) if emulator else []
        self.batch = prefix + [batch]
        self.single = prefix + [single]
        self.emulator = prefix
        self.native = not prefix
        self.reopens_closed_streams = reopens_closed_streams(prefix)
        self.emulator_reruns = 0

    def run_batch(self, stdin_bytes, args=(), **kwargs):
        got = subprocess.run(self.batch + list(args), input=stdin_bytes, capture_output=True,
                             timeout=600, **kwargs)
        return got.stdout, got.stderr, got.returncode

    def run_single(self, line):
        """One run of circles on these bytes; a run the emulator failed to
        start is made again, at most twice, and the summary counts it."""
        for reruns in range(3):
            got = subprocess.run(self.single, input=line, capture_output=True, timeout=120)
            if reruns == 2 or not failed_to_start(self.emulator, got):
                return got
            self.emulator_reruns += 1

    def single_word(self, line):
        """The batch's word for one run of circles on these bytes."""
        got = self.run_single(line)
        if got.returncode == 0 and got.stdout.endswith(b"\r\n") and not got.stderr:
            return got.stdout[:-2]
        if got.stderr in SINGLE_RUN_WORDS and SINGLE_RUN_WORDS[got.stderr][1] == got.returncode:
            return SINGLE_RUN_WORDS[got.stderr][0]
        prefix = b"circles: expected 6 numbers, read "
        if got.stderr.startswith(prefix) and got.returncode == 2 and not got.stdout:
            return b"short " + got.stderr[len(prefix):-2]
        return b"(unexpected single run: %r)" % ((got.stdout, got.stderr, got.returncode),)


def split_lines(data):
    """The batch's lines: the bytes before each LF, and a last line without one."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return lines


# ---- lines ------------------------------------------------------------------

def table_lines():
    """Every row of the input tables, each split into its lines."""
    found = []
    for name, quoted in (("circles.txt", False), ("reader.txt", True), ("streams.txt", True)):
        for where, text, _ in rows(name):
            data = unescape(text) if quoted else text.encode("latin-1")
            found += [(where, line) for line in split_lines(data)] or [(where, b"")]
    return found


def mangled(rng, text):
    """The line with one of the input rules put to work inside it."""
    data = bytearray(text.encode())
    at = rng.randint(0, len(data))
    trick = rng.randrange(5)
    if trick == 0:
        data[at:at] = b"\r" * rng.randint(1, 3)           # lone CRs join their neighbours
    elif trick == 1:
        data[at:at] = b"\x1a"                              # ends the line's input
    elif trick == 2:
        data[at:at] = bytes([0])                           # not a number byte
    elif trick == 3:
        data[at:at] = bytes([rng.randint(0x80, 0xFF)])     # a high byte
    else:
        data += b"\r"                                      # a CR before the LF
    return bytes(data)


def limit_line(rng):
    """A number at, or just past, the 32767-byte limit among five short ones."""
    length = LIMIT + rng.choice((-1, 0, 1, 2))
    if rng.random() < 0.5:
        number = b"0." + b"0" * (length - 3) + b"5"
    else:
        number = b"1" + b"0" * (length - 2) + b"5"
    numbers = [b"0", b"0", b"1", b"5", b"0", b"1"]
    numbers[rng.randrange(6)] = number
    return b" ".join(numbers)


def generated_lines(seed, count):
    rng = random.Random(seed)
    found = []
    for i in range(count):
        kind = i % 8
        if kind < 4:
            words = GENERATORS[kind](rng)
            line = " ".join(words).encode()
        elif kind == 4:
            words = GENERATORS[rng.randrange(len(GENERATORS))](rng)
            line = mangled(rng, " ".join(words))
        elif kind == 5:
            words = GENERATORS[rng.randrange(len(GENERATORS))](rng)
            line = " ".join(words[:rng.randrange(6)]).encode()
            if rng.random() < 0.5:
                line += rng.choice((b" x", b" -", b" .", b" 1e", b"\t"))
        elif kind == 6:
            line = bytes(rng.choice(b"0123456789 .-+eE\r\t\x00\x1a\x80\xff") for _ in range(rng.randint(0, 40)))
        else:
            line = limit_line(rng) if i % 32 == 7 else mangled(rng, "0 0 2 2 0 1")
        found.append((f"generated line {i} (seed {seed})", line.replace(b"\n", b" ")))
    return found


def line_cases(programs, counts, seed, count):
    tables = table_lines()
    if not tables:
        counts.compare("lines: the case tables", "no rows read", "rows")
        return
    cases = tables + generated_lines(seed, count)
    got_out, got_err, status = programs.run_batch(b"".join(line + b"\n" for _, line in cases))
    counts.compare("lines: status and standard error", (status, got_err), (0, b""))
    got = split_lines(got_out)
    counts.compare("lines: one output line per line", len(got), len(cases))
    singles = {}
    for (where, line), word in zip(cases, got):
        if line not in singles:
            singles[line] = programs.single_word(line)
        counts.compare(f"{where}: {line[:60]!r}", word, singles[line])


# ---- framing ----------------------------------------------------------------

def framing_cases(programs, counts):
    answer = b"0 0 2 2 0 1"
    for where, data, args, want in [
        ("empty input", b"", [], b""),
        ("one empty line", b"\n", [], b"short 0\n"),
        ("empty lines", b"\n\n" + answer + b"\n\n", [], b"short 0\nshort 0\n1\nshort 0\n"),
        ("last line without LF", answer + b"\n0 0 1 0 0 1", [], b"1\n-2\n"),
        ("CR LF lines", answer + b"\r\n0 0 1 0 0 1\r\n", [], b"1\n-2\n"),
        ("a lone CR is no line end", b"0 0 2 2\r0 1\n", [], b"short 5\n"),
        ("--crlf", answer + b"\n\n2e4932\n", ["--crlf"], b"1\r\nshort 0\r\noverflow\r\n"),
        ("text after the sixth number", answer + b" 7 x\x1a\n+INF 0 1 +INF 0 1 junk\n", [],
         b"1\ninvalid\n"),
        ("0x1A ends one line, not the input", b"0 0 2\x1a 0 0 1\n" + answer + b"\n", [],
         b"short 3\n1\n"),
        ("- reads standard input", answer + b"\n", ["-"], b"1\n"),
    ]:
        counts.compare(f"framing: {where}", programs.run_batch(data, args), (want, b"", 0))
    # A line far longer than any buffer streams through: white space, then
    # the numbers, and a long tail after the sixth.
    long_line = b" " * (5 << 20) + b"0 0 1 5 0 1 " + b"9" * (3 << 20)
    counts.compare("framing: an 8 MiB line", programs.run_batch(long_line + b"\n" + answer),
                   (b"0\n1\n", b"", 0))


# ---- jobs -------------------------------------------------------------------

THREAD_BLOCK = 1 << 20  # the bytes a thread of --jobs N answers at a time


def jobs_inputs(seed, count):
    """Inputs whose lines fall across the threads' blocks in every way."""
    lines = b"".join(line + b"\n" for _, line in table_lines() + generated_lines(seed, count))
    many = lines * (1 + 3 * THREAD_BLOCK // len(lines))
    long_line = b" " * (THREAD_BLOCK + 100) + b"0 0 1 5 0 1 " + b"7" * (THREAD_BLOCK // 2)
    return [
        ("the case tables and generated lines, several blocks", many),
        ("the same without the last LF", many[:-1]),
        ("CR LF lines", many[:THREAD_BLOCK].replace(b"\n", b"\r\n")),
        ("empty input", b""),
        ("empty lines: more answer bytes than line bytes", b"\n" * (THREAD_BLOCK + 7)),
        ("lines longer than a block among short ones",
         lines[:5000] + long_line + b"\n" + lines + long_line + b"\n" + long_line + b"\n" + lines[:5000]),
        ("a line of exactly one block, then one more byte", b"1" * (THREAD_BLOCK - 1) + b"\n0 0 2 2 0 1\n"),
        ("a long last line without LF", lines[:5000] + long_line),
    ]


def jobs_cases(programs, counts, seed, count, scratch):
    """--jobs N against --jobs 1, whose lines the other groups hold to single runs."""
    path = os.path.join(scratch, "jobs.txt")
    for where, data in jobs_inputs(seed, count):
        with open(path, "wb") as f:
            f.write(data)
        for args in ([], ["--crlf"]):
            want = programs.run_batch(data, ["--jobs", "1"] + args)
            if not counts.compare(f"jobs: {where} {args}, --jobs 1", (want[1], want[2]), (b"", 0)):
                continue
            for jobs in ("2", "3", "8"):
                counts.compare(f"jobs: {where} {args}, --jobs {jobs} from a pipe",
                               programs.run_batch(data, ["--jobs", jobs] + args), want)
                counts.compare(f"jobs: {where} {args}, -j {jobs} from a file",
                               programs.run_batch(b"", ["-j", jobs, path] + args), want)


# The thread count as written, and what the batch makes of it: the threads
# it runs, or the reason it refuses the text. Decimal only, as other tools
# read a count: a leading zero is not octal and 0x is not hexadecimal.
JOBS_TEXTS = [
    ("010", 10), ("08", 8), ("0000003", 3), ("1", 1), ("256", 256),
    ("0x10", b"is not a number"), ("0X1", b"is not a number"), ("-1", b"is not a number"),
    ("+4", b"is not a number"), ("two", b"is not a number"), ("1e1", b"is not a number"),
    (" 2", b"is not a number"), ("2 ", b"is not a number"), ("", b"is not a number"),
    ("0", b"not in range"), ("000", b"not in range"), ("257", b"not in range"),
    ("99999999999999999999", b"not in range"),
]


def running_threads(process):
    """The threads of a running process, from /proc; None where there is none."""
    try:
        with open(f"/proc/{process.pid}/status") as status:
            for line in status:
                if line.startswith("Threads:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def threads_started(programs, jobs):
    """The threads circles-batch -j JOBS runs while it waits on an open pipe:
    it starts them all before its first read."""
    process = subprocess.Popen(programs.batch + ["-j", jobs], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # Wait for at least the threads asked, then a little more, so that a
    # count read as larger than written shows too.
    seen = None
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        seen = running_threads(process)
        if seen is None:
            break
        if seen >= int(jobs):
            time.sleep(0.2)
            seen = running_threads(process)
            break
        time.sleep(0.01)
    out, err = process.communicate(b"0 0 2 2 0 1\n", timeout=120)
    return seen, (out, err, process.returncode)


def jobs_option_cases(programs, counts):
    for text, outcome in JOBS_TEXTS:
        where = f"options: -j {text!r}"
        if isinstance(outcome, bytes):
            # --jobs= with nothing after it is the count left out, refused as such.
            for args in [["-j", text]] + ([[f"--jobs={text}"]] if text else []):
                out, err, status = programs.run_batch(b"0 0 2 2 0 1\n", args)
                counts.compare(f"{where} refused as {args}",
                               (out, status, one_line_naming(err, "--jobs"), outcome in err),
                               (b"", 2, True, True))
            continue
        counts.compare(f"{where} answers", programs.run_batch(b"0 0 2 2 0 1\n", ["-j", text]), (b"1\n", b"", 0))
        if not programs.native or not os.path.isdir("/proc/self"):
            counts.skip(f"{where} runs {outcome} threads", "threads are counted from /proc, on native Linux runs")
            continue
        seen, ran = threads_started(programs, text)
        counts.compare(f"{where} runs {outcome} threads", (seen, ran), (outcome, (b"1\n", b"", 0)))


# ---- options and files ------------------------------------------------------

def one_line_naming(stderr, name):
    return stderr.startswith(b"circles-batch: ") and stderr.count(b"\n") == 1 and \
        stderr.endswith(b"\n") and name.encode() in stderr


def option_cases(programs, counts, scratch):
    out, err, status = programs.run_batch(b"", ["--help"])
    counts.compare("options: --help", (status, err, all(w in out for w in (
        b"Usage", b"--crlf", b"--version", b"short N", b"invalid", b"overflow", b"Exit status"))),
        (0, b"", True))
    counts.compare("options: --version", programs.run_batch(b"", ["--version"]),
                   (b"circles-batch 1.0.0\n", b"", 0))
    for option in ("--bogus", "-x", "--crlf-lines"):
        out, err, status = programs.run_batch(b"0 0 2 2 0 1\n", [option])
        counts.compare(f"options: {option} refused", (out, status, one_line_naming(err, option)),
                       (b"", 2, True))
    out, err, status = programs.run_batch(b"0 0 2 2 0 1\n", ["--jobs"])
    counts.compare("options: --jobs without its count refused", (out, status, one_line_naming(err, "--jobs")),
                   (b"", 2, True))
    jobs_option_cases(programs, counts)


    first = os.path.join(scratch, "first.txt")
    third = os.path.join(scratch, "third.txt")
    missing = os.path.join(scratch, "missing.txt")
    with open(first, "wb") as f:
        f.write(b"0 0 2 2 0 1\n0 0 1 0 0 1")   # no LF at its end: still its own line
    with open(third, "wb") as f:
        f.write(b"0 0 2 0 0 1\n")
    counts.compare("files: read in order, each last line its own",
                   programs.run_batch(b"0 0 1 5 0 1\n", [first, "-", third]),
                   (b"1\n-2\n0\n2\n", b"", 0))
    # An unreadable file is named and skipped; the others are still answered.
    for where, bad in (("a missing file", missing), ("a directory", scratch)):
        out, err, status = programs.run_batch(b"", [first, bad, third])
        counts.compare(f"files: {where} between two", (out, status, one_line_naming(err, os.path.basename(bad))),
                       (b"1\n-2\n2\n", 2, True))
    out, err, status = programs.run_batch(b"", [missing])
    counts.compare("files: only a missing file", (out, status, one_line_naming(err, "missing.txt")),
                   (b"", 2, True))
    out, err, status = programs.run_batch(b"", [os.path.join(scratch, "two\nlines")])
    counts.compare("files: a name with a line end, escaped", (out, status, one_line_naming(err, "two\\x0Alines")),
                   (b"", 2, True))


# ---- output failures --------------------------------------------------------

def output_cases(programs, counts, args):
    batch = programs.batch + args
    lines = b"0 0 2 2 0 1\n" * 1000
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            got = subprocess.run(batch, input=lines, stdout=full, stderr=subprocess.PIPE,
                                 timeout=120)
        counts.compare(f"output {args}: full device", (got.returncode, one_line_naming(got.stderr, "write")),
                       (1, True))
    else:
        counts.skip(f"output {args}: full device", "no /dev/full")
    if programs.reopens_closed_streams:
        counts.skip(f"output {args}: closed standard output", "the emulator, Node, reopens it on /dev/null")
    else:
        closed = subprocess.run(batch, input=lines, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                timeout=120, preexec_fn=lambda: os.close(1))
        counts.compare(f"output {args}: closed standard output",
                       (closed.returncode, one_line_naming(closed.stderr, "write")), (1, True))
    for option in ("--help", "--version"):
        if os.path.exists("/dev/full"):
            with open("/dev/full", "wb") as full:
                got = subprocess.run(programs.batch + [option], stdout=full, stderr=subprocess.PIPE, timeout=120)
            counts.compare(f"output: {option} to a full device",
                           (got.returncode, one_line_naming(got.stderr, "write")), (1, True))
        else:
            counts.skip(f"output: {option} to a full device", "no /dev/full")
        if programs.reopens_closed_streams:
            counts.skip(f"output: {option} to a closed output", "the emulator, Node, reopens it on /dev/null")
            continue
        got = subprocess.run(programs.batch + [option], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             timeout=120, preexec_fn=lambda: os.close(1))
        counts.compare(f"output: {option} to a closed output",
                       (got.returncode, one_line_naming(got.stderr, "write")), (1, True))
    # A reader that has gone away: quiet, status 1.
    read_end, write_end = os.pipe()
    os.close(read_end)
    got = subprocess.run(batch, input=lines, stdout=write_end, stderr=subprocess.PIPE,
                         timeout=120)
    os.close(write_end)
    counts.compare(f"output {args}: broken pipe", (got.returncode, got.stderr), (1, b""))
    # A reader that goes away in the middle of a long output.
    with tempfile.TemporaryFile() as many:
        many.write(b"0 0 2 2 0 1\n" * 300000)
        many.seek(0)
        running = subprocess.Popen(batch, stdin=many, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        running.stdout.read(100)
        running.stdout.close()
        err = running.stderr.read()
        running.wait(timeout=120)
        counts.compare(f"output {args}: reader gone midway", (running.returncode, err), (1, b""))


# ---- interactive ------------------------------------------------------------

def read_line_within(stream, seconds):
    """One line from a pipe, or None if none arrives in time."""
    deadline = time.monotonic() + seconds
    line = b""
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            return None
        chunk = os.read(stream.fileno(), 1)
        if not chunk:
            return line or None
        line += chunk
    return line


def interactive_cases(programs, counts, args):
    batch = subprocess.Popen(programs.batch + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    try:
        for line, want in ((b"0 0 2 2 0 1\n", b"1\n"), (b"2e4932\n", b"overflow\n"), (b"\n", b"short 0\n"),
                           (b"0 0 1 0 0 1 and the rest", None), (b" of the line\n", b"-2\n")):
            batch.stdin.write(line)
            batch.stdin.flush()
            if want is None:
                continue
            got = read_line_within(batch.stdout, 60)
            counts.compare(f"interactive {args}: {line!r} answered while the pipe stays open", got, want)
    finally:
        batch.stdin.close()
        rest = batch.stdout.read()
        batch.wait(timeout=60)
    counts.compare(f"interactive {args}: ends when the input ends", (rest, batch.returncode), (b"", 0))


# ---- GNU parallel -----------------------------------------------------------

def parallel_cases(programs, counts, seed, scratch):
    # Under an emulator each block starts the emulator, so fewer lines.
    count = 100000 if programs.native else 10000
    where = f"parallel: --pipe --keep-order, 4 jobs over {count:,} lines"
    parallel = shutil.which("parallel")
    if not parallel:
        counts.missing(where, "parallel")
        return
    rng = random.Random(seed)
    path = os.path.join(scratch, "lines.txt")
    with open(path, "wb") as f:
        for i in range(count):
            words = GENERATORS[i % len(GENERATORS)](rng)
            f.write(" ".join(words[:6 if i % 10 else rng.randrange(7)]).encode() + b"\n")
    with open(path, "rb") as f:
        one = subprocess.run(programs.batch, stdin=f, capture_output=True, timeout=600)
    counts.compare("parallel: one batch run", (one.returncode, one.stderr, one.stdout.count(b"\n")),
                   (0, b"", count))
    with open(path, "rb") as f:
        split = subprocess.run([parallel, "--will-cite", "--pipe", "--keep-order", "--jobs", "4",
                                "--block", "64k"] + programs.batch,
                               stdin=f, capture_output=True, timeout=600)
    counts.compare(where, (split.returncode, split.stderr, split.stdout == one.stdout), (0, b"", True))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--emulator", default="", help="command that runs the programs, if any")
    parser.add_argument("--lines", type=int, default=800, help="generated lines")
    parser.add_argument("--seed", type=int, default=20261212)
    parser.add_argument("--write-lines", metavar="PATH",
                        help="only write the table and generated lines to PATH, for comparing platforms")
    parser.add_argument("batch", nargs="?")
    parser.add_argument("single", nargs="?")
    options = parser.parse_args()
    if options.write_lines:
        with open(options.write_lines, "wb") as out:
            out.write(b"".join(line + b"\n" for _, line in table_lines() + generated_lines(options.seed, options.lines)))
        return 0
    if not options.batch or not options.single:
        parser.error("the batch and single-run programs are needed")
    programs = Programs(options.emulator, options.batch, options.single)
    counts = Counts()
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as scratch:
        line_cases(programs, counts, options.seed, options.lines)
        framing_cases(programs, counts)
        option_cases(programs, counts, scratch)
        jobs_cases(programs, counts, options.seed, options.lines, scratch)
        for args in (["--jobs", "1"], ["--jobs", "2"]):
            output_cases(programs, counts, args)
            interactive_cases(programs, counts, args)
        parallel_cases(programs, counts, options.seed, scratch)
    print(f"circles-batch end-to-end: {counts.passed} checked and passed, {counts.failed} failed, "
          f"{counts.skipped} skipped ({time.monotonic() - started:.1f} s)")
    if programs.emulator_reruns:
        print(f"the emulator failed to start circles {programs.emulator_reruns} times; those runs were made again")
    if counts.failed:
        return 1
    return SKIPPED_STATUS if counts.skipped else 0


if __name__ == "__main__":
    sys.exit(main())
