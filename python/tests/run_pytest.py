#!/usr/bin/env python3
"""Runs pytest on the named test files, after checking that the Python
modules they need are installed (requirements.py).

    run_pytest.py --needs numpy,pandas -- FILE... [pytest options]
"""
import argparse
import sys

from requirements import require


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--needs", default="", help="comma-separated Python modules")
    parser.add_argument("pytest_args", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    require(["pytest"] + [name for name in args.needs.split(",") if name])
    import pytest
    return pytest.main(["-q", "-p", "no:cacheprovider", *[a for a in args.pytest_args if a != "--"]])


if __name__ == "__main__":
    sys.exit(main())
