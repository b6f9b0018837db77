"""classify_frame over numeric and text columns, and its errors."""
import numpy as np
import pandas as pd
import pytest

import circles
from conftest import table
from test_classify import read_six

NAMES = ["x1", "y1", "r1", "x2", "y2", "r2"]


def table_frame():
    """The circle table's classifiable rows, each column once as numbers
    and once as the table's own text, with an index of labels."""
    cases = [(where, read_six(text), text) for where, text, _ in table("circles.txt")]
    cases = [case for case in cases if case[1] is not None]
    assert cases
    index = [where for where, _, _ in cases]
    numbers = pd.DataFrame([values for _, values, _ in cases], columns=NAMES, index=index)
    texts = pd.DataFrame([text.split() for _, _, text in cases], columns=[f"t{n}" for n in NAMES], index=index)
    return pd.concat([numbers, texts], axis=1)


def test_numeric_and_text_columns_equal_classify():
    frame = table_frame()
    want = circles.classify(*(frame[name].to_numpy() for name in NAMES), faults="status")
    by_number = circles.classify_frame(frame, faults="status")
    by_text = circles.classify_frame(frame, columns=[f"t{n}" for n in NAMES], faults="status")
    assert by_number.name == "relation" and by_number.dtype == np.int8
    assert list(by_number.index) == list(frame.index)
    assert by_number.tolist() == want.tolist() == by_text.tolist()


def test_faults_name_the_row_label():
    frame = pd.DataFrame({name: [0.0, 0.0] for name in NAMES}, index=["a", "b"])
    frame.loc["b", "r1"] = np.nan
    with pytest.raises(circles.FaultError) as raised:
        circles.classify_frame(frame)
    assert raised.value.index == "b"


@pytest.mark.parametrize("cell, error, message", [
    ("1.5 2", ValueError, r"column 'r2' row 'b': '1.5 2' is not one number"),
    ("x", ValueError, "is not one number"),
    ("", ValueError, "is not one number"),
    ("2 x", circles.FieldError, "text follows the number"),
    (5, TypeError, r"column 'r2' row 'b' holds 5, not text"),
])
def test_text_cells_must_be_one_number(cell, error, message):
    frame = pd.DataFrame({name: ["1", " 2 "] for name in NAMES}, index=["a", "b"])
    frame.loc["b", "r2"] = cell
    with pytest.raises(error, match=message):
        circles.classify_frame(frame)


def test_columns_are_checked():
    frame = pd.DataFrame({name: [1.0] for name in NAMES})
    with pytest.raises(KeyError, match="no column 'z'"):
        circles.classify_frame(frame, columns=NAMES[:5] + ["z"])
    with pytest.raises(ValueError, match="six columns"):
        circles.classify_frame(frame, columns=NAMES[:5])


def test_an_overflowing_cell_faults_at_the_reading_as_in_a_run():
    frame = pd.DataFrame({name: ["0", "1"] for name in NAMES}, index=["a", "b"])
    frame.loc["b", "r1"] = "2e4932"
    assert circles.run("0 0 2e4932 1 1 1").step == circles.FaultStep.READING
    with pytest.raises(circles.FaultError, match="overflows") as raised:
        circles.classify_frame(frame)
    assert (raised.value.index, raised.value.fault, raised.value.step) == (
        "b", circles.Fault.OVERFLOW, circles.FaultStep.READING)
    assert circles.classify_frame(frame, faults="status").tolist() == [-2, 4]


def test_an_overflow_read_and_an_earlier_evaluation_fault_name_the_first_row():
    frame = pd.DataFrame({name: ["0", "1", "1"] for name in NAMES}, index=["a", "b", "c"])
    frame.loc["c", "r1"] = "2e4932"
    frame.loc["b", "x1"] = "+NAN"
    with pytest.raises(circles.FaultError) as raised:
        circles.classify_frame(frame)
    assert (raised.value.index, raised.value.fault) == ("b", circles.Fault.INVALID_OPERATION)


@pytest.mark.parametrize("dtype", ["Int64", "Float64", "Int32", "UInt8", "string", object])
def test_nullable_and_text_columns_with_missing_values(dtype):
    cells = [0, 1, None, 3]
    frame = pd.DataFrame({name: pd.array([None if c is None else (str(c) if dtype in ("string", object) else c)
                                          for c in cells], dtype=dtype)
                          for name in NAMES}, index=[10, 20, 30, 40])
    frame["r1"] = pd.array(["2", "2", "2", "2"] if dtype in ("string", object) else [2, 2, 2, 2], dtype=dtype)
    got = circles.classify_frame(frame, faults="na")
    assert got.dtype == "Int8" and got.name == "relation" and list(got.index) == [10, 20, 30, 40]
    assert got.isna().tolist() == [False, False, True, False]
    assert got.dropna().tolist() == [circles.classify(c, c, 2, c, c, c) for c in (0, 1, 3)]
    with pytest.raises(circles.FaultError) as raised:
        circles.classify_frame(frame)
    assert raised.value.index == 30


def test_a_nullable_int64_without_an_exact_float64_is_refused():
    frame = pd.DataFrame({name: pd.array([1, None], dtype="Int64") for name in NAMES})
    frame["r2"] = pd.array([2**53 + 1, None], dtype="Int64")
    with pytest.raises(ValueError, match="column 'r2' holds .*no exact float64"):
        circles.classify_frame(frame)
