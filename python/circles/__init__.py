"""circles: how two circles lie, exactly as the circles program decides it.

The functions call the C++ library circles::circles: the same fixed
evaluation, the same reading of decimal text and the same whole run as the
programs circles and circles-batch, bit for bit. This package converts
arguments and results (numpy arrays, pandas frames, Python exceptions) and
adds nothing to the arithmetic.

    classify(x1, y1, r1, x2, y2, r2), classify(table)
                                       the relation code of circle pairs
    read_csv(path), classify_frame(df) a CSV's number columns read by the
                                       program's reader; a frame's rows
    run(data)                          one whole run of the program
    read_number(text), read_numbers(texts)
                                       the program's reading of numbers
    run_lines(source), batch_words(lines)
                                       circles-batch's runs, one per line
    explain(data)                      why the run answers what it does
"""
import collections
import collections.abc
import enum
import json
import os
import re

import numpy as np

from . import _circles

__version__ = _circles._version

__all__ = [
    "ARGUMENTS", "Explanation", "Fault", "FaultError", "FaultStep", "FieldError", "Lines", "NumberRead", "Numbers",
    "NumberStatus", "Relation", "RunEnd", "RunResult", "batch_words", "classify", "classify_frame", "explain",
    "read_csv", "read_number", "read_numbers", "run", "run_lines",
]

# ---- the library's enumerations --------------------------------------------


class _Term(enum.IntEnum):
    """An enumeration of the library: each member is its code (an int, so it
    compares with codes and with numpy arrays of them), str() is its word
    (the case tables' and circles-batch's) and .prose says it in words."""

    def __str__(self):
        return self.word


def _enumeration(name, terms, doc):
    """The IntEnum `name` of the library's terms, members named as the
    library names them, in upper case with underscores."""
    members = [(re.sub(r"(?<!^)(?=[A-Z])", "_", term_name).upper(), code) for code, term_name, _, _ in terms]
    enumeration = _Term(name, members, module=__name__, qualname=name)
    enumeration.__doc__ = doc
    for member, (_, _, word, prose) in zip(enumeration, terms):
        member.word = word
        member.prose = prose
    return enumeration


_VOCABULARY = _circles._vocabulary()
Relation = _enumeration("Relation", _VOCABULARY["CircleRelation"], "How two circles lie; the value is the program's answer.")
Fault = _enumeration("Fault", _VOCABULARY["Fault"], "Why a run or a classification ended without an answer.")
FaultStep = _enumeration("FaultStep", _VOCABULARY["FaultStep"],
                         "The operation that raised a fault: a step of the evaluation, or a run's reading.")
NumberStatus = _enumeration("NumberStatus", _VOCABULARY["NumberStatus"], "How reading one number went.")
RunEnd = _enumeration("RunEnd", _VOCABULARY["RunEnd"], "How a whole run ended.")

ARGUMENTS = ("x1", "y1", "r1", "x2", "y2", "r2")
_FAULT_HANDLING = ("raise", "status", "na")
# The program's exit status for each fault, which faults="status" puts in a
# faulting pair's place.
_FAULT_STATUS = {fault: _circles._fault_status(fault.value) for fault in Fault if fault != Fault.NONE}


class FaultError(ArithmeticError):
    """A pair of circles whose evaluation (or the reading of one of its
    numbers) faulted, so it has no relation.

    Attributes: index (the first faulting pair: an int for a 1-D input, a
    tuple for more dimensions, the row label for a Series or a DataFrame),
    fault (a Fault), step (the FaultStep that raised it) and detail (a
    sentence more, or None). It pickles with them, so it crosses processes
    (multiprocessing, concurrent.futures, Dask) as itself.
    """

    def __init__(self, index, fault, step, detail=None):
        message = f"the circles at index {index!r} fault: {fault.name} at {step.name}"
        super().__init__(message if detail is None else f"{message} ({detail})")
        self.index = index
        self.fault = fault
        self.step = step
        self.detail = detail

    def __reduce__(self):
        return type(self), (self.index, self.fault, self.step, self.detail)


