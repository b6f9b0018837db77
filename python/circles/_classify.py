"""classify over the shapes Python users hold: scalars, arrays, an (N, 6)
table, pandas Series and nullable columns. Every value reaches the library
as the float64 it exactly is, or is refused naming its argument."""
import sys

import numpy as np

from . import _FAULT_HANDLING, _FAULT_STATUS, ARGUMENTS, Fault, FaultError, FaultStep, _circles

_OVERFLOW_STATUS = _FAULT_STATUS[Fault.OVERFLOW]


def _classify_general(*values, faults="raise"):
    """classify for every call but six scalars that answer (the package's
    classify, in C++, takes those itself): arrays, tables, Series, scalars
    of other types, errors, and faults to raise."""
    if faults not in _FAULT_HANDLING:
        raise ValueError(f"classify: faults must be one of {_FAULT_HANDLING}, not {faults!r}")
    if len(values) == 1:
        values = _columns_of_table(values[0])
    elif len(values) != len(ARGUMENTS):
        raise TypeError(f"classify takes six arguments ({' '.join(ARGUMENTS)}) or one table of shape (..., 6), "
                        f"not {len(values)}")
    index = _series_index(values, "classify")
    codes, mask = _classify_values(values, ARGUMENTS, faults, "classify", labels=index)
    if index is not None:
        return _series_of_codes(codes, mask, index)
    if all(_is_scalar(value) for value in values):
        return None if mask is not None and mask[()] else int(codes[()])
    return codes if mask is None else np.ma.MaskedArray(codes, mask=mask)


def _columns_of_table(table):
    array = np.asarray(table) if not hasattr(table, "dtype") or isinstance(table.dtype, np.dtype) else table
    shape = getattr(array, "shape", ())
    if len(shape) < 1 or shape[-1] != len(ARGUMENTS):
        raise ValueError(f"classify: one argument must be a table of shape (..., 6), each row x1 y1 r1 x2 y2 r2; "
                         f"its shape is {shape}")
    if hasattr(table, "iloc"):
        raise TypeError("classify: one pandas argument is not a table of pairs; classify a DataFrame with "
                        "circles.classify_frame (which names its columns), or pass six Series")
    return tuple(array[..., k] for k in range(len(ARGUMENTS)))


def _is_scalar(value):
    return not isinstance(value, np.ndarray) and np.ndim(value) == 0


def _series_index(values, caller):
    """The index shared by the Series among values, or None when there is
    none; Series with different indexes are refused (align them first)."""
    pandas = sys.modules.get("pandas")
    if pandas is None:
        return None
    indexes = [value.index for value in values if isinstance(value, pandas.Series)]
    if not indexes:
        return None
    if any(not index.equals(indexes[0]) for index in indexes[1:]):
        raise ValueError(f"{caller}: the Series have different indexes; align them first (Series.align)")
    return indexes[0]


def _series_of_codes(codes, mask, index):
    import pandas

    if mask is None:
        return pandas.Series(codes, index=index, name="relation")
    return pandas.Series(pandas.arrays.IntegerArray(codes, mask), index=index, name="relation")


