"""read_number against the reader's case table, read_numbers against
read_number, for every kind of sequence of texts."""
import math
import struct

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import circles
from conftest import table, unescape


def bits(value):
    return struct.pack("<d", value)


def read_circles(data):
    """The reader table's outcome of reading two circles, from a whole run:
    (count, values, overflowed); the count is -1 when the input ended before
    any number, which a run does not tell from text that is no number."""
    result = circles.run(data)
    overflowed = result.step == circles.FaultStep.READING
    count = result.numbers_read if result.end == circles.RunEnd.SHORT_INPUT else len(result.numbers)
    if count == 0 and circles.read_number(data.partition(b"\x1a")[0]).status == circles.NumberStatus.END_OF_INPUT:
        count = -1
    return count, list(result.numbers), overflowed


def expected(outcome):
    head, _, listed = outcome.partition(":")
    values = [float(v) for v in listed.split()]
    if head == "overflow":
        return None, values, True
    return int(head), values, False


@pytest.mark.parametrize("where, text, outcome", table("reader.txt"))
def test_reader_table(where, text, outcome):
    want_count, want_values, want_overflow = expected(outcome)
    count, values, overflowed = read_circles(unescape(text))
    assert overflowed == want_overflow, where
    if not overflowed:
        assert count == want_count, where
    assert [bits(v) if not math.isnan(v) else math.copysign(1, v) for v in values] == \
        [bits(v) if not math.isnan(v) else math.copysign(1, v) for v in want_values[:len(values)]], where
    assert len(values) == len(want_values), where


texts = st.lists(st.one_of(st.binary(max_size=12), st.floats().map(lambda v: repr(v).encode()), st.sampled_from(
    ["", " ", "1e4933", "2e4932", "+NAN", "-INF", "0x10", "1\r2", "1\x1a2", " 0.1e1 rest", "1\x00", "\x00"])
    .map(str.encode)), max_size=30)


def one_by_one(encoded):
    reads = [circles.read_number(t) for t in encoded]
    return ([bits(r.value) for r in reads], [int(r.status) for r in reads], [r.consumed for r in reads])


def as_lists(numbers):
    return [bits(v) for v in numbers.values], numbers.status.tolist(), numbers.consumed.tolist()


@settings(max_examples=150, deadline=None)
@given(texts)
def test_read_numbers_equals_read_number(encoded):
    want = one_by_one(encoded)
    assert as_lists(circles.read_numbers(encoded)) == want
    assert as_lists(circles.read_numbers(np.array(encoded, dtype=object))) == want
    printable = [t for t in encoded if not t.endswith(b"\x00")]
    if printable:
        assert as_lists(circles.read_numbers(np.array(printable, dtype="S"))) == one_by_one(printable)


def test_unicode_arrays_are_read_as_utf8():
    texts = np.array([["1.5", " -2e3 "], ["\u00e9", "+INF"]])
    numbers = circles.read_numbers(texts)
    assert numbers.values.shape == (2, 2)
    assert numbers.values.tolist() == [[1.5, -2000.0], [0.0, math.inf]]
    assert numbers.status.tolist() == [[0, 0], [int(circles.NumberStatus.NO_NUMBER), 0]]


# Pieces of a run's input, some longer than the reader's 512-byte chunks.
PIECES = st.one_of(
    st.floats().map(lambda v: repr(v).encode()),
    st.sampled_from([b" ", b"\t\n", b"\r", b"\r\n", b"\x1a", b"x", b"+NAN", b"-INF", b"2e4932", b"1e-4950", b"7e",
                     b" " * 600, b"0" * 700 + b"1", b"1" + b"0" * 520 + b"e-520", b"\r" * 3]),
    st.integers(-10**30, 10**30).map(lambda v: str(v).encode()))


@settings(max_examples=300, deadline=None)
@given(st.lists(PIECES, max_size=14).map(b" ".join))
def test_stepping_by_consumed_reads_what_the_run_reads(text):
    values, at = [], 0
    while len(values) < 6:
        got = circles.read_number(text[at:])
        if got.status != circles.NumberStatus.NUMBER:
            break
        values.append(got.value)
        assert 0 < got.consumed <= len(text) - at
        at += got.consumed
    result = circles.run(text)
    overflowed = len(values) < 6 and got.status == circles.NumberStatus.OVERFLOW
    assert (result.step == circles.FaultStep.READING) == overflowed
    assert [bits(v) for v in result.numbers] == [bits(v) for v in values]
    if not overflowed and len(values) < 6:
        assert (result.end, result.numbers_read) == (circles.RunEnd.SHORT_INPUT, len(values))
