"""run against the case tables and, on generated inputs, against the built
circles program: the same bytes, the same stream, the same status."""
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import circles
from conftest import PROGRAM, run_program, table, unescape


def as_program(result):
    """(stdout, stderr, status) as the program gives them."""
    if result.to_error:
        return b"", result.output, result.exit_status
    return result.output, b"", result.exit_status


def words_of(result):
    """The outcome words of the tables: the answer, "short N" or the fault."""
    if result.end == circles.RunEnd.ANSWER:
        return [str(result.relation)]
    if result.end == circles.RunEnd.SHORT_INPUT:
        return ["short", str(result.numbers_read)]
    return ["invalid" if result.fault == circles.Fault.INVALID_OPERATION else "overflow"]


@pytest.mark.parametrize("where, text, outcome", table("streams.txt"))
def test_stream_table(where, text, outcome):
    assert words_of(circles.run(unescape(text))) == outcome.split(), where


@pytest.mark.parametrize("where, text, outcome", table("circles.txt"))
def test_circle_table(where, text, outcome):
    assert words_of(circles.run(text + "\n")) == outcome.split()[:1], where


def test_str_is_read_as_its_utf8_bytes():
    assert circles.run("0 0 2 2 0 1\u00e9") == circles.run("0 0 2 2 0 1\u00e9".encode())


NUMBER_TEXTS = ["0", "1", "-1", "0.4", "0.6", "2", "1e308", "-1e308", "2e4932", "+INF", "-INF", "+NAN", "-NAN",
                "5e-324", "1.3407807929942597e154", "0.1", "9007199254740993", "1e-400", "x", "", "-", "."]
SEPARATORS = [" ", "\n", "\r\n", "\t", "\r", "\x1a", "  "]


@st.composite
def program_inputs(draw):
    """Inputs weighted to what the program distinguishes: numbers that
    round, fault or stop the reading, and the bytes between them."""
    parts = []
    for _ in range(draw(st.integers(0, 8))):
        parts.append(draw(st.one_of(st.sampled_from(NUMBER_TEXTS), st.floats().map(repr),
                                    st.integers(-10**25, 10**25).map(str))))
        parts.append(draw(st.sampled_from(SEPARATORS)))
    data = "".join(parts).encode()
    return data + draw(st.binary(max_size=8))


@settings(max_examples=150, deadline=None)
@given(program_inputs())
def test_run_equals_the_program(data):
    assert as_program(circles.run(data)) == run_program(PROGRAM, data)
