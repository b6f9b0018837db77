#!/usr/bin/env python3
"""Runs pytest on the named test files, after checking that the Python
modules they need are installed.

A missing module fails the test and names the Debian package that has it
(Debian names a Python module's package python3-<module>). With the
environment variable CIRCLES_ALLOW_SKIPS=1 it exits 77 instead, which CTest
shows as skipped (SKIP_RETURN_CODE).

    run_pytest.py --needs numpy,pandas -- FILE... [pytest options]
"""
import argparse
import importlib.util
import os
import sys

SKIPPED = 77


def missing_modules(names):
    return [name for name in names if importlib.util.find_spec(name) is None]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--needs", default="", help="comma-separated Python modules")
    parser.add_argument("pytest_args", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    needs = ["pytest"] + [name for name in args.needs.split(",") if name]
    missing = missing_modules(needs)
    if missing:
        packages = " ".join(f"python3-{name}" for name in missing)
        print(f"run_pytest: missing Python modules {', '.join(missing)}: install the Debian packages "
              f"{packages} (scripts/setup python)", file=sys.stderr)
        return SKIPPED if os.environ.get("CIRCLES_ALLOW_SKIPS") == "1" else 1
    import pytest
    pytest_args = [a for a in args.pytest_args if a != "--"]
    return pytest.main(["-q", "-p", "no:cacheprovider", *pytest_args])


if __name__ == "__main__":
    sys.exit(main())
