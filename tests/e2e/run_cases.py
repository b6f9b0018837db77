#!/usr/bin/env python3
"""Runs the built circles program as a user would: bytes on standard input,
then standard output bytes, standard error and the exit status checked.

The case tables are shared with the unit tests, so every target (native or
under an emulator) is held to the same bytes and statuses.
"""
import argparse
import os
import shlex
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_tables import rows  # noqa: E402

FAULT_TEXT = {
    "invalid": (b"circles: invalid floating-point operation\r\n", 3),
    "overflow": (b"circles: floating-point overflow\r\n", 4),
}


def unescape(quoted):
    """The bytes of a double-quoted table field (\\r \\n \\t \\\\ \\" \\xHH)."""
    body, out, i = quoted[1:-1], bytearray(), 0
    while i < len(body):
        ch = body[i]
        if ch != "\\":
            out += ch.encode("latin-1")
            i += 1
            continue
        kind = body[i + 1]
        if kind == "x":
            out.append(int(body[i + 2:i + 4], 16))
            i += 4
            continue
        out += {"r": b"\r", "n": b"\n", "t": b"\t"}.get(kind, kind.encode("latin-1"))
        i += 2
    return bytes(out)


def table(name):
    for where, text, outcome in rows(name):
        yield where, text, outcome.split()


def expected(outcome):
    """(stdout, stderr, status) for an outcome word list from a table."""
    if outcome[0] in FAULT_TEXT:
        message, status = FAULT_TEXT[outcome[0]]
        return b"", message, status
    if outcome[0] == "short":
        return b"", b"circles: expected 6 numbers, read %s\r\n" % outcome[1].encode(), 2
    return outcome[0].encode() + b"\r\n", b"", 0


class Runner:
    def __init__(self, emulator, program):
        self.command = shlex.split(emulator) + [program] if emulator else [program]
        self.failures = 0
        self.passed = 0

    def run(self, stdin_bytes, args=(), **kwargs):
        return subprocess.run(self.command + list(args), input=stdin_bytes,
                              capture_output=True, timeout=120, **kwargs)

    def check(self, where, stdin_bytes, want, args=()):
        got = self.run(stdin_bytes, args)
        self.compare(where, (got.stdout, got.stderr, got.returncode), want)

    def expect_rows(self, name, rows):
        """A table that read no rows checked nothing: that is a failure."""
        if rows == 0:
            self.failures += 1
            print(f"FAIL {name}: no rows read")

    def compare(self, where, got, want):
        if got == want:
            self.passed += 1
            return
        self.failures += 1
        print(f"FAIL {where}\n  want {want!r}\n  got  {got!r}")


def circle_cases(runner):
    rows = 0
    for where, text, outcome in table("circles.txt"):
        runner.check(where, text.encode() + b"\n", expected(outcome))
        rows += 1
    runner.expect_rows("circles.txt", rows)


def stream_cases(runner):
    rows = 0
    for where, text, outcome in table("streams.txt"):
        runner.check(where, unescape(text), expected(outcome))
        rows += 1
    runner.expect_rows("streams.txt", rows)


def length_limit_cases(runner):
    # A number is cut after 32767 bytes; the rest begins the next number.
    at_limit = b"0." + b"0" * 32764 + b"5"
    runner.check("limit: 32767-byte number", at_limit + b" 0 1 5 0 1", expected(["0"]))
    past = b"0." + b"0" * 32765 + b"2"   # 32768 bytes: the 2 becomes a number
    runner.check("limit: 32768-byte number", past + b" 5 0 0 1", expected(["2"]))
    runner.check("limit: cut into a short input", past + b" 0", expected(["short", "3"]))
    digits = b"1" + b"0" * 32766 + b"5"   # 10^32766 read as 32767 digits, then 5
    runner.check("limit: digits past the limit", b"0 0 " + digits + b" 0 0", expected(["2"]))


def argument_cases(runner):
    runner.check("arguments are ignored", b"0 0 2 2 0 1", expected(["1"]),
                 args=["--help", "-2", "x"])


def output_failure_cases(runner):
    """A failed write of the answer is not an error: the status stays 0."""
    closed = subprocess.run(runner.command, input=b"0 0 2 2 0 1", stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, timeout=120,
                            preexec_fn=lambda: os.close(1))
    runner.compare("closed standard output", (closed.stderr, closed.returncode), (b"", 0))
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            got = subprocess.run(runner.command, input=b"0 0 2 2 0 1", stdout=full,
                                 stderr=subprocess.PIPE, timeout=120)
        runner.compare("full device", (got.stderr, got.returncode), (b"", 0))
    # A reader that has already gone: no death by a broken pipe.
    read_end, write_end = os.pipe()
    os.close(read_end)
    got = subprocess.run(runner.command, input=b"0 0 2 2 0 1", stdout=write_end,
                         stderr=subprocess.PIPE, timeout=120)
    os.close(write_end)
    runner.compare("broken pipe", (got.stderr, got.returncode), (b"", 0))


def input_failure_cases(runner):
    """A closed or unreadable standard input reads as an empty one."""
    want = (b"", b"circles: expected 6 numbers, read 0\r\n", 2)
    closed = subprocess.run(runner.command, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=120, preexec_fn=lambda: os.close(0))
    runner.compare("closed standard input", (closed.stdout, closed.stderr, closed.returncode),
                   want)
    directory = os.open(HERE, os.O_RDONLY)
    try:
        got = subprocess.run(runner.command, stdin=directory, capture_output=True, timeout=120)
    finally:
        os.close(directory)
    runner.compare("unreadable standard input", (got.stdout, got.stderr, got.returncode), want)


def interactive_cases(runner):
    """One line written, standard input kept open: the run must end at once."""
    for where, line, want in [
        ("interactive answer", b"0 0 2 2 0 1\n", expected(["1"])),
        ("interactive fault", b"2e4932\n", expected(["overflow"])),
    ]:
        proc = subprocess.Popen(runner.command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        proc.stdin.write(line)
        proc.stdin.flush()
        try:
            proc.wait(timeout=60)
            out, err = proc.stdout.read(), proc.stderr.read()
            runner.compare(where, (out, err, proc.returncode), want)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            runner.compare(where, "still waiting for input", want)
        finally:
            proc.stdin.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--emulator", default="", help="command that runs the program, if any")
    parser.add_argument("program")
    options = parser.parse_args()
    runner = Runner(options.emulator, options.program)
    started = time.monotonic()
    for group in (circle_cases, stream_cases, length_limit_cases, argument_cases,
                  output_failure_cases, input_failure_cases, interactive_cases):
        group(runner)
    print(f"end-to-end: {runner.passed} passed, {runner.failures} failed "
          f"({time.monotonic() - started:.1f} s)")
    return 1 if runner.failures else 0


if __name__ == "__main__":
    sys.exit(main())
