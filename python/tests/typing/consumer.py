"""A small program using the package as a typed consumer writes it; mypy
--strict must accept it as it stands."""
import io

import numpy as np
import numpy.typing as npt

import circles


def relation_word(x2: float) -> str:
    code: int = circles.classify(0.0, 0.0, 2.0, x2, 0.0, 1.0)
    return str(circles.Relation(code))


def maybe(x2: np.float64) -> int | None:
    return circles.classify(0.0, 0.0, 2.0, x2, 0, 1, faults="na")


def codes(table: npt.NDArray[np.float64]) -> npt.NDArray[np.int8]:
    return circles.classify(table, faults="status")


def masked(x2: npt.NDArray[np.float64]) -> "np.ma.MaskedArray[object, np.dtype[np.int8]]":
    return circles.classify(0.0, 0.0, 2.0, x2, 0.0, 1.0, faults="na")


def first_fault(x2: list[float]) -> tuple[object, circles.Fault, circles.FaultStep] | None:
    try:
        circles.classify(0.0, 0.0, 2.0, x2, 0.0, 1.0)
    except circles.FaultError as error:
        return error.index, error.fault, error.step
    return None


def batch(data: bytes) -> list[str]:
    return circles.batch_words(circles.run_lines(io.BytesIO(data)))


def version() -> str:
    return circles.__version__


def frame_rows(path: str) -> list[int]:
    frame = circles.read_csv(path, index_col="id")
    relations = circles.classify_frame(frame, faults="status")
    return list(relations)
