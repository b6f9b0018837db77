"""classify against the case table, pair by pair against the scalar call,
over dtypes and shapes, and from threads."""
import concurrent.futures
import math

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import circles
from conftest import table

FAULTS = {"invalid": circles.Fault.INVALID_OPERATION, "overflow": circles.Fault.OVERFLOW}
STEPS = {
    "centre": circles.FaultStep.CENTRE_DIFFERENCE,
    "distance": circles.FaultStep.DISTANCE_ROUNDING,
    "radius-difference": circles.FaultStep.RADIUS_DIFFERENCE,
    "containment": circles.FaultStep.CONTAINMENT,
    "radius-sum": circles.FaultStep.RADIUS_SUM,
}
# The program's exit statuses for the faults, as faults="status" gives them.
FAULT_STATUS = {"invalid": 3, "overflow": 4}


def circle_rows():
    """(where, six floats as the program reads them, outcome words); the
    rows whose fault is in the reading have no six floats, and are left to
    the tests of run."""
    return [(where, read_six(text), outcome.split()) for where, text, outcome in table("circles.txt")]


def read_six(text):
    numbers = circles.read_numbers(text.split())
    if (numbers.status != circles.NumberStatus.NUMBER.value).any():
        return None
    return [float(v) for v in numbers.values]


def classifiable(cases):
    found = [case for case in cases if case[1] is not None]
    assert found, "no classifiable rows"
    return found


@pytest.mark.parametrize("where, values, outcome", circle_rows())
def test_case_table_one_pair(where, values, outcome):
    if values is None:
        pytest.skip(f"{where}: faults while reading (test_run checks it)")
    if outcome[0] not in FAULTS:
        assert circles.classify(*values) == int(outcome[0]), where
        return
    with pytest.raises(circles.FaultError) as raised:
        circles.classify(*values)
    assert (raised.value.fault, raised.value.step) == (FAULTS[outcome[0]], STEPS[outcome[1]]), where


def test_case_table_as_arrays():
    cases = classifiable(circle_rows())
    columns = np.array([values for _, values, _ in cases]).T
    want = [FAULT_STATUS.get(outcome[0]) or int(outcome[0]) for _, _, outcome in cases]
    got = circles.classify(*columns, faults="status")
    assert got.dtype == np.int8
    assert got.tolist() == want
    first_fault = next(i for i, (_, _, outcome) in enumerate(cases) if outcome[0] in FAULTS)
    with pytest.raises(circles.FaultError) as raised:
        circles.classify(*columns)
    assert raised.value.index == first_fault


def edge_floats():
    """Binary64 values weighted to the edges: NaNs, infinities, subnormals,
    zeros of both signs, the largest values, and ordinary ones."""
    return st.one_of(
        st.floats(allow_nan=True, allow_infinity=True),
        st.sampled_from([0.0, -0.0, math.inf, -math.inf, math.nan, 5e-324, -5e-324, 2.2250738585072014e-308,
                         1.7976931348623157e308, 1.3407807929942596e154, 1e-162]),
        st.floats(min_value=-1e6, max_value=1e6),
    )


@st.composite
def near_tangent_pairs(draw):
    """Circles whose radius difference or sum is within a few ulps of
    their centre distance: the pairs the fixed roundings decide."""
    x2 = draw(st.floats(min_value=1e-3, max_value=1e9))
    r2 = draw(st.floats(min_value=0, max_value=1e9))
    inside = draw(st.booleans())
    r1 = r2 + x2 if inside else x2 - r2
    for _ in range(draw(st.integers(-3, 3)) % 4):
        r1 = np.nextafter(r1, math.inf if draw(st.booleans()) else -math.inf)
    return [0.0, 0.0, float(r1), x2, 0.0, r2]


pairs = st.lists(st.one_of(st.lists(edge_floats(), min_size=6, max_size=6), near_tangent_pairs()),
                 min_size=1, max_size=60)


@settings(max_examples=200, deadline=None)
@given(pairs)
def test_arrays_equal_pair_by_pair(cases):
    columns = np.array(cases, dtype=np.float64).T
    got = circles.classify(*columns, faults="status")
    want = [circles.classify(*[float(v) for v in values], faults="status") for values in cases]
    assert got.tolist() == want


