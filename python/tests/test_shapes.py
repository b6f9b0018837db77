"""The shapes Python users hold, against the six-array call; the
enumerations against their codes; faults as values and as exceptions
that cross processes."""
import concurrent.futures
import pickle

import numpy as np
import pandas as pd
import pytest

import circles

# Pairs of every answer, one per row, and one faulting row (NaN).
ROWS = np.array([
    [0.0, 0.0, 2.0, 0.5, 0.0, 1.0],     # 2
    [0.0, 0.0, 1.0, 0.5, 0.0, 2.0],     # -2
    [0.0, 0.0, 0.4, 0.6, 0.0, 1.0],     # 1
    [0.0, 0.0, 1.0, 5.0, 0.0, 1.0],     # 0
    [0.0, 0.0, np.nan, 5.0, 0.0, 1.0],  # invalid operation
])
WANT = [2, -2, 1, 0, 3]


def six_arrays(rows=ROWS):
    return circles.classify(*rows.T, faults="status")


def test_the_rows_give_every_answer():
    assert six_arrays().tolist() == WANT


@pytest.mark.parametrize("shape", ["table", "list of rows", "list columns", "float32 table", "int rows"])
def test_other_shapes_equal_the_six_arrays(shape):
    rows = ROWS[:4].astype(np.int64) if shape == "int rows" else ROWS
    want = six_arrays(rows.astype(np.float64)).tolist()
    got = {
        "table": lambda: circles.classify(rows, faults="status"),
        "list of rows": lambda: circles.classify(rows.tolist(), faults="status"),
        "list columns": lambda: circles.classify(*[list(column) for column in rows.T], faults="status"),
        "float32 table": lambda: circles.classify(rows.astype(np.float32), faults="status"),
        "int rows": lambda: circles.classify(rows, faults="status"),
    }[shape]()
    assert got.tolist() == want and got.dtype == np.int8


def test_a_table_of_more_dimensions_keeps_them():
    table = np.stack([ROWS[:4], ROWS[:4][::-1]])
    assert circles.classify(table).tolist() == [WANT[:4], WANT[:4][::-1]]


@pytest.mark.parametrize("table, message", [
    (np.zeros((3, 5)), r"shape \(\.\.\., 6\).*\(3, 5\)"),
    (np.zeros(6), None),
    (7.0, r"its shape is \(\)"),
])
def test_a_table_needs_six_numbers_a_row(table, message):
    if message is None:
        assert circles.classify(table) == circles.classify(*np.zeros(6))
        return
    with pytest.raises(ValueError, match=message):
        circles.classify(table)


def test_series_in_give_a_series_out_with_their_index():
    index = pd.Index(["p", "q", "r", "s", "t"], name="pair")
    columns = [pd.Series(column, index=index) for column in ROWS.T]
    got = circles.classify(*columns[:5], 1.0, faults="status")
    assert got.name == "relation" and got.index.equals(index) and got.dtype == np.int8
    assert got.tolist() == six_arrays(np.column_stack([ROWS[:, :5], np.ones(5)])).tolist()
    with pytest.raises(circles.FaultError) as raised:
        circles.classify(*columns)
    assert raised.value.index == "t"
    with pytest.raises(ValueError, match="different indexes"):
        circles.classify(*columns[:5], columns[5].reset_index(drop=True))
    with pytest.raises(ValueError, match=r"broadcast to the shape \(2, 5\)"):
        circles.classify(*columns[:5], np.ones((2, 1)))
    with pytest.raises(TypeError, match="classify_frame"):
        circles.classify(pd.DataFrame(ROWS, columns=circles.ARGUMENTS))


@pytest.mark.parametrize("scalar", [np.float64(0.5), np.float32(0.5), np.int64(1), np.int8(1), np.uint16(1),
                                    np.float16(0.5), 1, 0.5])
def test_scalars_of_any_real_type_equal_the_float_call(scalar):
    got = circles.classify(0.0, 0.0, 2.0, scalar, 0.0, scalar)
    assert type(got) is int and got == circles.classify(0.0, 0.0, 2.0, float(scalar), 0.0, float(scalar))


