#!/usr/bin/env python3
"""circles-explain as a user meets it: the case table's key facts (from
its JSON, which must parse), the run's own line and status against the
circles program on the same bytes, and the options, files and errors."""
import argparse
from decimal import Decimal
from fractions import Fraction
import json
import os
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from case_tables import rows  # noqa: E402
from emulators import reopens_closed_streams  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from run_cases import unescape  # noqa: E402


def facts(document):
    """The table's keys, as the JSON document gives them."""
    v = document["verdict"]
    exact = lambda e: "none" if e["answer"] is None else str(e["answer"])  # noqa: E731
    yes = lambda b: "yes" if b else "no"  # noqa: E731
    found = {"end": v["end"].split()[0], "status": str(v["exit_status"]), "numbers": str(v["numbers_read"]),
             "written": exact(v["exact_as_written"]), "read": exact(v["exact_as_read"]),
             "reading": yes(v["reading_decided"]), "evaluation": yes(v["evaluation_decided"]),
             "comparison": v.get("decided_comparison", "none"),
             "deciding": ",".join(d["step"] for d in v.get("deciding_roundings", [])) or "none"}
    if v["answer"] is not None:
        found["answer"] = str(v["answer"])
    if "fault" in v:
        found["fault"] = (v["fault"]["kind"] + ":" + v["fault"]["step"]).replace(" ", "-")
    return found


class Checks:
    def __init__(self, tool, circles, emulator):
        self.tool, self.circles = tool, circles
        self.passed = self.failed = self.skipped = 0
        self.reopens_closed_streams = reopens_closed_streams(emulator)

    def run(self, command, args=(), stdin=b"", cwd=None):
        return subprocess.run(command + list(args), input=stdin, capture_output=True, timeout=120, cwd=cwd)

    def expect(self, where, problems):
        if problems:
            self.failed += 1
            print(f"FAIL {where}\n  " + "\n  ".join(problems))
        else:
            self.passed += 1

    def skip(self, where, why):
        self.skipped += 1
        print(f"SKIP {where}: {why}")

    def table_case(self, where, data, expected):
        problems = []
        run = self.run(self.tool, ["--json"], data)
        if run.returncode != 0 or run.stderr:
            problems.append(f"status {run.returncode}, stderr {run.stderr!r}")
        try:
            document = json.loads(run.stdout)
        except ValueError as error:
            return self.expect(where, [f"JSON does not parse: {error}"])
        got = facts(document)
        for key, want in expected.items():
            if got.get(key) != want:
                problems.append(f"{key}={got.get(key)}, expected {want}")
        # The explained run is the run: the same line and status as circles.
        circles = self.run(self.circles, [], data)
        line = (circles.stdout or circles.stderr).decode("latin-1").rstrip("\r\n")
        verdict = document["verdict"]
        if (line, circles.returncode) != (verdict["message"], verdict["exit_status"]):
            problems.append(f"circles gives {line!r} status {circles.returncode}, the explanation "
                            f"{verdict['message']!r} status {verdict['exit_status']}")
        self.expect(where, problems)

    def option_case(self, where, args, status, stdout_has=None, stderr_has=None, stdin=b"", cwd=None,
                    stdout=None):
        run = self.run(self.tool, args, stdin, cwd)
        problems = []
        if run.returncode != status:
            problems.append(f"status {run.returncode}, expected {status}")
        if stdout is not None and run.stdout != stdout:
            problems.append(f"stdout {run.stdout[:200]!r}, expected {stdout[:200]!r}")
        if stdout_has is not None and stdout_has not in run.stdout:
            problems.append(f"stdout lacks {stdout_has!r}: {run.stdout[:200]!r}")
        if stderr_has is None and run.stderr:
            problems.append(f"stderr {run.stderr!r}")
        if stderr_has is not None:
            lines = run.stderr.decode("latin-1").splitlines()
            if len(lines) != 1 or stderr_has not in lines[0] or run.stdout:
                problems.append(f"expected one stderr line naming {stderr_has!r} and no stdout: "
                                f"{run.stderr!r} {run.stdout[:100]!r}")
        self.expect(where, problems)
        return run


def option_cases(checks):
    checks.option_case("--help", ["--help"], 0, stdout_has=b"--json")
    checks.option_case("--help names the exit status", ["--help"], 0, stdout_has=b"Exit status")
    checks.option_case("--version", ["--version"], 0, stdout=b"circles-explain 1.0.0\n")
    checks.option_case("unknown option", ["--bogus"], 2, stderr_has="--bogus")
    checks.option_case("unreadable file", ["no-such-input.txt"], 2, stderr_has="no-such-input.txt")
    checks.option_case("--input and a file", ["--input", "1", "file.txt"], 2, stderr_has="--input")
    with tempfile.TemporaryDirectory() as folder:
        checks.option_case("a folder is no input", [folder], 2, stderr_has=os.path.basename(folder))
        checks.option_case("a name with a line end, escaped", ["no\nsuch"], 2, stderr_has="no\\x0Asuch")
    data = b"0\r\n0\r\n0.5\r\n0.3\r\n0.4\r\n1\r\n" + b"then whatever follows"
    from_stdin = checks.option_case("standard input", [], 0, stdout_has=b"-2  (exit status 0)", stdin=data)
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "input.txt"), "wb") as file:
            file.write(data)
        checks.option_case("a file reads as standard input", ["input.txt"], 0, cwd=folder, stdout=from_stdin.stdout)
    checks.option_case("--input reads as standard input", ["--input", data.decode()], 0, stdout=from_stdin.stdout)
    # A number across the first 512-byte chunk, and one cut by 0x1A.
    run = checks.option_case("a number across chunks", ["--json"], 0, stdin=b" " * 509 + b"12345 0 1 0 0 1\x1a 7")
    texts = [n["text"] for n in json.loads(run.stdout)["reading"]]
    checks.expect("texts as read", [] if texts == ["12345", "0", "1", "0", "0", "1"] else [f"texts {texts}"])
    run = checks.option_case("CRs dropped", ["--json"], 0, stdin=b"1\r2 0 1 0 0 1")
    texts = [n["text"] for n in json.loads(run.stdout)["reading"]]
    checks.expect("CRs dropped from the texts", [] if texts[0] == "12" else [f"texts {texts}"])


