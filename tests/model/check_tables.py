#!/usr/bin/env python3
"""Checks that the case tables' expectations follow from the exact model,
so that a wrong table entry cannot vouch for a wrong program."""
import os
import re
import sys

from exact_model import Fault, classify, convert

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from case_tables import rows  # noqa: E402

NUMBER = re.compile(r"^([+-](INF|NAN)|[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d*)?)$")


def circle_outcome(text):
    try:
        values = [convert(word) for word in text.split()]
        return str(classify(*values))
    except Fault as fault:
        return f"{fault.kind} {fault.step}"


def same_value(a, b):
    return repr(a) == repr(b) or (a != a and b != b and repr(a)[0] == repr(b)[0])


def reader_mismatch(text, outcome):
    """None when the row agrees with the model, else a description; rows
    that are not plain lists of numbers are left to the unit tests."""
    words = text.strip('"').split(" ")
    if "\\" in text or not all(NUMBER.match(w) for w in words):
        return None
    kind, _, listed = outcome.partition(":")
    expected = [float(v) for v in listed.split()]
    got = []
    for word in words[:6]:
        try:
            got.append(convert(word))
        except Fault:
            return None if kind == "overflow" and expected == got else f"model faults at {word}"
    if kind == "overflow":
        return "model does not fault"
    if len(got) != int(kind) or not all(same_value(a, b) for a, b in zip(got, expected)):
        return f"model reads {got}"
    return None


def main():
    failures, checked = 0, 0
    for where, text, outcome in rows("circles.txt"):
        got = circle_outcome(text)
        checked += 1
        if got != outcome:
            failures += 1
            print(f"FAIL {where}: {text} => table says {outcome}, model says {got}")
    for where, text, outcome in rows("reader.txt"):
        problem = reader_mismatch(text, outcome)
        checked += 1
        if problem:
            failures += 1
            print(f"FAIL {where}: {text} => {outcome}: {problem}")
    print(f"tables against the exact model: {checked - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
