#!/usr/bin/env python3
"""Runs circles-explain --json on seeded generated inputs and holds every
value it shows to the exact rational model: each number's power of ten,
extended and binary64 values, each evaluation step's value and the
direction and size of each rounding, the answer or fault, and the exact
answers on the numbers as written and as read, computed here with
Fractions; each stored number's exact decimal and its distance from the
text, the three stages' comparisons and the number line's marks and ticks.
Also checks that the text report shows the JSON's values."""
import argparse
from fractions import Fraction
import math
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "model"))
from exact_model import Fault, convert_steps, evaluation_steps, exact  # noqa: E402
from differential_runs import GENERATORS  # noqa: E402
from explain_values import (Tool, binary64_value, decimal_fault, extended_value,  # noqa: E402
                            rounding_fault, same, shown_value)

FAULT_STEP = {"centre": "centre difference", "distance": "squared distance",
              "radius-difference": "radius difference", "containment": "containment",
              "radius-sum": "radius sum"}
ORDER = {-1: "less", 0: "equal", 1: "greater"}


def exact_answer(v):
    dx, dy, dr, sr = v[0] - v[3], v[1] - v[4], v[2] - v[5], v[2] + v[5]
    d2 = dx * dx + dy * dy
    if dr * dr >= d2:
        return 2 if dr > 0 else -2
    return 1 if sr * sr > d2 else 0


def written(text):
    if "I" in text or "N" in text:
        return None
    mantissa, _, exponent = text.replace("E", "e").partition("e")
    return Fraction(mantissa if mantissa.strip("+-.") else "0") * Fraction(10) ** int(exponent or 0)


def check_reading(words, document, problems):
    for word, number in zip(words, document["reading"]):
        where = f"{number['name']} {word!r}"
        try:
            steps = convert_steps(word)
        except Fault:
            if number["status"] != "overflow":
                problems.append(f"{where}: status {number['status']}, the model overflows")
            return
        if number["status"] != "number":
            problems.append(f"{where}: status {number['status']}")
            continue
        value = binary64_value(number["binary64"]["hex"])
        if not same(value, exact(steps["value"])):
            problems.append(f"{where}: binary64 {number['binary64']['hex']}, model {steps['value']!r}")
        problems.extend(f"{where}: {p}" for p in [decimal_fault(number["binary64"], value)] if p)
        if "power" in steps and number["power"] is not None:
            if extended_value(number["power"]["hex"]) != steps["power"]:
                problems.append(f"{where}: power {number['power']['hex']}, model {steps['power']}")
            if extended_value(number["extended"]["hex"]) != steps["extended"]:
                problems.append(f"{where}: extended {number['extended']['hex']}")
            fault = rounding_fault(number["power"]["rounding"], Fraction(10) ** abs(steps["scale"]),
                                   steps["power"], True)
            problems.extend(f"{where}: power {p}" for p in [fault] if p)
        w = written(word)
        if isinstance(value, Fraction) and Fraction(number["stored_exactly"]) != value:
            problems.append(f"{where}: stored exactly {number['stored_exactly']}, model {value}")
        if w is not None and isinstance(value, Fraction):
            fault = rounding_fault(number["written_to_stored"], w, value, False)
            problems.extend(f"{where}: written to stored {p}" for p in [fault] if p)
            if Fraction(number["stored_minus_written"]) != value - w:
                problems.append(f"{where}: stored minus written {number['stored_minus_written']}, model {value - w}")


def step_exact(name, values, shown):
    """The exact result of a step's operation on the program's operands, or
    None where an operand is not finite."""
    x1, y1, r1, x2, y2, r2 = values
    operations = {"dx": (lambda a, b: a - b, x1, x2), "dy": (lambda a, b: a - b, y1, y2),
                  "r1-r2": (lambda a, b: a - b, r1, r2), "r1+r2": (lambda a, b: a + b, r1, r2),
                  "s": (lambda a, b: a + b, shown.get("dx^2"), shown.get("dy^2"))}
    squares = {"dx^2": "dx", "dy^2": "dy", "dr^2": "dr", "sr^2": "sr"}
    copies = {"D": "s", "dr": "r1-r2", "sr": "r1+r2"}
    if name in squares:
        operations[name] = (lambda a: a * a, shown.get(squares[name]))
    if name in copies:
        operations[name] = (lambda a: a, shown.get(copies[name]))
    function, *operands = operations[name]
    if not all(isinstance(v, Fraction) for v in operands):
        return None
    return function(*operands)


