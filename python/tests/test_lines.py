"""run_lines against the case table and against the built circles-batch on
seeded generated lines, from every kind of source."""
import io
import os
import random
import subprocess
import sys

import hypothesis
import hypothesis.strategies as st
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


# ---- buffers that are not one run of bytes, and readers that keep views -------------


def in_a_fresh_interpreter(code):
    """Runs code in another Python, so that a crash fails the test that
    provoked it instead of ending the whole run."""
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, timeout=120, check=False,
                          env={**os.environ, "PYTHONFAULTHANDLER": "1"})
    assert done.returncode == 0, f"status {done.returncode}: {done.stderr.decode(errors='replace')[-2000:]}"
    return done.stdout.decode()


def test_a_long_reversed_view_is_read_in_its_order_without_a_crash():
    shown = in_a_fresh_interpreter(
        "import circles\n"
        "data = b'0 0 2 2 0 1\\n' * 1_000_000\n"
        "got = circles.run_lines(memoryview(data)[::-1])\n"
        "want = circles.run_lines(bytes(memoryview(data)[::-1]))\n"
        "print(all((g == w).all() for g, w in zip(got, want)), len(got.status))\n")
    assert shown.split() == ["True", "1000001"]


def test_a_kept_readinto_view_never_reaches_freed_memory():
    shown = in_a_fresh_interpreter(
        "import gc, io, circles\n"
        "kept = []\n"
        "class Keeper(io.RawIOBase):\n"
        "    def __init__(self):\n"
        "        self.data = io.BytesIO(b'0 0 2 2 0 1\\n' * 10)\n"
        "    def readable(self):\n"
        "        return True\n"
        "    def readinto(self, buffer):\n"
        "        kept.append(memoryview(buffer).cast('B'))\n"
        "        chunk = self.data.read(len(buffer))\n"
        "        buffer[:len(chunk)] = chunk\n"
        "        return len(chunk)\n"
        "words = circles.batch_words(circles.run_lines(Keeper()))\n"
        "gc.collect()\n"
        "for view in kept:\n"
        "    view[:] = b'\\xff' * len(view)\n"
        "    bytes(view)\n"
        "print(words == ['1'] * 10)\n")
    assert shown.split() == ["True"]


def strided_views():
    data = b"0 0 2 2 0 1\n1 2\n0 0 1 5 0 1"
    yield memoryview(data)[::-1]
    yield memoryview(data)[::2]
    yield memoryview(data)[1::3]
    grid = np.frombuffer(data[:24], dtype=np.uint8).reshape(4, 6)
    yield np.asfortranarray(grid)
    yield grid.T
    yield grid[:, ::-1]
    yield np.frombuffer(data[:24], dtype=np.uint32)[::2]


@pytest.mark.parametrize("view", list(strided_views()), ids=lambda view: getattr(view, "strides", None).__repr__())
def test_a_strided_buffer_reads_as_its_bytes(view):
    got = circles.run_lines(view)
    want = circles.run_lines(bytes(view))
    for got_column, want_column in zip(got, want):
        assert np.array_equal(got_column, want_column)


def test_the_reversed_example_reads_as_its_bytes():
    assert circles.batch_words(circles.run_lines(memoryview(b"0 0 2 2 0 1\n1 2\n")[::-1])) == [
        "short 0", "short 2", "2"]


@hypothesis.given(
    lines=st.lists(st.sampled_from([b"0 0 2 2 0 1", b"1 2", b"0 0 1 5 0 1", b"+NAN 0 1 0 0 1", b"\r", b""]),
                   max_size=20),
    start=st.integers(-40, 40), stop=st.integers(-40, 40), step=st.integers(-5, 5).filter(bool),
    layout=st.sampled_from(["view", "numpy", "fortran"]))
def test_any_slice_of_any_layout_reads_as_its_bytes(lines, start, stop, step, layout):
    data = b"\n".join(lines)
    if layout == "view":
        view = memoryview(data)[start:stop:step]
    else:
        array = np.frombuffer(data, dtype=np.uint8)[start:stop:step]
        width = next((w for w in (3, 2) if array.size % w == 0 and array.size), 1)
        array = array.reshape(-1, width)
        view = np.asfortranarray(array) if layout == "fortran" else array
    got = circles.run_lines(view)
    want = circles.run_lines(bytes(view))
    for got_column, want_column in zip(got, want):
        assert np.array_equal(got_column, want_column)


def test_a_path_with_a_null_byte_is_refused_as_open_refuses_it(tmp_path):
    (tmp_path / "cases").write_bytes(b"0 0 2 2 0 1\n")
    with pytest.raises(ValueError, match="null byte"):
        circles.run_lines(str(tmp_path / "cases") + "\0tail")


def test_text_that_is_no_buffer_is_refused_naming_what_it_is():
    with pytest.raises(TypeError, match="run_lines: source must be bytes-like.*int"):
        circles.run_lines(7)
