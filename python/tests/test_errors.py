"""Wrong arguments give TypeError or ValueError naming the argument, and no
input whatever crashes the module."""
import io
import math

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import circles

GOOD = (0.0, 0.0, 2.0, 2.0, 0.0, 1.0)


def with_r2(value):
    return GOOD[:5] + (value,)


ERRORS = [
    (circles.classify, with_r2(None), TypeError, "r2 is None"),
    (circles.classify, with_r2("1.5"), TypeError, "r2 is text"),
    (circles.classify, with_r2(np.array(["1"])), TypeError, "r2 holds text"),
    (circles.classify, with_r2([1, None]), TypeError, "r2 has dtype object"),
    (circles.classify, with_r2(1j), TypeError, "r2 has dtype complex"),
    (circles.classify, with_r2(True), TypeError, "r2 has dtype bool"),
    (circles.classify, with_r2([[1, 2], [3]]), ValueError, "r2 is not an array"),
    (circles.classify, (np.zeros(3), 0, 1, np.zeros(4), 0, 1), ValueError, r"x1 \(3,\).*x2 \(4,\)"),
    (circles.read_number, (None,), TypeError, "text must be str or bytes"),
    (circles.read_number, (1.5,), TypeError, "text must be str or bytes"),
    (circles.read_numbers, ("1 2",), TypeError, "not one text"),
    (circles.read_numbers, (["1", None],), TypeError, r"texts\[1\] must be str or bytes"),
    (circles.read_numbers, (np.zeros(2),), TypeError, "dtype float64"),
    (circles.read_numbers, (5,), TypeError, "a sequence of texts"),
    (circles.run, (None,), TypeError, "data must be str or bytes"),
    (circles.explain, (["0"],), TypeError, "data must be str or bytes"),
    (circles.run_lines, (None,), TypeError, "bytes-like, a path or a binary file"),
    (circles.run_lines, (io.StringIO("1 2"),), TypeError, "bytes-like, a path or a binary file"),
    (circles.batch_words, (circles.Lines(np.array([9]), np.array([0]), np.array([0])),), ValueError,
     "not an outcome"),
]


@pytest.mark.parametrize("call, args, error, message", ERRORS)
def test_errors_name_the_argument(call, args, error, message):
    with pytest.raises(error, match=message):
        call(*args)


def test_classify_faults_option_is_checked():
    with pytest.raises(ValueError, match="faults must be one of"):
        circles.classify(*GOOD, faults="ignore")


anything = st.recursive(
    st.one_of(st.none(), st.booleans(), st.integers(), st.floats(), st.text(max_size=5), st.binary(max_size=5),
              st.complex_numbers(), st.just(np.zeros((2, 3))), st.just(np.array([1, 2], dtype=np.uint64)),
              st.just(np.array(["a"], dtype="U"))),
    lambda children: st.one_of(st.lists(children, max_size=3), st.tuples(children, children),
                               st.dictionaries(st.text(max_size=2), children, max_size=2)),
    max_leaves=6)
EXPECTED = (TypeError, ValueError, OverflowError, circles.FaultError)


@settings(max_examples=300, deadline=None)
@given(st.lists(anything, min_size=6, max_size=6), anything)
def test_no_input_crashes(arguments, one):
    for call, args in [(circles.classify, arguments), (circles.read_number, [one]), (circles.read_numbers, [one]),
                       (circles.run, [one]), (circles.explain, [one]), (circles.run_lines, [one] if not isinstance(one, str) else [b""])]:
        try:
            call(*args)
        except EXPECTED:
            pass


def test_huge_and_special_scalars():
    assert circles.classify(0, 0, math.inf, 0, 0, 1) == 2
    assert circles.classify(0, 0, 2**53, 0, 0, -(2**53)) == 2