NumberRead = collections.namedtuple("NumberRead", "status value consumed")
NumberRead.__doc__ = """One number read: status (a NumberStatus), value (a float, 0.0 unless the
status is NUMBER) and consumed (the bytes taken, white space and CRs included)."""

Numbers = collections.namedtuple("Numbers", "values status consumed")
Numbers.__doc__ = """Numbers read from many texts, as arrays of one length: values (float64, 0.0
where there is no number), status (uint8, NumberStatus values) and consumed
(int64, the bytes taken)."""

RunResult = collections.namedtuple("RunResult",
                                   "end relation numbers_read fault output to_error exit_status step numbers")
RunResult.__doc__ = """One whole run: end (a RunEnd); relation (the answer's code, None unless
the run answered); numbers_read (the numbers read when the input was short,
None otherwise); fault (a Fault); output (the bytes written, CR LF at the
end); to_error (True when they go to standard error); exit_status (0, 2, 3
or 4); step (the FaultStep that faulted: READING for a number beyond the
extended range, else the evaluation's step); numbers (a tuple of the
floats the run read, x1 y1 r1 x2 y2 r2 in order, as many as it read)."""

Lines = collections.namedtuple("Lines", "status relation numbers_read")
Lines.__doc__ = """The runs of many lines, as int8 arrays of one length: status (each run's
exit status: 0 answered, 2 short, 3 invalid operation, 4 overflow), relation
(the answer's code where the status is 0, else 0) and numbers_read (the
numbers the run read: N of "short N" where the status is 2)."""

Explanation = collections.namedtuple("Explanation", "document text")
Explanation.__doc__ = """Why a run answers what it does: document (the JSON document of
circles-explain --json, parsed into dicts and lists) and text (its text
report, as circles-explain prints it)."""


# ---- classify: circles/_classify.py ----------------------------------------

from ._classify import _classify_general  # noqa: E402

# classify is the module's C++ function: six scalars are classified there,
# anything else is handed to _classify_general.
_circles._classify_general = _classify_general
classify = _circles.classify


# ---- reading and runs ------------------------------------------------------


def _as_bytes(text, name, caller):
    """The bytes the program would read: str is encoded as UTF-8."""
    if isinstance(text, str):
        return text.encode("utf-8", "surrogateescape")
    if isinstance(text, (bytes, bytearray, memoryview)):
        return bytes(text)
    raise TypeError(f"{caller}: {name} must be str or bytes, not {type(text).__name__}")


def read_number(text):
    """Reads one number from the start of text exactly as the program reads
    its input: white space skipped, CR bytes dropped, a byte 0x1A ends the
    text, at most 32767 bytes a number, the program's decimal conversion.

    text is bytes or str (encoded as UTF-8; consumed counts bytes). Returns
    NumberRead(status, value, consumed).

    >>> read_number(" 0.1e1 rest")
    NumberRead(status=<NumberStatus.NUMBER: 0>, value=1.0, consumed=6)
    """
    status, value, consumed = _circles._read_number(_as_bytes(text, "text", "read_number"))
    return NumberRead(NumberStatus(status), value, consumed)


def read_numbers(texts):
    """read_number over many texts: a sequence of str or bytes, or a numpy
    array of strings (dtype U, S or object; a fixed-width string ends
    before its trailing NULs, as numpy reads it). Returns Numbers(values,
    status, consumed), arrays of the texts' shape; read with the GIL
    released.

    >>> read_numbers(["1.5", "x"]).values
    array([1.5, 0. ])
    """
    if isinstance(texts, (str, bytes, bytearray)):
        raise TypeError("read_numbers: texts must be a sequence of texts, not one text (see read_number)")
    array = texts if isinstance(texts, np.ndarray) else None
    if array is not None and array.dtype.kind in "US":
        flat = array.reshape(-1)
        if array.dtype.kind == "U":
            flat = np.char.encode(flat, "utf-8")
        result = _circles._read_fixed_width(np.ascontiguousarray(flat))
        return Numbers(*(column.reshape(array.shape) for column in result))
    if array is not None and array.dtype.kind != "O":
        raise TypeError(f"read_numbers: texts has dtype {array.dtype}; expected strings")
    items = array.reshape(-1) if array is not None else texts
    if not isinstance(items, collections.abc.Iterable):
        raise TypeError(f"read_numbers: texts must be a sequence of texts, not {type(texts).__name__}")
    encoded = [_as_bytes(text, f"texts[{i}]", "read_numbers") for i, text in enumerate(items)]
    result = _circles._read_sequence(encoded)
    shape = array.shape if array is not None else (len(encoded),)
    return Numbers(*(column.reshape(shape) for column in result))