def _classify_values(values, names, faults, caller, labels=None, overflowed=None):
    """(codes, mask) of the broadcast values: int8 codes with the faulting
    pairs' statuses, and for faults="na" the faulting pairs' mask (else
    None). faults="raise" raises FaultError for the first faulting pair,
    named by its label when labels (an index) are given. overflowed marks
    the pairs (flat) one of whose numbers overflowed when it was read: they
    fault at the reading, before any evaluation."""
    arrays = [_exact_float64(value, name, caller) for value, name in zip(values, names)]
    try:
        broadcast = np.broadcast_arrays(*arrays)
    except ValueError:
        shapes = ", ".join(f"{name} {array.shape}" for name, array in zip(names, arrays))
        raise ValueError(f"{caller}: the shapes cannot be broadcast together: {shapes}") from None
    shape = broadcast[0].shape
    if labels is not None and shape != (len(labels),):
        raise ValueError(f"{caller}: the Series broadcast to the shape {shape}, where their index has "
                         f"{len(labels)} labels")
    codes, index, fault, step = _circles._classify_arrays([array.reshape(-1) for array in broadcast])
    fault, step, detail = Fault(fault), FaultStep(step), None
    if overflowed is not None and overflowed.any():
        first_read = int(np.flatnonzero(overflowed)[0])
        codes[overflowed] = _OVERFLOW_STATUS
        if index < 0 or first_read < index:
            index, fault, step = first_read, Fault.OVERFLOW, FaultStep.READING
            detail = "a number whose reading overflows the extended range"
    if index >= 0 and faults == "raise":
        if labels is not None:
            where = labels[index]
        else:
            where = index if len(shape) <= 1 else tuple(int(i) for i in np.unravel_index(index, shape))
        raise FaultError(where, fault, step, detail)
    codes = codes.reshape(shape)
    if faults != "na":
        return codes, None
    return codes, np.isin(codes, list(_FAULT_STATUS.values()))


def _exact_float64(value, name, caller):
    """value as a float64 array holding exactly the same numbers."""
    if value is None:
        raise TypeError(f"{caller}: {name} is None; expected a real number or an array of them")
    if isinstance(value, (str, bytes, bytearray)):
        raise TypeError(f"{caller}: {name} is text ({type(value).__name__}); read text with circles.read_numbers")
    if isinstance(value, int) and not isinstance(value, bool):
        return _exact_int(value, name, caller)
    dtype = getattr(value, "dtype", None)
    if dtype is not None and not isinstance(dtype, np.dtype):
        return _nullable_float64(value, name, caller)
    try:
        array = np.asarray(value)
    except ValueError as error:
        raise ValueError(f"{caller}: {name} is not an array of real numbers: {error}") from None
    kind = array.dtype.kind
    if kind in "US":
        raise TypeError(f"{caller}: {name} holds text (dtype {array.dtype}); read text with circles.read_numbers")
    if kind not in "fiu":
        raise TypeError(f"{caller}: {name} has dtype {array.dtype}; expected real numbers (float or int)")
    if array.dtype == np.float64:
        return array
    converted = array.astype(np.float64)
    # Every value of a real dtype of at most 32 bits has an exact float64;
    # wider ones (int64, uint64, long double) are checked by converting back.
    if array.dtype.itemsize > 4:
        with np.errstate(invalid="ignore", over="ignore"):
            inexact = converted.astype(array.dtype) != array
        if kind == "f":
            inexact &= ~np.isnan(array)
        if inexact.any():
            first = array.reshape(-1)[np.flatnonzero(inexact)[0]]
            raise ValueError(f"{caller}: {name} holds {first!r}, which has no exact float64 value")
    return converted


def _nullable_float64(value, name, caller):
    """A pandas column or array of a nullable dtype (Int64, Float64, ...):
    its numbers exactly, with NaN where it holds <NA>."""
    dtype = value.dtype
    numpy_dtype = getattr(dtype, "numpy_dtype", None)
    if numpy_dtype is None or numpy_dtype.kind not in "fiu":
        raise TypeError(f"{caller}: {name} has dtype {dtype}; expected real numbers (float or int)")
    missing = np.asarray(value.isna() if hasattr(value, "isna") else np.isnan(value), dtype=bool)
    numbers = _exact_float64(value.to_numpy(dtype=numpy_dtype, na_value=0), name, caller)
    if missing.any():
        numbers = numbers.copy()
        numbers[missing] = np.nan
    return numbers


def _exact_int(value, name, caller):
    try:
        converted = float(value)
    except OverflowError:
        converted = None
    if converted is None or int(converted) != value:
        raise ValueError(f"{caller}: {name} is {value}, which has no exact float64 value")
    return np.float64(converted)
