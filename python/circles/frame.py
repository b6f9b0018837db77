"""classify over the rows of a pandas DataFrame (pandas is needed only here)."""
import numpy as np
import pandas as pd

from . import ARGUMENTS, FaultError, NumberStatus, classify_arrays, read_numbers


def classify_frame(frame, columns=ARGUMENTS, *, faults="raise"):
    """The relation code of each row of frame, as an int8 Series with the
    frame's index, named "relation".

    columns names the six columns x1 y1 r1 x2 y2 r2 in order. A numeric
    column is used as classify uses an array; a text column (object or
    string dtype) is read with read_numbers, exactly as the program reads
    its input, and each cell must be one number and nothing else but white
    space (ValueError names the column and the row otherwise). faults is as
    for classify; a FaultError's index is then the row's label.
    """
    if len(columns) != len(ARGUMENTS):
        raise ValueError(f"classify_frame: columns must name six columns ({' '.join(ARGUMENTS)}), not {columns!r}")
    missing = [name for name in columns if name not in frame.columns]
    if missing:
        raise KeyError(f"classify_frame: no column {missing[0]!r} in the frame")
    values = [column_values(frame, name) for name in columns]
    names = [f"column {name!r}" for name in columns]
    try:
        codes = classify_arrays(values, names, faults, "classify_frame")
    except FaultError as error:
        raise FaultError(frame.index[error.index], error.fault, error.step) from None
    return pd.Series(codes, index=frame.index, name="relation")


def column_values(frame, name):
    column = frame[name]
    if not (pd.api.types.is_object_dtype(column.dtype) or pd.api.types.is_string_dtype(column.dtype)):
        return column.to_numpy()
    return read_cells(column, name)


def read_cells(column, name):
    """The numbers of a text column, each cell one whole number."""
    cells = column.to_numpy(dtype=object)
    for position, cell in enumerate(cells):
        if not isinstance(cell, (str, bytes)):
            raise TypeError(f"classify_frame: column {name!r} row {column.index[position]!r} holds "
                            f"{cell!r}, not text")
    numbers = read_numbers(cells)
    encoded = [cell.encode("utf-8", "surrogateescape") if isinstance(cell, str) else cell for cell in cells]
    rests = read_numbers([text[taken:] for text, taken in zip(encoded, numbers.consumed)])
    whole = (numbers.status == NumberStatus.NUMBER.value) & (rests.status == NumberStatus.END_OF_INPUT.value)
    if not whole.all():
        position = int(np.flatnonzero(~whole)[0])
        raise ValueError(f"classify_frame: column {name!r} row {column.index[position]!r}: "
                         f"{cells[position]!r} is not one number")
    return numbers.values
