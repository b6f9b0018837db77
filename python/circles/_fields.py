"""Fields that must each hold one number, read by the program's reader from
their own bytes in C++: the cells of a text column (classify_frame) and the
number columns of a CSV text (read_csv)."""
import enum
import io
import os

import numpy as np

from . import ARGUMENTS, _circles


# How a field read, as the C++ reader codes it: the reader's own status for
# its first number, or what was wrong with the field as a whole.
FieldStatus = enum.IntEnum("FieldStatus", _circles._field_statuses, module=__name__)


# What the reader found, said after the field's text.
_FOUND = {
    FieldStatus.NO_NUMBER: "is not one number: the reader finds no number there",
    FieldStatus.EMPTY: "is not one number: it is empty",
    FieldStatus.TEXT_AFTER: "is not one number: text follows the number",
    FieldStatus.OVERFLOW: "is one number whose reading overflows the extended range (a run faults there: overflow)",
}


class FieldError(ValueError):
    """A field that should hold one number and does not. Attributes: row
    (the row's label in a frame, its position from 0 in a CSV text),
    column (the column's name, or None for a record's field count), field
    (the field's text, or None) and reason (what the reader found, in
    words). It pickles with them."""

    __module__ = "circles"

    def __init__(self, where, row, column, field, reason):
        column_part = f", column {column!r}" if column is not None else ""
        field_part = f"{field!r} " if field is not None else ""
        super().__init__(f"{where}{column_part} row {row!r}: {field_part}{reason}")
        self.where, self.row, self.column, self.field, self.reason = where, row, column, field, reason

    def __reduce__(self):
        return type(self), (self.where, self.row, self.column, self.field, self.reason)


def read_text_cells(cells, caller, column, labels):
    """(float64 numbers, FieldStatus codes) of a 1-D object array of str
    or bytes cells. A missing cell (None, NaN, <NA>) is NaN; an overflowing
    number is left to the caller (its status says so); any other cell that
    is not one number raises FieldError (or TypeError for a cell that is not
    text), naming the caller, the column and the row's label."""
    numbers, statuses = _circles._read_cells(cells)
    not_text = np.flatnonzero(statuses == FieldStatus.NOT_TEXT)
    if not_text.size:
        import pandas

        missing = np.array([pandas.isna(cells[position]) is True for position in not_text], dtype=bool)
        if not missing.all():
            position = int(not_text[np.flatnonzero(~missing)[0]])
            raise TypeError(f"{caller}, column {column!r} row {labels[position]!r} holds {cells[position]!r}, not text")
        numbers[not_text] = np.nan
    wrong = np.flatnonzero((statuses != FieldStatus.NUMBER) & (statuses != FieldStatus.NOT_TEXT)
                           & (statuses != FieldStatus.OVERFLOW))
    if wrong.size:
        position = int(wrong[0])
        raise FieldError(caller, labels[position], column, cells[position], _FOUND[FieldStatus(statuses[position])])
    return numbers, statuses


# pandas options that would change which records the rows are, or how a
# number field is split or read: the number columns are read here, so these
# are refused instead of applied to the other columns only.
_ROW_OPTIONS = frozenset([
    "header", "names", "usecols", "skiprows", "skipfooter", "comment", "lineterminator", "delim_whitespace",
    "skip_blank_lines", "decimal", "thousands", "chunksize", "iterator", "escapechar", "doublequote", "quoting",
    "dialect", "compression", "engine", "skipinitialspace", "on_bad_lines", "prefix", "mangle_dupe_cols",
])


