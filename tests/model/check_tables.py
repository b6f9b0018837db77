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


SKIPPED = "skipped"


def reader_mismatch(text, outcome):
    """None when the row agrees with the model, SKIPPED for rows that are not
    plain lists of numbers (left to the unit tests), else a description."""
    words = text.strip('"').split(" ")
    if "\\" in text or not all(NUMBER.match(w) for w in words):
        return SKIPPED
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
    passed, skipped, failures = 0, 0, 0
    for where, text, outcome in rows("circles.txt"):
        got = circle_outcome(text)
        if got != outcome:
            failures += 1
            print(f"FAIL {where}: {text} => table says {outcome}, model says {got}")
        else:
            passed += 1
    for where, text, outcome in rows("reader.txt"):
        problem = reader_mismatch(text, outcome)
        if problem == SKIPPED:
            skipped += 1
        elif problem:
            failures += 1
            print(f"FAIL {where}: {text} => {outcome}: {problem}")
        else:
            passed += 1
    print(f"tables against the exact model: {passed} passed, {skipped} skipped "
          f"(not plain numbers), {failures} failed")
    if passed == 0:
        print("FAIL: no table row was checked")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
