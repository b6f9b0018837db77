# Types of the package circles (the functions are in __init__.py).
import os
from typing import Any, BinaryIO, NamedTuple, Sequence, overload

import numpy as np
import numpy.typing as npt

class _Enumeration:
    """A pybind11 enumeration: int(member) and member.value are the
    library's value; members compare equal only to members."""
    name: str
    value: int
    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    def __index__(self) -> int: ...

class Relation(_Enumeration):
    FIRST_ENCLOSES_SECOND: Relation  # 2
    SECOND_ENCLOSES_FIRST: Relation  # -2
    CROSSING: Relation  # 1
    APART: Relation  # 0

class Fault(_Enumeration):
    NONE: Fault  # 0
    INVALID_OPERATION: Fault  # 1
    OVERFLOW: Fault  # 2

class FaultStep(_Enumeration):
    NONE: FaultStep  # 0
    CENTRE_DIFFERENCE: FaultStep  # 1
    DISTANCE_ROUNDING: FaultStep  # 2
    RADIUS_DIFFERENCE: FaultStep  # 3
    CONTAINMENT: FaultStep  # 4
    RADIUS_SUM: FaultStep  # 5

class NumberStatus(_Enumeration):
    NUMBER: NumberStatus  # 0
    NO_NUMBER: NumberStatus  # 1
    END_OF_INPUT: NumberStatus  # 2
    OVERFLOW: NumberStatus  # 3

class RunEnd(_Enumeration):
    ANSWER: RunEnd  # 0
    SHORT_INPUT: RunEnd  # 1
    FAULTED: RunEnd  # 2

class FaultError(ArithmeticError):
    index: Any
    fault: Fault
    step: FaultStep
    def __init__(self, index: Any, fault: Fault, step: FaultStep) -> None: ...

class NumberRead(NamedTuple):
    status: NumberStatus
    value: float
    consumed: int

class Numbers(NamedTuple):
    values: npt.NDArray[np.float64]
    status: npt.NDArray[np.uint8]
    consumed: npt.NDArray[np.int64]

class RunResult(NamedTuple):
    end: RunEnd
    relation: int | None
    numbers_read: int | None
    fault: Fault
    output: bytes
    to_error: bool
    exit_status: int

class Lines(NamedTuple):
    status: npt.NDArray[np.int8]
    relation: npt.NDArray[np.int8]
    numbers_read: npt.NDArray[np.int8]

class Explanation(NamedTuple):
    document: dict[str, Any]
    text: str

Real = float | int | np.floating[Any] | np.integer[Any]

@overload
def classify(x1: Real, y1: Real, r1: Real, x2: Real, y2: Real, r2: Real, *, faults: str = ...) -> int: ...
@overload
def classify(x1: npt.ArrayLike, y1: npt.ArrayLike, r1: npt.ArrayLike, x2: npt.ArrayLike, y2: npt.ArrayLike,
             r2: npt.ArrayLike, *, faults: str = ...) -> npt.NDArray[np.int8]: ...
def read_number(text: str | bytes | bytearray | memoryview) -> NumberRead: ...
def read_numbers(texts: Sequence[str | bytes] | npt.NDArray[Any]) -> Numbers: ...
def run(data: str | bytes | bytearray | memoryview) -> RunResult: ...
def run_lines(source: bytes | bytearray | memoryview | str | os.PathLike[str] | BinaryIO) -> Lines: ...
def batch_words(lines: Lines) -> list[str]: ...
def explain(data: str | bytes | bytearray | memoryview) -> Explanation: ...
def classify_frame(frame: Any, columns: Sequence[str] = ..., *, faults: str = ...) -> Any: ...