def read_csv(source, columns=ARGUMENTS, **pandas_options):
    """A CSV text of circle pairs as a DataFrame whose six number columns
    were read by the program's reader from each field's bytes, exactly as
    circles and circles-batch read those numbers (pandas' own float parser
    rounds differently, so it can change the answers of pairs near
    tangency). The reading is C++ over the whole text, with the GIL
    released.

    source is a path (str or os.PathLike), a binary or text file object, or
    the text's bytes. columns names the six columns x1 y1 r1 x2 y2 r2 in
    the header. The first line is the header; fields are split at `sep`
    (default ","), quoted with `quotechar` (default '"'), lines with
    nothing on them are skipped; `nrows` limits the rows read. A number
    field must be one number and nothing else but white space: any other
    field, or a record whose field count is not the header's, raises
    FieldError naming the line, the row, the column and what the reader
    found. The other columns, if any, are read by pandas.read_csv with the
    remaining pandas_options (index_col, dtype, parse_dates, ...); options
    that would change the rows or the number fields (skiprows, comment,
    decimal, ...) are refused.
    """
    refused = sorted(_ROW_OPTIONS.intersection(pandas_options))
    if refused:
        raise TypeError(f"read_csv: the option {refused[0]!r} would change the rows or the number fields, which "
                        f"circles reads itself; it is not supported")
    if "sep" in pandas_options and "delimiter" in pandas_options:
        raise TypeError("read_csv: give sep or delimiter, not both")
    separator = pandas_options.pop("sep", pandas_options.pop("delimiter", ","))
    quote = pandas_options.pop("quotechar", '"')
    nrows = pandas_options.pop("nrows", None)
    index_col = pandas_options.pop("index_col", None)
    encoding = pandas_options.get("encoding") or "utf-8"
    if len(tuple(columns)) != len(ARGUMENTS):
        raise ValueError(f"read_csv: columns must name six columns ({' '.join(ARGUMENTS)}), not {columns!r}")
    data = _text_bytes(source, encoding)
    separator_byte, quote_byte = (_one_byte(value, name, encoding) for value, name in
                                  ((separator, "sep"), (quote, "quotechar")))
    header = [name.decode(encoding) for name in _circles._csv_header(data, separator_byte, quote_byte)]
    positions = _positions(header, columns)
    limit = None if nrows is None else _row_limit(nrows)
    arrays, rows, stop = _circles._csv_numbers(data, separator_byte, quote_byte, positions, limit)
    if stop is not None:
        raise _csv_field_error(stop, header, columns, encoding)
    numbers = dict(zip(columns, arrays))
    others = [name for name in header if name not in numbers]
    if others:
        import pandas

        rest = pandas.read_csv(io.BytesIO(data), sep=separator, quotechar=quote, nrows=nrows,
                               usecols=lambda name: name not in numbers, **pandas_options)
        if len(rest) != rows:
            raise ValueError(f"read_csv: pandas read {len(rest)} rows of the other columns where the number columns "
                             f"have {rows}; an option changed the rows")
        numbers.update((name, rest[name]) for name in rest.columns)
    import pandas

    frame = pandas.DataFrame({name: numbers[name] for name in header if name in numbers})
    if index_col is not None:
        frame = frame.set_index(header[index_col] if isinstance(index_col, int) else index_col)
    return frame


def _text_bytes(source, encoding):
    if isinstance(source, (str, os.PathLike)):
        with open(source, "rb") as file:
            return file.read()
    if hasattr(source, "read"):
        data = source.read()
        return data.encode(encoding) if isinstance(data, str) else bytes(data)
    if isinstance(source, bytes):
        return source
    try:
        return bytes(memoryview(source))
    except TypeError:
        raise TypeError(f"read_csv: source must be a path, a file object or bytes, not {type(source).__name__}") \
            from None


def _one_byte(value, name, encoding):
    encoded = value.encode(encoding) if isinstance(value, str) else None
    if encoded is None or len(encoded) != 1:
        raise ValueError(f"read_csv: {name} must be one character of one byte, not {value!r}")
    return encoded


def _row_limit(nrows):
    if isinstance(nrows, bool) or not isinstance(nrows, (int, np.integer)) or nrows < 0:
        raise ValueError(f"read_csv: nrows must be a count of rows, not {nrows!r}")
    return int(nrows)


def _positions(header, columns):
    if not header:
        raise ValueError("read_csv: the text has no header line")
    duplicated = sorted({name for name in header if header.count(name) > 1})
    if duplicated:
        raise ValueError(f"read_csv: the header names the column {duplicated[0]!r} more than once")
    for name in columns:
        if name not in header:
            raise KeyError(f"read_csv: no column {name!r} in the header {header!r}")
    return [header.index(name) for name in columns]


def _csv_field_error(stop, header, columns, encoding):
    row, line, column, status, field, fields = stop
    status = FieldStatus(status)
    if status in (FieldStatus.NUMBER, FieldStatus.MISSING) or fields != len(header):
        return FieldError(f"read_csv: line {line}", row, None, None,
                          f"has {fields} fields where the header has {len(header)}")
    return FieldError(f"read_csv: line {line}", row, columns[column], field.decode(encoding, "backslashreplace"),
                      _FOUND[status])
