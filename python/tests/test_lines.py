"""run_lines against the case table and against the built circles-batch on
seeded generated lines, from every kind of source."""
import io
import random

import numpy as np
import pytest

import circles
from conftest import BATCH, run_program, table


def batch_output(data):
    stdout, stderr, status = run_program(BATCH, data)
    assert (stderr, status) == (b"", 0)
    return stdout.decode().splitlines()


def test_circle_table_as_lines():
    cases = table("circles.txt")
    data = "".join(text + "\n" for _, text, _ in cases).encode()
    got = circles.batch_words(circles.run_lines(data))
    assert got == [outcome.split()[0] for _, _, outcome in cases]


def generated_lines(seed, count):
    """Lines the batch distinguishes: answers, faults, short ones, CRs,
    0x1A, text after the sixth number, empty lines and one longer than a
    block; the last without its LF."""
    rng = random.Random(seed)
    words = ["0", "1", "2", "0.4", "0.6", "-1", "+INF", "+NAN", "1e308", "-1e308", "2e4932", "x", "0.1"]
    lines = []
    for _ in range(count):
        line = " ".join(rng.choice(words) for _ in range(rng.randrange(8))).encode()
        line += rng.choice([b"", b"\r", b"\x1a junk", b" 7 7", b"\r\r"])
        lines.append(line)
    lines.insert(count // 2, b"0 0 " + b"0" * 100_000 + b"1 0 0 1")
    return b"\n".join(lines)


@pytest.mark.parametrize("seed", [1, 2])
def test_lines_equal_the_batch(seed):
    data = generated_lines(seed, 3000)
    assert circles.batch_words(circles.run_lines(data)) == batch_output(data)


class TrickleReader(io.RawIOBase):
    """A reader that hands out at most 7 bytes a call."""

    def __init__(self, data):
        super().__init__()
        self.stream = io.BytesIO(data)

    def readable(self):
        return True

    def readinto(self, buffer):
        chunk = self.stream.read(min(len(buffer), 7))
        buffer[:len(chunk)] = chunk
        return len(chunk)


def test_every_source_gives_the_same_lines(tmp_path):
    data = generated_lines(3, 500)
    want = circles.run_lines(data)
    path = tmp_path / "lines.txt"
    path.write_bytes(data)
    with open(path, "rb") as file:
        from_file_object = circles.run_lines(file)
    for got in [circles.run_lines(str(path)), circles.run_lines(path), from_file_object,
                circles.run_lines(TrickleReader(data)), circles.run_lines(bytearray(data)),
                circles.run_lines(memoryview(data))]:
        for got_column, want_column in zip(got, want):
            assert np.array_equal(got_column, want_column)


def test_reader_errors_are_raised_after_the_loop():
    class Failing(io.RawIOBase):
        def readable(self):
            return True

        def readinto(self, buffer):
            raise OSError("disk on fire")

    with pytest.raises(OSError, match="disk on fire"):
        circles.run_lines(Failing())


def test_unreadable_paths_raise_os_errors(tmp_path):
    with pytest.raises(FileNotFoundError):
        circles.run_lines(tmp_path / "absent")
    with pytest.raises(IsADirectoryError):
        circles.run_lines(tmp_path)