def run(data):
    """One whole run of the program with data as its standard input (bytes,
    or str encoded as UTF-8): the answer, the short input or the fault,
    the bytes written and the exit status. Returns a RunResult.

    >>> run("0 0 2 2 0 1\\n")
    RunResult(end=<RunEnd.ANSWER: 0>, relation=1, numbers_read=None, fault=<Fault.NONE: 0>, output=b'1\\r\\n', to_error=False, exit_status=0, step=<FaultStep.NONE: 0>, numbers=(0.0, 0.0, 2.0, 2.0, 0.0, 1.0))
    """
    end, relation, numbers_read, fault, step, output, to_error, status, numbers = _circles._run(
        _as_bytes(data, "data", "run"))
    end = RunEnd(end)
    return RunResult(end, relation if end == RunEnd.ANSWER else None,
                     numbers_read if end == RunEnd.SHORT_INPUT else None, Fault(fault), output, to_error, status,
                     FaultStep(step), numbers)


def run_lines(source):
    """circles-batch's runs, one per line, as arrays: each line (the bytes
    before an LF) is the whole input of one run. source is bytes-like (the
    lines in memory: any buffer, bytes(source) is what is read), a path (str or os.PathLike) or a binary file object
    (with readinto). The input is read in 64 KiB blocks and a line streams
    through them, so memory holds one block and the outcomes (3 bytes a
    line); the GIL is released except while a Python file object reads.
    Returns Lines(status, relation, numbers_read); batch_words turns it into
    the words circles-batch writes.

    >>> run_lines(b"0 0 2 2 0 1\\n1 2\\n").status
    array([0, 2], dtype=int8)
    """
    if isinstance(source, (str, os.PathLike)):
        result = _circles._lines_of_file(os.fsencode(source))
    elif hasattr(source, "readinto"):
        result = _circles._lines_of_reader(source)
    else:
        result = _circles._lines_of_bytes(_contiguous_bytes(source))
    return Lines(*result)


def _contiguous_bytes(source):
    """source's bytes in their logical order, as bytes(source) gives them:
    the buffer itself when it is C-contiguous, else a copy."""
    try:
        view = memoryview(source)
    except TypeError:
        raise TypeError(f"run_lines: source must be bytes-like, a path or a binary file, "
                        f"not {type(source).__name__}") from None
    return view if view.c_contiguous else view.tobytes()


def batch_words(lines):
    """The words circles-batch writes for the outcomes of run_lines, as a
    list of str: "2", "-2", "1", "0", "invalid", "overflow" or "short N".

    >>> batch_words(run_lines(b"0 0 2 2 0 1\\n1 2\\n"))
    ['1', 'short 2']
    """
    return [_circles._batch_word(int(status), int(relation), int(count))
            for status, relation, count in zip(lines.status, lines.relation, lines.numbers_read)]


def explain(data):
    """Explains the whole run of the program on data (bytes, or str encoded
    as UTF-8): every number's reading, every step of the evaluation with its
    exact rounding, and the verdict, as the explanation library gives them
    to circles-explain. Returns Explanation(document, text). The input's own
    bytes are decoded with surrogateescape, so no byte is lost.

    >>> explain("0 0 2 2 0 1").document["verdict"]["exit_status"]
    0
    """
    document, text = _circles._explain(_as_bytes(data, "data", "explain"))
    return Explanation(json.loads(document.decode("utf-8", "surrogateescape")),
                       text.decode("utf-8", "surrogateescape"))


def classify_frame(frame, columns=ARGUMENTS, *, faults="raise"):
    """classify over a pandas DataFrame's rows; see circles.frame."""
    from .frame import classify_frame as classify_rows

    return classify_rows(frame, columns, faults=faults)


from ._fields import FieldError, read_csv  # noqa: E402
