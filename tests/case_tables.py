"""The rows of the case tables in tests/cases/, for the Python drivers.

A row is `input => outcome`; blank lines and lines starting with # are
skipped. Each row comes with where it stands (`file:line`)."""
import os

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases")


def rows(name):
    with open(os.path.join(CASES, name), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                left, _, right = line.rpartition("=>")
                yield f"{name}:{number}", left.strip(), right.strip()
