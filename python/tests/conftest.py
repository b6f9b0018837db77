"""What the package's tests share: the project's case tables, the built
programs, and a check that a table test read rows."""
import os
import subprocess
import sys

TESTS_DIR = os.environ["CIRCLES_TESTS_DIR"]
sys.path.insert(0, TESTS_DIR)
sys.path.insert(0, os.path.join(TESTS_DIR, "e2e"))

from case_tables import rows  # noqa: E402
from run_cases import unescape  # noqa: E402

PROGRAM = os.environ["CIRCLES_PROGRAM"]
BATCH = os.environ["CIRCLES_BATCH"]


def table(name):
    """The rows of a case table; a table that gives no rows fails the test
    that reads it, which would otherwise check nothing."""
    found = list(rows(name))
    assert found, f"{name}: no rows read"
    return found


def run_program(command, data):
    """(stdout, stderr, status) of a built program on data."""
    done = subprocess.run([command], input=data, capture_output=True, timeout=60, check=False)
    return done.stdout, done.stderr, done.returncode


__all__ = ["BATCH", "PROGRAM", "rows", "run_program", "table", "unescape"]
