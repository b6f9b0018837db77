"""Reading circles-explain's JSON back into exact values, for the drivers
that hold the tool to the exact model."""
from fractions import Fraction
import json
import math
import shlex
import struct
import subprocess


def extended_value(hex_text):
    """An extended value 'SEEE:SSSSSSSSSSSSSSSS' as a Fraction, or a float
    infinity or NaN."""
    high, low = hex_text.split(":")
    sign_exponent, significand = int(high, 16), int(low, 16)
    field, negative = sign_exponent & 0x7FFF, sign_exponent >> 15
    if field == 0x7FFF:
        value = math.inf if (significand << 1) & (2**64 - 1) == 0 else math.nan
    else:
        value = Fraction(significand) * Fraction(2) ** (max(field, 1) - 16383 - 63)
    return -value if negative else value


def binary64_value(hex_text):
    value = struct.unpack(">d", bytes.fromhex(hex_text))[0]
    return value if math.isinf(value) or math.isnan(value) else Fraction(value)


def shown_value(shown):
    text = shown["hex"]
    return extended_value(text) if ":" in text else binary64_value(text)


def same(a, b):
    """Equal values; NaNs equal each other, zeros of either sign too."""
    a_nan = isinstance(a, float) and math.isnan(a)
    b_nan = isinstance(b, float) and math.isnan(b)
    if a_nan or b_nan:
        return a_nan and b_nan
    return a == b


def ulp(exact, extended):
    """A unit in the last place at the exact value's binade."""
    bits, lowest = (64, -16445) if extended else (53, -1074)
    if exact == 0:
        return Fraction(2) ** lowest
    x = abs(exact)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    return Fraction(2) ** max(e - bits + 1, lowest)


def rounding_fault(rounding, exact, result, extended):
    """None when the shown rounding is that of exact to result, else why not."""
    if not isinstance(result, Fraction):
        return None  # infinities and NaNs: the tool names no ulps there
    moved = result - exact
    direction = "exact" if moved == 0 else "up" if moved > 0 else "down"
    if rounding is None:
        return f"no rounding shown, expected {direction}"
    if rounding["direction"] not in (direction, "truncated" if moved < 0 and direction == "down" else direction):
        return f"direction {rounding['direction']}, expected {direction}"
    want = moved / ulp(exact, extended)
    got = Fraction(rounding["ulps"])
    if abs(got - want) > abs(want) * Fraction(1, 10**8) + Fraction(1, 10**12):
        return f"{rounding['ulps']} ulp, expected {float(want)}"
    return None


def decimal_fault(shown, value):
    """None when the decimal strings name the value to their digits."""
    if not isinstance(value, Fraction):
        return None
    for key, digits in (("decimal", 21 if ":" in shown["hex"] else 17), ("short", 9)):
        got = Fraction(shown[key])
        if abs(got - value) > abs(value) * Fraction(1, 10 ** (digits - 1)):
            return f"{key} {shown[key]} is not {float(value)!r}"
    return None


class Tool:
    """circles-explain, under the cross build's emulator if there is one."""

    def __init__(self, emulator, program):
        self.command = shlex.split(emulator) + [program]

    def run(self, args, stdin=b""):
        return subprocess.run(self.command + list(args), input=stdin, capture_output=True, timeout=120)

    def explain_json(self, text):
        run = self.run(["--json"], text.encode() + b"\n")
        if run.returncode != 0:
            raise RuntimeError(f"status {run.returncode}: {run.stderr!r}")
        return json.loads(run.stdout)