def check_evaluation(words, document, problems):
    values = [exact(convert_steps(w)["value"]) for w in words]
    try:
        model_steps, answer = evaluation_steps(*[convert_steps(w)["value"] for w in words])
        fault = None
    except Fault as raised:
        model_steps, answer, fault = raised.steps, None, raised
    shown = {}
    tool_steps = {step["name"]: step for step in document["evaluation"]}
    for name, model in model_steps:
        step = tool_steps.get(name)
        if step is None:
            problems.append(f"step {name} missing")
            continue
        if step["format"] == "comparison":
            if step["order"] != ORDER[model]:
                problems.append(f"{name}: {step['order']}, model {ORDER[model]}")
            continue
        value = shown_value(step["value"])
        shown[name] = value
        if not same(value, model):
            problems.append(f"{name}: {step['value']['hex']}, model {model}")
        problems.extend(f"{name}: {p}" for p in [decimal_fault(step["value"], value)] if p)
        operation = step_exact(name, values, shown)
        if operation is not None and not step["overflow"]:
            p = rounding_fault(step["rounding"], operation, value, ":" in step["value"]["hex"])
            problems.extend(f"{name}: {p}" for p in [p] if p)
    verdict = document["verdict"]
    if fault is not None:
        want = ("fault", {"invalid": "invalid operation", "overflow": "overflow"}[fault.kind],
                FAULT_STEP[fault.step])
        got = (verdict["end"], verdict["fault"]["kind"], verdict["fault"]["step"]) if "fault" in verdict else verdict["end"]
        if got != want:
            problems.append(f"outcome {got}, model {want}")
    elif (verdict["end"], verdict["answer"], verdict["exit_status"]) != ("answer", answer, 0):
        problems.append(f"answer {verdict['answer']} ({verdict['end']}), model {answer}")
    return values, answer


def check_verdict(words, values, answer, document, problems):
    verdict = document["verdict"]
    exact_written = [written(w) for w in words]
    want_written = None if None in exact_written else exact_answer(exact_written)
    want_read = None if any(not isinstance(v, Fraction) for v in values) else exact_answer(values)
    if verdict["exact_as_written"]["answer"] != want_written:
        problems.append(f"exact as written {verdict['exact_as_written']}, expected {want_written}")
    if verdict["exact_as_read"]["answer"] != want_read:
        problems.append(f"exact as read {verdict['exact_as_read']}, expected {want_read}")
    reading = want_written is not None and want_read is not None and want_written != want_read
    evaluation = answer is not None and want_read is not None and want_read != answer
    if (verdict["reading_decided"], verdict["evaluation_decided"]) != (reading, evaluation):
        problems.append(f"decided by reading {verdict['reading_decided']}, evaluation "
                        f"{verdict['evaluation_decided']}; expected {reading}, {evaluation}")
    if evaluation and not verdict.get("deciding_roundings"):
        problems.append("the evaluation decided, but no rounding is named")
    for stage, six in (("written", None if None in exact_written else exact_written),
                       ("stored", None if want_read is None else values)):
        want = None if six is None else stage_view(six)
        if verdict["stages"][stage] != want:
            problems.append(f"stage {stage}: {verdict['stages'][stage]}, model {want}")
    if answer is not None and document["line"] is not None:
        check_line(document, [None if None in exact_written else exact_written,
                              None if want_read is None else values], problems)


def compare(a, b):
    return ORDER[(a > b) - (a < b)]


def stage_view(v):
    dx, dy, dr, sr = v[0] - v[3], v[1] - v[4], v[2] - v[5], v[2] + v[5]
    d2 = dx * dx + dy * dy
    return {"containment": compare(dr * dr, d2), "crossing": compare(sr * sr, d2), "answer": exact_answer(v)}