def output_failure_cases(checks):
    """A write that fails is reported, with status 1, whatever was written."""
    for args in (["--input", "0 0 1 5 0 1"], ["--json", "--input", "0 0 1 5 0 1"], ["--help"], ["--version"]):
        if os.path.exists("/dev/full"):
            with open("/dev/full", "wb") as full:
                run = subprocess.run(checks.tool + args, stdout=full, stderr=subprocess.PIPE, timeout=120)
            checks.expect(f"{args} to a full device", [] if (run.returncode, run.stderr.count(b"\n"),
                          b"write" in run.stderr) == (1, 1, True) else [f"status {run.returncode}, {run.stderr!r}"])
        else:
            checks.skip(f"{args} to a full device", "no /dev/full")
        if checks.reopens_closed_streams:
            checks.skip(f"{args} to a closed output", "the emulator, Node, reopens it on /dev/null")
            continue
        run = subprocess.run(checks.tool + args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120,
                             preexec_fn=lambda: os.close(1))
        checks.expect(f"{args} to a closed output", [] if (run.returncode, run.stderr.count(b"\n"),
                      b"write" in run.stderr) == (1, 1, True) else [f"status {run.returncode}, {run.stderr!r}"])


# Texts and every digit of the binary64 value stored for them, and of the
# stored value minus the text: short values below 1 (once shown rounded to
# 1), a value whose nearest binary64 lies below it, a subnormal, a large one.
STORED_EXACTLY = [
    ("0.5", "0.5", "0"),
    ("0.95", "0.9499999999999999555910790149937383830547332763671875",
     "-4.44089209850062616169452667236328125e-17"),
    ("-0.1", "-0.1000000000000000055511151231257827021181583404541015625",
     "-5.5511151231257827021181583404541015625e-18"),
    ("1e23", "99999999999999991611392", "-8388608"),
    ("5e-324", None, None),  # every one of its 751 digits: compared as a value
]


def stored_exactly_cases(checks):
    for text, stored, moved in STORED_EXACTLY:
        run = checks.run(checks.tool, ["--json", "--input", f"{text} 0 1 0 0 1"])
        number = json.loads(run.stdout)["reading"][0]
        problems = []
        if Fraction(number["stored_exactly"]) != Fraction(Decimal(float(text))):
            problems.append(f"stored exactly {number['stored_exactly'][:60]}, expected {Decimal(float(text))}")
        want = {"stored_exactly": stored, "stored_minus_written": moved}
        for key, value in want.items():
            if value is not None and number[key] != value:
                problems.append(f"{key} {number[key]}, expected {value}")
        checks.expect(f"{text} stored exactly", problems)


def written_reach_cases(checks):
    """Zeros before the first digit or after the last one do not put a number
    beyond the exact comparison's reach: its value decides."""
    rest = b" 0 1 5 0 1"
    checks.table_case("25000 leading zeros", b"0" * 25000 + b"1" + rest, {"written": "0", "read": "0"})
    checks.table_case("25000 trailing zeros", b"1." + b"0" * 25000 + rest, {"written": "0", "read": "0"})
    checks.table_case("zeros after the point", b"0." + b"0" * 25000 + b"1e25001" + rest, {"written": "0"})
    checks.table_case("a large value is still beyond", b"1" + b"0" * 25000 + rest, {"written": "none"})


def documented_examples(checks):
    """The full example of docs/explain.md is the tool's output, byte for
    byte, and the README's excerpt (`| tail -n N`) is its last lines."""
    command = '$ circles-explain --input "'
    for document, excerpt in (("docs/explain.md", False), ("README.md", True)):
        with open(os.path.join(HERE, "..", "..", document), encoding="utf-8") as f:
            text = f.read()
        start = text.index(command) + len(command)
        data = text[start:text.index('"', start)]
        shown = text[text.index("\n", start) + 1:text.index("```", start)]
        if not excerpt:
            checks.option_case(f"the example of {document}", ["--input", data], 0, stdout=shown.encode())
            continue
        run = checks.run(checks.tool, ["--input", data], b"")
        checks.expect(f"the excerpt in {document}", [] if run.returncode == 0 and run.stdout.endswith(
            shown.encode()) else [f"status {run.returncode}; not the output's last lines: {shown!r}"])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--circles", required=True)
    parser.add_argument("program")
    options = parser.parse_args()
    emulator = shlex.split(options.emulator)
    checks = Checks(emulator + [os.path.abspath(options.program)], emulator + [os.path.abspath(options.circles)],
                    emulator)
    table_rows = 0
    for where, text, outcome in rows("explain.txt"):
        expected = dict(item.split("=", 1) for item in outcome.split())
        checks.table_case(f"{where}: {text}", unescape(text), expected)
        table_rows += 1
    option_cases(checks)
    output_failure_cases(checks)
    written_reach_cases(checks)
    stored_exactly_cases(checks)
    documented_examples(checks)
    print(f"circles-explain cases: {checks.passed} passed, {checks.failed} failed, {checks.skipped} skipped, "
          f"{table_rows} table rows")
    return 1 if checks.failed or table_rows == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
