"""classify over the rows of a pandas DataFrame (pandas is needed only here)."""
import numpy as np
import pandas as pd

from . import _FAULT_HANDLING, ARGUMENTS
from ._classify import _classify_values, _series_of_codes
from ._fields import FieldStatus, read_text_cells


def classify_frame(frame, columns=ARGUMENTS, *, faults="raise"):
    """The relation code of each row of frame, as an int8 Series with the
    frame's index, named "relation" (a nullable Int8 one for faults="na").

    columns names the six columns x1 y1 r1 x2 y2 r2 in order. A numeric
    column is used as classify uses an array (nullable Int64/Float64 ones
    too, <NA> taken as NaN). A text column (object or string dtype) is read
    by the program's reader, in C++, from each cell's bytes: each cell must
    be one number and nothing else but white space (ValueError names the
    column, the row and what the reader found otherwise); a missing cell
    (None, NaN, <NA>) is taken as NaN, and a number whose reading overflows
    faults at the reading, as it does in a run. faults is as for classify;
    a FaultError's index is the row's label.
    """
    if faults not in _FAULT_HANDLING:
        raise ValueError(f"classify_frame: faults must be one of {_FAULT_HANDLING}, not {faults!r}")
    if len(columns) != len(ARGUMENTS):
        raise ValueError(f"classify_frame: columns must name six columns ({' '.join(ARGUMENTS)}), not {columns!r}")
    missing = [name for name in columns if name not in frame.columns]
    if missing:
        raise KeyError(f"classify_frame: no column {missing[0]!r} in the frame")
    overflowed = np.zeros(len(frame), dtype=bool)
    values = []
    for name in columns:
        numbers, column_overflowed = _column_values(frame[name], name)
        values.append(numbers)
        overflowed |= column_overflowed
    names = [f"column {name!r}" for name in columns]
    codes, mask = _classify_values(values, names, faults, "classify_frame", labels=frame.index,
                                   overflowed=overflowed)
    return _series_of_codes(codes, mask, frame.index)


def _column_values(column, name):
    """(numbers, overflowed): the column as classify takes it, and the rows
    whose text overflowed when it was read."""
    none = np.zeros(len(column), dtype=bool)
    if not (pd.api.types.is_object_dtype(column.dtype) or pd.api.types.is_string_dtype(column.dtype)):
        return column, none
    numbers, statuses = read_text_cells(column.to_numpy(dtype=object), "classify_frame", name, column.index)
    return numbers, statuses == FieldStatus.OVERFLOW
