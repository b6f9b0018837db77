# Types of the package circles (the functions are in __init__.py).
import enum
import os
from typing import IO, Any, BinaryIO, Literal, NamedTuple, Sequence, overload

import numpy as np
import numpy.typing as npt

__version__: str
ARGUMENTS: tuple[str, str, str, str, str, str]

# The words of the option faults=.
Faults = Literal["raise", "status", "na"]

class _Term(enum.IntEnum):
    """An enumeration of the library: members are their codes; str() is
    the word, .prose the words of a sentence."""
    @property
    def word(self) -> str: ...
    @property
    def prose(self) -> str: ...

class Relation(_Term):
    FIRST_ENCLOSES_SECOND = 2
    SECOND_ENCLOSES_FIRST = -2
    CROSSING = 1
    APART = 0

class Fault(_Term):
    NONE = 0
    INVALID_OPERATION = 1
    OVERFLOW = 2

class FaultStep(_Term):
    NONE = 0
    CENTRE_DIFFERENCE = 1
    DISTANCE_ROUNDING = 2
    RADIUS_DIFFERENCE = 3
    CONTAINMENT = 4
    RADIUS_SUM = 5
    READING = 6

class NumberStatus(_Term):
    NUMBER = 0
    NO_NUMBER = 1
    END_OF_INPUT = 2
    OVERFLOW = 3

class RunEnd(_Term):
    ANSWER = 0
    SHORT_INPUT = 1
    FAULTED = 2

class FaultError(ArithmeticError):
    index: Any
    fault: Fault
    step: FaultStep
    detail: str | None
    def __init__(self, index: Any, fault: Fault, step: FaultStep, detail: str | None = ...) -> None: ...

class FieldError(ValueError):
    where: str
    row: Any
    column: str | None
    field: str | None
    reason: str
    def __init__(self, where: str, row: Any, column: str | None, field: str | None, reason: str) -> None: ...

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
    step: FaultStep
    numbers: tuple[float, ...]

class Lines(NamedTuple):
    status: npt.NDArray[np.int8]
    relation: npt.NDArray[np.int8]
    numbers_read: npt.NDArray[np.int8]

class Explanation(NamedTuple):
    document: dict[str, Any]
    text: str

Real = float | int | np.floating[Any] | np.integer[Any]
# Six scalars are also array-likes: the scalar overloads come first and
# win, which mypy calls an unsafe overlap.
Table = npt.NDArray[np.floating[Any]] | npt.NDArray[np.integer[Any]] | Sequence[Sequence[Real]]

@overload
def classify(x1: Real, y1: Real, r1: Real, x2: Real, y2: Real, r2: Real, /, *,  # type: ignore[misc]
             faults: Literal["raise", "status"] = ...) -> int: ...
@overload
def classify(x1: Real, y1: Real, r1: Real, x2: Real, y2: Real, r2: Real, /, *,  # type: ignore[misc]
             faults: Literal["na"]) -> int | None: ...
@overload
def classify(table: Table, /, *, faults: Literal["raise", "status"] = ...) -> npt.NDArray[np.int8]: ...
@overload
def classify(table: Table, /, *, faults: Literal["na"]) -> np.ma.MaskedArray[Any, np.dtype[np.int8]]: ...
@overload
def classify(x1: npt.ArrayLike, y1: npt.ArrayLike, r1: npt.ArrayLike, x2: npt.ArrayLike, y2: npt.ArrayLike,
             r2: npt.ArrayLike, /, *, faults: Literal["raise", "status"] = ...) -> npt.NDArray[np.int8]: ...
@overload
def classify(x1: npt.ArrayLike, y1: npt.ArrayLike, r1: npt.ArrayLike, x2: npt.ArrayLike, y2: npt.ArrayLike,
             r2: npt.ArrayLike, /, *, faults: Literal["na"]) -> np.ma.MaskedArray[Any, np.dtype[np.int8]]: ...
def read_number(text: str | bytes | bytearray | memoryview) -> NumberRead: ...
def read_numbers(texts: Sequence[str | bytes] | npt.NDArray[Any]) -> Numbers: ...
def run(data: str | bytes | bytearray | memoryview) -> RunResult: ...
def run_lines(source: bytes | bytearray | memoryview | str | os.PathLike[str] | BinaryIO) -> Lines: ...
def batch_words(lines: Lines) -> list[str]: ...
def explain(data: str | bytes | bytearray | memoryview) -> Explanation: ...
# pandas has no stubs in Debian: frames and Series are Any here.
def classify_frame(frame: Any, columns: Sequence[str] = ..., *, faults: Faults = ...) -> Any: ...
def read_csv(source: str | os.PathLike[str] | IO[bytes] | IO[str] | bytes | bytearray | memoryview,
             columns: Sequence[str] = ..., **pandas_options: Any) -> Any: ...
