"""read_csv: the number columns as the program reads them. A generated
near-tangent file through read_csv and classify_frame gives circles-batch's
answers on the same text, where pandas' own float parsing does not; fields
the reader rejects are reported with their line, row and column."""
import decimal
import io
import random

import numpy as np
import pandas as pd
import pytest

import circles
from conftest import BATCH, run_program

HEADER = ",".join(circles.ARGUMENTS)


def near_tangent_csv(seed, count):
    """Rows whose circles touch, or nearly, when the numbers are taken as
    the exact decimals written: r1 = r2 + x2 (the second inside the first,
    touching) written with more digits than a binary64 holds, each nudged in
    its last digit, so the answer hinges on how the last digits are
    converted."""
    rng = random.Random(seed)
    context = decimal.Context(prec=40)
    lines = [HEADER]
    for _ in range(count):
        x2 = decimal.Decimal(f"{rng.randrange(1, 10**19)}E{rng.randrange(-22, -14)}")
        r2 = decimal.Decimal(f"{rng.randrange(1, 10**19)}E{rng.randrange(-22, -14)}")
        r1 = context.add(r2, x2)
        nudge = decimal.Decimal(rng.choice([-1, 0, 0, 1])).scaleb(r1.adjusted() - 21)
        lines.append(f"0,0,{context.add(r1, nudge)},{x2},0,{r2}")
    return ("\n".join(lines) + "\n").encode()


def batch_answers(csv_bytes):
    """circles-batch's words for the rows, each line the row's six fields."""
    lines = b"\n".join(line.replace(b",", b" ") for line in csv_bytes.splitlines()[1:]) + b"\n"
    stdout, stderr, status = run_program(BATCH, lines)
    assert (stderr, status) == (b"", 0)
    return stdout.decode().split()


def words(relations):
    return [str(code) for code in relations.tolist()]


def test_near_tangent_rows_give_the_batch_answers_and_pandas_parsing_does_not():
    data = near_tangent_csv(seed=22, count=4000)
    want = batch_answers(data)
    assert len(want) == 4000 and set(want) <= {"2", "1"}
    got = circles.classify_frame(circles.read_csv(io.BytesIO(data)), faults="status")
    assert words(got) == want
    as_text = circles.classify_frame(pd.read_csv(io.BytesIO(data), dtype=str), faults="status")
    assert words(as_text) == want
    by_pandas = circles.classify_frame(pd.read_csv(io.BytesIO(data)), faults="status")
    differing = [k for k, (a, b) in enumerate(zip(words(by_pandas), want)) if a != b]
    assert differing, "pandas' parsing agreed with the batch everywhere: the file does not show the point"


def test_every_source_reads_the_same(tmp_path):
    data = near_tangent_csv(seed=5, count=50)
    path = tmp_path / "cases.csv"
    path.write_bytes(data)
    want = circles.read_csv(data)
    with open(path, "rb") as binary, open(path, encoding="ascii") as text:
        sources = [str(path), path, binary, text, bytearray(data), memoryview(data)]
        for source in sources:
            pd.testing.assert_frame_equal(circles.read_csv(source), want)
    assert want.dtypes.tolist() == [np.float64] * 6 and len(want) == 50


def test_other_columns_options_and_dialect():
    data = (b'id;x1;note;y1;r1;x2;y2;r2\r\n'
            b'a;0;"one; quoted";0;"2";2;0;1\r\n'
            b'\r\n'
            b'b;0;"two ""q""";0;2;5;0;1\r\n'
            b'c;0;three;0;2;5;0;1\r\n')
    frame = circles.read_csv(data, sep=";", index_col="id", dtype={"note": "string"}, nrows=2)
    assert list(frame.columns) == ["x1", "note", "y1", "r1", "x2", "y2", "r2"]
    assert frame.index.tolist() == ["a", "b"] and frame["note"].tolist() == ["one; quoted", 'two "q"']
    assert frame["note"].dtype == "string"
    assert circles.classify_frame(frame).tolist() == [1, 0]


def field_error(data):
    with pytest.raises(circles.FieldError) as raised:
        circles.read_csv(HEADER.encode() + b"\n0,0,2,2,0,1\n\n" + data + b"\n")
    return raised.value


@pytest.mark.parametrize("line, column, field, reason", [
    (b"0,0,2,2,0,1x", "r2", "1x", "text follows the number"),
    (b"0,0,,2,0,1", "r1", "", "it is empty"),
    (b"0,0,2,x,0,1", "x2", "x", "finds no number"),
    (b"0,2e4932,2,2,0,1", "y1", "2e4932", "overflows the extended range"),
    (b'0,0,2,2,0,"1 2"', "r2", "1 2", "text follows the number"),
    (b'0,0,2,"2"x,0,1', "x2", '"2"x', "finds no number"),
    (b"0,0,2,2,0", None, None, "has 5 fields where the header has 6"),
    (b"0,0,2,2,0,1,7", None, None, "has 7 fields where the header has 6"),
])
def test_a_field_the_reader_rejects_is_reported(line, column, field, reason):
    error = field_error(line)
    assert (error.row, error.column, error.field) == (1, column, field)
    assert reason in error.reason and "line 4" in str(error)


@pytest.mark.parametrize("data, options, error, message", [
    (b"x1,y1,r1,x2,y2\n1,2,3,4,5\n", {}, KeyError, "no column 'r2'"),
    (b"", {}, ValueError, "no header"),
    (b"x1,y1,r1,x2,y2,r2,x1\n", {}, ValueError, "'x1' more than once"),
    (HEADER.encode() + b'\n0,0,2,"2,0,1\n', {}, ValueError, "line 2 is never closed"),
    (HEADER.encode(), {"skiprows": 1}, TypeError, "'skiprows' would change the rows"),
    (HEADER.encode(), {"decimal": ","}, TypeError, "'decimal'"),
    (HEADER.encode(), {"sep": ";;"}, ValueError, "sep must be one character"),
    (HEADER.encode(), {"nrows": -1}, ValueError, "nrows must be a count"),
    (12, {}, TypeError, "source must be a path, a file object or bytes"),
])
def test_what_read_csv_refuses(data, options, error, message):
    with pytest.raises(error, match=message):
        circles.read_csv(data, **options)


def test_a_path_with_a_null_byte_is_refused_as_open_refuses_it(tmp_path):
    with pytest.raises(ValueError, match="null byte"):
        circles.read_csv(str(tmp_path / "cases.csv") + "\0tail")


def test_a_long_text_read_in_halves_equals_it_read_in_one_piece():
    # More than a MiB after the header, with blank lines early on: read
    # whole, its halves go to two threads; with nrows it is read in one
    # piece. Rows, values and a late fault's line and row must agree.
    rows = 60_000
    rng = np.random.default_rng(9)
    lines = [",".join(f"{v:.17g}" for v in row) for row in rng.uniform(-9, 9, (rows, 6))]
    lines[10:10] = ["", "\r"]
    data = (HEADER + "\n" + "\n".join(lines) + "\n").encode()
    assert len(data) > 2**20
    halves = circles.read_csv(data)
    whole = circles.read_csv(data, nrows=rows + 5)
    pd.testing.assert_frame_equal(halves, whole)
    assert len(halves) == rows
    late = rows - 7
    broken = data.replace(lines[late + 2].encode(), lines[late + 2].encode() + b"x")
    errors = []
    for options in ({}, {"nrows": rows}):
        with pytest.raises(circles.FieldError) as raised:
            circles.read_csv(broken, **options)
        errors.append(str(raised.value))
    assert errors[0] == errors[1]
    assert f"line {late + 4}, column 'r2' row {late}:" in errors[0]