def check_line(document, sixes, problems):
    """Each mark's exact value from the model; every offset from D in units
    of the spacing above D; the ticks consecutive binary64 numbers with D
    among them."""
    line = document["line"]
    steps = {step["name"]: step for step in document["evaluation"]}
    d = binary64_value(steps["D"]["value"]["hex"])
    spacing = Fraction(line["spacing"])
    if not isinstance(d, Fraction) or Fraction(math.ulp(float(d))) != spacing:
        problems.append(f"line: spacing {line['spacing']} for D {d}")
        return
    radii = "dr" if line["comparison"] == "containment" else "sr"
    want = {("distance", "computed", True): extended_value(steps["s"]["value"]["hex"]),
            ("distance", "computed", False): d}
    if f"{radii}^2" in steps:
        want[("radii", "computed", False)] = extended_value(steps[f"{radii}^2"]["value"]["hex"])
    want = {key: value for key, value in want.items() if isinstance(value, Fraction)}  # no infinity on a line
    for stage, v in zip(("written", "stored"), sixes):
        if v is not None:
            r = v[2] - v[5] if radii == "dr" else v[2] + v[5]
            want[("distance", stage, False)] = (v[0] - v[3]) ** 2 + (v[1] - v[4]) ** 2
            want[("radii", stage, False)] = r * r
    got = {(m["quantity"], m["stage"], m["unrounded"]): m for m in line["marks"]}
    if set(got) != set(want):
        problems.append(f"line: marks {sorted(got)}, expected {sorted(want)}")
    for key, value in want.items():
        if key in got and Fraction(got[key]["exact"]) != value:
            problems.append(f"line: {key} {got[key]['exact']}, model {value}")
        if key in got and not near(Fraction(got[key]["offset"]), (value - d) / spacing):
            problems.append(f"line: {key} offset {got[key]['offset']}, model {float((value - d) / spacing)}")
    ticks = [Fraction(t["exact"]) for t in line["ticks"]]
    if d not in ticks or any(float(b) != math.nextafter(float(a), math.inf) for a, b in zip(ticks, ticks[1:])):
        problems.append(f"line: ticks {[t['exact'] for t in line['ticks']]} around D {d}")


def near(shown, exact):
    """A decimal of 10 significant digits."""
    return abs(shown - exact) <= abs(exact) * Fraction(1, 10**9)


HEX = re.compile(r"(?<=  )(?:[0-9A-F]{4}:[0-9A-F]{16}|[0-9A-F]{16})\b")


def json_hexes(document):
    """The hex strings in the order the text report shows them."""
    found = []
    for number in document["reading"]:
        found += [number[key]["hex"] for key in ("power", "extended", "binary64") if number.get(key)]
    for step in document["evaluation"] or []:
        if "value" in step:
            found.append(step["value"]["hex"])
    return found


def check_text(tool, text, document, problems):
    run = tool.run([], text.encode() + b"\n")
    report = run.stdout.decode()
    if run.returncode != 0:
        problems.append(f"text report status {run.returncode}")
    if HEX.findall(report) != json_hexes(document):
        problems.append("the text report's hex values differ from the JSON's")
    for line in report.splitlines():
        if len(line) > 80:
            problems.append(f"text line wider than 80 columns: {line!r}")
    verdict = document["verdict"]
    program = str(verdict["answer"]) if verdict["end"] == "answer" else verdict["message"]
    if f"program             {program}  (exit status {verdict['exit_status']})" not in report:
        problems.append("the text report's program line differs from the JSON")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--cases", type=int, default=200)
    parser.add_argument("--seed", type=int, default=20261212)
    parser.add_argument("program")
    options = parser.parse_args()
    sys.set_int_max_str_digits(0)  # exact decimals of extreme values
    tool = Tool(options.emulator, options.program)
    rng = random.Random(options.seed)
    passed = failed = 0
    for i in range(options.cases):
        words = GENERATORS[i % len(GENERATORS)](rng)
        text = " ".join(words)
        problems = []
        document = tool.explain_json(text)
        try:
            check_reading(words, document, problems)
            if document["evaluation"] is not None:
                values, answer = check_evaluation(words, document, problems)
                check_verdict(words, values, answer, document, problems)
            if i % 4 == 0:
                check_text(tool, text, document, problems)
        except (KeyError, TypeError, ValueError) as error:
            problems.append(f"unexpected document: {error!r}")
        if problems:
            failed += 1
            print(f"FAIL case {i}: {text}\n  " + "\n  ".join(problems[:8]))
            if failed >= 5:
                break
        else:
            passed += 1
    print(f"circles-explain against the exact model: {passed} passed, {failed} failed "
          f"(seed {options.seed})")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
