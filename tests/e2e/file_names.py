#!/usr/bin/env python3
"""Runs circles-batch and circles-explain on files whose names are not ASCII,
as a user would name them on the command line, from the folder that holds
them. Under Windows (wine) these names reach the tools only through the wide
command line and open only through the wide file calls: 円.txt has no
spelling in the ANSI code page, and ő.txt in it reads as o.txt, so a file
o.txt with other contents lies beside it to catch the wrong one.

Each tool reads every named file and must answer with its contents; a
missing non-ASCII name must fail with the tool's status and a message that
names it in UTF-8. Checked and failed cases are counted apart; the test
fails when a case failed or none ran.
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile

# Each file: its name and contents, and what circles-batch answers for them.
FILES = [
    ("円.txt", b"0 0 2 2 0 1\n", b"1\n"),
    ("ő.txt", b"0 0 2 0 0 1\n", b"2\n"),
    ("o.txt", b"0 0 1 5 0 1\n", b"0\n"),
    ("ä ü 円 ő.txt", b"0 0 1 0 0 2\n", b"-2\n"),
]
MISSING = "無い.txt"
USAGE_OR_INPUT_ERROR = 2


class Counts:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, where, holds, detail=""):
        if holds:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {where}{': ' + detail if detail else ''}")


def run(command, folder):
    # Wine turns the command line and the file names from the locale's
    # encoding into UTF-16: that encoding must be UTF-8.
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run(command, cwd=folder, env=environment, capture_output=True, timeout=120, check=False)


def check_batch(counts, prefix, batch, folder):
    for name, _, answer in FILES:
        result = run(prefix + [batch, name], folder)
        counts.check(f"circles-batch {name}", result.returncode == 0 and result.stdout == answer,
                     f"status {result.returncode}, stdout {result.stdout!r}, stderr {result.stderr!r}")
    # All in one run, in the order given.
    names = [name for name, _, _ in FILES]
    result = run(prefix + [batch] + names, folder)
    counts.check("circles-batch with every name", result.stdout == b"".join(a for _, _, a in FILES),
                 f"stdout {result.stdout!r}")
    result = run(prefix + [batch, MISSING], folder)
    counts.check(f"circles-batch {MISSING} (missing)",
                 result.returncode == USAGE_OR_INPUT_ERROR
                 and f"cannot open {MISSING}:".encode() in result.stderr,
                 f"status {result.returncode}, stderr {result.stderr!r}")


def check_explain(counts, prefix, explain, folder):
    for name, contents, _ in FILES:
        from_file = run(prefix + [explain, name], folder)
        # The same bytes given as --input: the explanation must be the same.
        from_text = run(prefix + [explain, "--input", contents.decode()], folder)
        counts.check(f"circles-explain {name}",
                     from_file.returncode == 0 and from_text.returncode == 0 and from_file.stdout == from_text.stdout,
                     f"status {from_file.returncode}, stderr {from_file.stderr!r}")
    result = run(prefix + [explain, MISSING], folder)
    counts.check(f"circles-explain {MISSING} (missing)",
                 result.returncode == USAGE_OR_INPUT_ERROR and f"cannot read {MISSING}".encode() in result.stderr,
                 f"status {result.returncode}, stderr {result.stderr!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--emulator", default="", help="command that runs the programs, if any")
    parser.add_argument("batch", help="the circles-batch program")
    parser.add_argument("explain", help="the circles-explain program")
    options = parser.parse_args()
    prefix = shlex.split(options.emulator) if options.emulator else []
    counts = Counts()
    with tempfile.TemporaryDirectory() as folder:
        for name, contents, _ in FILES:
            with open(os.path.join(folder, name), "wb") as file:
                file.write(contents)
        check_batch(counts, prefix, os.path.abspath(options.batch), folder)
        check_explain(counts, prefix, os.path.abspath(options.explain), folder)
    print(f"file_names: {counts.passed} checked, 0 skipped, {counts.failed} failed")
    return 0 if counts.failed == 0 and counts.passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