@pytest.mark.parametrize("value", [np.int64(2**53 + 1), np.uint64(2**64 - 1), 2**53 + 1])
def test_an_integer_scalar_without_an_exact_float64_is_refused_by_name(value):
    with pytest.raises(ValueError, match="classify: y2 .*no exact float64"):
        circles.classify(0.0, 0.0, 1.0, 0.0, value, 1.0)


def test_faults_na_for_each_shape():
    assert circles.classify(0.0, 0.0, float("nan"), 0.0, 0.0, 1.0, faults="na") is None
    assert circles.classify(0.0, 0.0, 1.0, 0.0, 0.0, 1.0, faults="na") == -2
    masked = circles.classify(ROWS, faults="na")
    assert isinstance(masked, np.ma.MaskedArray)
    assert masked.mask.tolist() == [False] * 4 + [True] and masked.compressed().tolist() == WANT[:4]
    series = circles.classify(*(pd.Series(column) for column in ROWS.T), faults="na")
    assert series.dtype == "Int8" and series.isna().tolist() == [False] * 4 + [True]
    nullable = circles.classify(*(pd.array([1, None], dtype="Int64") for _ in range(6)), faults="na")
    assert isinstance(nullable, np.ma.MaskedArray) and nullable.mask.tolist() == [False, True]


# ---- the enumerations and their codes ---------------------------------------------

ENUMERATIONS = [circles.Relation, circles.Fault, circles.FaultStep, circles.NumberStatus, circles.RunEnd]


@pytest.mark.parametrize("member", [member for enumeration in ENUMERATIONS for member in enumeration],
                         ids=lambda member: f"{type(member).__name__}.{member.name}")
def test_members_are_their_codes(member):
    code = int(member)
    assert member == code and code == member and hash(member) == hash(code)
    assert {code: "found"}[member] == "found"
    assert (np.array([code, code + 1], dtype=np.int8) == member).tolist() == [True, False]
    assert type(member)(code) is member


def test_relations_are_what_classify_and_the_batch_say():
    for row, want in zip(ROWS[:4], WANT[:4]):
        relation = circles.Relation(want)
        assert circles.classify(*row) == relation
        line = " ".join(repr(float(v)) for v in row).encode() + b"\n"
        assert circles.batch_words(circles.run_lines(line)) == [str(relation)]
    assert (circles.classify(ROWS[:4]) == circles.Relation.CROSSING).tolist() == [False, False, True, False]


# ---- faults that travel ---------------------------------------------------------------

def raise_fault_for(label):
    frame = pd.DataFrame(ROWS, columns=circles.ARGUMENTS, index=[f"row-{k}" for k in range(len(ROWS))])
    return circles.classify_frame(frame.loc[[label]])


@pytest.mark.parametrize("error", [
    circles.FaultError(("a", 3), circles.Fault.OVERFLOW, circles.FaultStep.READING, "a sentence"),
    circles.FaultError(7, circles.Fault.INVALID_OPERATION, circles.FaultStep.CONTAINMENT),
    circles.FieldError("read_csv: line 3", 1, "r2", "1x", "text follows"),
])
def test_errors_pickle_with_their_fields(error):
    copy = pickle.loads(pickle.dumps(error))
    assert type(copy) is type(error) and str(copy) == str(error)
    assert vars(copy) == vars(error)


def test_a_fault_in_another_process_arrives_with_its_row():
    with pytest.raises(circles.FaultError) as here:
        circles.classify(*ROWS[4])
    with concurrent.futures.ProcessPoolExecutor(max_workers=1) as pool:
        with pytest.raises(circles.FaultError) as raised:
            pool.submit(raise_fault_for, "row-4").result(timeout=60)
    assert (raised.value.index, raised.value.fault, raised.value.step) == (
        "row-4", circles.Fault.INVALID_OPERATION, here.value.step)