def test_broadcast_shapes_and_strides():
    x2 = np.linspace(0.0, 4.0, 24).reshape(4, 6)
    got = circles.classify(0.0, 0.0, 2.0, x2, 0.0, 1.0)
    assert got.shape == (4, 6)
    want = [[circles.classify(0.0, 0.0, 2.0, float(v), 0.0, 1.0) for v in row] for row in x2]
    assert got.tolist() == want
    strided = np.arange(40, dtype=np.float64)[::4]
    assert circles.classify(strided, 0, 5, strided[::-1], 0, 5).tolist() == [
        circles.classify(float(a), 0.0, 5.0, float(b), 0.0, 5.0) for a, b in zip(strided, strided[::-1])]


def test_fault_index_in_the_broadcast_shape():
    r1 = np.ones((2, 3))
    r1[1, 2] = np.nan
    with pytest.raises(circles.FaultError) as raised:
        circles.classify(0, 0, r1, 0, 0, 1)
    assert raised.value.index == (1, 2)
    assert raised.value.fault == circles.Fault.INVALID_OPERATION


@pytest.mark.parametrize("dtype", [np.float32, np.float16, np.int8, np.int16, np.int32, np.uint32, np.int64,
                                   np.uint64, np.longdouble])
def test_other_real_dtypes_convert_exactly(dtype):
    values = np.array([0, 1, 3, 5], dtype=dtype)
    as_float = values.astype(np.float64)
    assert circles.classify(values, 0, 2, values[::-1], 0, 1).tolist() == \
        circles.classify(as_float, 0.0, 2.0, as_float[::-1], 0.0, 1.0).tolist()


@pytest.mark.parametrize("value", [np.array([2**53 + 1], dtype=np.int64), np.array([2**64 - 1], dtype=np.uint64),
                                   2**53 + 1, 10**400, np.array([1], dtype=np.longdouble) + np.finfo(np.longdouble).eps])
def test_values_without_an_exact_float64_are_refused(value):
    with pytest.raises(ValueError, match="r2 .*no exact float64"):
        circles.classify(0, 0, 1, 0, 0, value)


def test_scalars_of_any_real_type_give_an_int():
    got = circles.classify(0, np.float32(0), 2, 2, 0, np.int64(1))
    assert got == 1 and type(got) is int


def test_threads_get_the_same_answers():
    rng = np.random.default_rng(18)
    columns = [rng.uniform(-4, 4, 200_000) for _ in range(6)]
    want = circles.classify(*columns)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda _: circles.classify(*columns), range(8)))
    for got in results:
        assert np.array_equal(got, want)


def as_scalar_of(kind, value):
    """value as a scalar of another type, where that type holds it exactly."""
    if kind == "numpy float64":
        return np.float64(value)
    if kind in ("int", "numpy int64") and math.isfinite(value) and value == int(value) and abs(value) <= 2**62:
        return int(value) if kind == "int" else np.int64(int(value))
    return value


@settings(max_examples=300, deadline=None)
@given(st.one_of(st.lists(edge_floats(), min_size=6, max_size=6), near_tangent_pairs()),
       st.lists(st.sampled_from(["float", "numpy float64", "int", "numpy int64"]), min_size=6, max_size=6))
def test_scalar_calls_of_any_type_equal_the_array_call(values, kinds):
    scalars = [as_scalar_of(kind, value) for kind, value in zip(kinds, values)]
    want = int(circles.classify(*[np.array([value]) for value in values], faults="status")[0])
    assert circles.classify(*scalars, faults="status") == want
    assert circles.classify(*scalars, faults="na") == (None if want in (3, 4) else want)
    if want in (3, 4):
        with pytest.raises(circles.FaultError) as raised:
            circles.classify(*scalars)
        assert raised.value.index == 0 and raised.value.fault == {3: circles.Fault.INVALID_OPERATION, 4: circles.Fault.OVERFLOW}[want]
    else:
        assert circles.classify(*scalars) == want
