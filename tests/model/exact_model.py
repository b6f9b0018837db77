"""The run's evaluation in exact rational arithmetic: every rounding is
carried out on Fractions, so this model shares no code and no floating-point
hardware with the program. Slow, obviously right, and usable on any host."""
from fractions import Fraction
import math

EXT_BITS, EXT_MIN_LSB = 64, -16382 - 63
EXT_MAX = Fraction(2**64 - 1) * Fraction(2) ** 16320
F64_BITS, F64_MIN_LSB = 53, -1074
INF, NAN = math.inf, math.nan


class Fault(Exception):
    """An arithmetic fault: kind is 'invalid' or 'overflow'."""
    def __init__(self, kind, step):
        super().__init__(kind, step)
        self.kind, self.step = kind, step


def round_to(x, bits, min_lsb, toward_zero=False):
    """x (a Fraction) rounded to `bits` significant bits, ties to even,
    with no bit below 2^min_lsb (gradual underflow); the exponent is not
    bounded above."""
    if x == 0:
        return x
    sign, x = (-1, -x) if x < 0 else (1, x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    lsb = max(e - bits + 1, min_lsb)
    scaled = x / Fraction(2) ** lsb
    n, rest = divmod(scaled.numerator, scaled.denominator)
    if not toward_zero and (2 * rest > scaled.denominator or
                            (2 * rest == scaled.denominator and n % 2 == 1)):
        n += 1
    return sign * Fraction(n) * Fraction(2) ** lsb


def to_extended(x, step="reading"):
    value = round_to(x, EXT_BITS, EXT_MIN_LSB)
    if abs(value) > EXT_MAX:
        raise Fault("overflow", step)
    return value


def to_binary64(x, step):
    """A finite extended value rounded to nearest binary64; overflow faults."""
    value = round_to(x, F64_BITS, F64_MIN_LSB)
    if abs(value) >= Fraction(2) ** 1024:
        raise Fault("overflow", step)
    return value


POWERS = [to_extended(Fraction(10) ** (8 << i)) for i in range(10)]


# ---- values that may be infinite or NaN: floats for those, Fractions else.

def is_nan(v):
    return isinstance(v, float) and math.isnan(v)


def is_inf(v):
    return isinstance(v, float) and math.isinf(v)


def exact(v):
    """A binary64 float as a Fraction, or the float itself if not finite."""
    return v if is_nan(v) or is_inf(v) else Fraction(v)


def sub(a, b, step):
    if is_nan(a) or is_nan(b):
        return NAN
    if is_inf(a) and is_inf(b):
        if (a > 0) == (b > 0):
            raise Fault("invalid", step)
        return a
    if is_inf(a):
        return a
    if is_inf(b):
        return -b
    return to_extended(a - b, step)


def add(a, b, step):
    return sub(a, -b if not is_nan(b) else b, step)


def square(a):
    if is_nan(a):
        return NAN
    if is_inf(a):
        return INF
    return to_extended(a * a)


def narrow(v, step):
    if is_nan(v) or is_inf(v):
        return v
    return to_binary64(v, step)


def compare(p, d):
    """-1, 0 or 1; a NaN on either side is an invalid operation."""
    if is_nan(p) or is_nan(d):
        raise Fault("invalid", "containment")
    if p == d:
        return 0
    return -1 if p < d else 1


def classify(x1, y1, r1, x2, y2, r2):
    """The relation code (2, -2, 1, 0) of two circles given as floats;
    raises Fault."""
    return evaluation_steps(x1, y1, r1, x2, y2, r2)[1]


def evaluation_steps(x1, y1, r1, x2, y2, r2):
    """classify with every step's value kept: a list of (name, value) in the
    evaluation's order (Fractions, or floats for infinities and NaNs; -1, 0
    or 1 for the two comparisons) and the relation code. A Fault carries
    the steps taken before it in its `steps`."""
    steps = []

    def step(name, value):
        steps.append((name, value))
        return value

    try:
        x1, y1, r1, x2, y2, r2 = map(exact, (x1, y1, r1, x2, y2, r2))
        dx = step("dx", sub(x1, x2, "centre"))
        dy = step("dy", sub(y1, y2, "centre"))
        dx2, dy2 = step("dx^2", square(dx)), step("dy^2", square(dy))
        if is_nan(dx2) or is_nan(dy2):
            s = NAN
        else:
            s = INF if is_inf(dx2) or is_inf(dy2) else to_extended(dx2 + dy2)
        d = step("D", narrow(step("s", s), "distance"))
        dr = step("dr", narrow(step("r1-r2", sub(r1, r2, "radius-difference")), "radius-difference"))
        if step("dr^2 : D", compare(step("dr^2", square(dr)), d)) >= 0:
            return steps, 2 if not is_nan(dr) and dr > 0 else -2
        sr = step("sr", narrow(step("r1+r2", add(r1, r2, "radius-sum")), "radius-sum"))
        return steps, 1 if step("sr^2 : D", compare(step("sr^2", square(sr)), d)) > 0 else 0
    except Fault as fault:
        fault.steps = steps
        raise


# ---- the reader's conversion of one number text

def convert(text):
    """The binary64 value (a float) of one number text as the reader
    converts it; raises Fault on an overflowing product."""
    return convert_steps(text)["value"]


def convert_steps(text):
    """The conversion of one number text with its quantities: a dict with
    the binary64 `value` (a float) and, where the conversion multiplies or
    divides, `scale`, `power` (10^|scale| as built) and `extended` (the
    signed result, rounded once), both Fractions. Raises Fault on an
    overflowing product."""
    negative = text.startswith("-")
    body = text.lstrip("+-")
    if body in ("INF", "NAN"):
        value = INF if body == "INF" else NAN
        return {"value": -value if negative else value}
    mantissa, _, exponent = body.replace("E", "e").partition("e")
    written = int(exponent) if exponent.lstrip("+-") else 0
    whole, _, fraction = mantissa.partition(".")
    digits = (whole + fraction).lstrip("0")
    zero = -0.0 if negative else 0.0
    if not digits.strip("0"):
        return {"value": zero}
    if abs(written) > 4932:
        return {"value": (-INF if negative else INF) if written > 0 else zero}
    if "." not in mantissa:
        point = len(digits)
    elif whole.lstrip("0"):
        point = len(whole.lstrip("0"))
    else:
        point = -(len(fraction) - len(fraction.lstrip("0")))
    scale = written + point - min(len(digits), 19)
    n = int(digits[:19])
    if scale > 4932:
        return {"value": -INF if negative else INF, "scale": scale}
    if scale < -4932:
        return {"value": zero, "scale": scale}
    power = Fraction(10 ** (abs(scale) % 8))
    for i in range(10):
        if (abs(scale) // 8) >> i & 1:
            power = to_extended(power * POWERS[i])
    r = to_extended(n * power if scale > 0 else n / power if scale < 0 else Fraction(n))
    if r >= Fraction(2) ** 1024:
        value = INF
    elif r >= Fraction(2) ** 1023:
        value = float(round_to(r, F64_BITS, F64_MIN_LSB, toward_zero=True))
    elif r < Fraction(2) ** -1074:
        value = 0.0
    else:
        value = float(round_to(r, F64_BITS, F64_MIN_LSB))
    return {"value": -value if negative else value, "scale": scale, "power": power,
            "extended": -r if negative else r}
