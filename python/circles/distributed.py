"""circles-batch's output for files of cases, answered on a Dask cluster, in
a job that can be stopped and started again without losing work:

    python3 -m circles.distributed INPUT... OUTPUT [--scheduler ADDRESS]

or run_job(inputs, output, scheduler=...) from Python. OUTPUT gets exactly
the bytes `circles-batch INPUT...` writes.

How a job goes. Each input is cut into parts of part_size bytes; a part
answers the lines that begin in its bytes, so the cuts need no reading and
every line belongs to exactly one part. A worker reads its part's lines
from the input itself (every worker must see the inputs and OUTPUT's
folder at the same paths), answers them with the library's line loop and
writes the answers to a part file in the work folder OUTPUT.parts beside
OUTPUT: first under a temporary name, then renamed, so a part file is
whole or absent. Each part file starts with a header that names its input
(size and modification time) and range and holds the length and SHA-256
of its answers. The work folder's record (job.json) holds the inputs and
the ranges. Once every part is there, the parts are checked and joined
into a temporary file that is renamed to OUTPUT, and the work folder is
removed: OUTPUT never exists half-written.

Started again with the same inputs and part size, a job keeps each part
whose header matches the record and whose answers are whole, and answers
only the others; a record that does not match (the inputs were changed,
or another part size was asked for) starts the job afresh. Dask runs the
parts of a worker that dies on the other workers.
"""
from __future__ import annotations

import argparse
import contextlib
import dataclasses
import glob
import hashlib
import json
import logging
import os
import shutil
import signal
import socket
import stat
import sys
import uuid
from typing import Callable, Iterable, NamedTuple, Sequence, Union

from . import _circles  # type: ignore[attr-defined]  # the compiled module has no stub

PathName = Union[str, "os.PathLike[str]"]

# Parts of 32 MiB take about a third of a second on one core: long enough
# that Dask's cost for a task is nothing beside it, short enough that a
# stopped job loses little.
PART_SIZE = 32 * 1024 * 1024
# A worker answers its part in pieces of about this many bytes of whole
# lines, so it holds only one piece's answers at a time.
PIECE_SIZE = 4 * 1024 * 1024
SCAN_BLOCK = 1024 * 1024
# A part file's header: this many bytes, JSON padded with spaces, ending
# in an LF. Its answers follow.
HEADER_SIZE = 512
HEADER_MAGIC = b"circles part\n"
RECORD_NAME = "job.json"
RECORD_FORMAT = "circles.distributed job 1"
TEMPORARY_SUFFIX = ".tmp"
CONNECT_TIMEOUT = 30.0
# Parts found damaged as they are joined are answered again, and the
# joining starts over, at most this many times in all.
ASSEMBLY_ROUNDS = 3

# Exit statuses, as circles-batch has them where they mean the same.
STATUS_DONE = 0
STATUS_FAILED = 1  # the job stopped: scheduler, workers, the output or its folder
STATUS_USAGE = 2  # bad arguments, or an input that cannot be read
STATUS_INTERRUPTED = 130  # Ctrl-C; a SIGTERM gives 143

PROGRAM = "circles.distributed"


class JobError(Exception):
    """The job stopped without writing OUTPUT; str() says why, status is
    the command's exit status (STATUS_FAILED or STATUS_USAGE)."""

    def __init__(self, message: str, status: int = STATUS_FAILED):
        super().__init__(message)
        self.status = status


class InputChanged(Exception):
    """An input's size or modification time is not the one recorded when
    the job was planned: its parts would answer another file."""


@dataclasses.dataclass(frozen=True)
class Input:
    path: str  # absolute, as every worker must see it
    size: int
    mtime_ns: int


@dataclasses.dataclass(frozen=True)
class Part:
    """The lines that begin in bytes [start, end) of an input, and the part
    file their answers go to."""
    index: int
    input_index: int
    input: Input
    start: int
    end: int
    crlf: bool
    file: str

    def identity(self) -> dict:
        """What a part file's header must say for it to be this part."""
        return {"input": self.input_index, "size": self.input.size, "mtime_ns": self.input.mtime_ns,
                "start": self.start, "end": self.end, "crlf": self.crlf}

    def describe(self) -> str:
        return f"part {self.index} (bytes {self.start} to {self.end} of {self.input.path})"


class PartDone(NamedTuple):
    """What a worker reports for a part it wrote."""
    part: int
    lines: int
    answer_bytes: int
    worker: str  # the Dask worker's name, or host:pid outside a worker


class JobReport(NamedTuple):
    """A finished job: its parts, those kept from an earlier run, those
    answered in this one, the lines answered and OUTPUT's path."""
    parts: int
    kept: int
    answered: int
    lines: int
    output: str


# ---- the worker's side -----------------------------------------------------


def answer_part(part: Part) -> PartDone:
    """Answers one part on a worker and writes its part file, through a
    temporary name and a rename. Raises InputChanged when the input is not
    the recorded one, OSError when it cannot be read or the part written."""
    check_unchanged(part.input)
    digest = hashlib.sha256()
    lines = 0
    answer_bytes = 0
    temporary = f"{part.file}.{uuid.uuid4().hex}{TEMPORARY_SUFFIX}"
    try:
        with open(part.input.path, "rb") as source, open(temporary, "wb") as target:
            target.write(b" " * HEADER_SIZE)
            begin = line_start_at(source, part.start, part.input.size)
            end = line_start_at(source, part.end, part.input.size)
            for piece_begin, piece_end in pieces(source, begin, end, part.input.size):
                answers = _circles._answer_file_range(os.fsencode(part.input.path), piece_begin, piece_end,
                                                      part.crlf)
                digest.update(answers)
                lines += answers.count(b"\n")
                answer_bytes += len(answers)
                target.write(answers)
            check_unchanged(part.input)
            target.seek(0)
            target.write(part_header(part, lines, answer_bytes, digest.hexdigest()))
            target.flush()
            os.fsync(target.fileno())
        os.replace(temporary, part.file)
    except BaseException:
        remove_quietly(temporary)
        raise
    return PartDone(part.index, lines, answer_bytes, worker_name())


def worker_name() -> str:
    try:
        from distributed import get_worker

        return str(get_worker().name)
    except (ImportError, ValueError):
        return f"{socket.gethostname()}:{os.getpid()}"


def check_unchanged(recorded: Input) -> None:
    status = os.stat(recorded.path)
    if (status.st_size, status.st_mtime_ns) != (recorded.size, recorded.mtime_ns):
        raise InputChanged(f"{recorded.path} changed since the job was planned "
                           f"(size {status.st_size}, was {recorded.size}; modified at {status.st_mtime_ns} ns, "
                           f"was {recorded.mtime_ns})")


def line_start_at(source, position: int, size: int) -> int:
    """The first offset at or after position where a line begins (0, or
    just after an LF), or size when no line begins there: an input ending
    in an LF has no line after it."""
    if position <= 0:
        return 0
    if position >= size:
        return size
    source.seek(position - 1)
    offset = position - 1
    while offset < size:
        block = source.read(SCAN_BLOCK)
        if not block:
            break
        found = block.find(b"\n")
        if found >= 0:
            return offset + found + 1
        offset += len(block)
    return size


def pieces(source, begin: int, end: int, size: int) -> Iterable[tuple[int, int]]:
    """[begin, end) cut into runs of whole lines of about PIECE_SIZE bytes;
    begin and end are where lines begin."""
    while begin < end:
        cut = end if end - begin <= PIECE_SIZE else min(end, line_start_at(source, begin + PIECE_SIZE, size))
        yield begin, cut
        begin = cut


def part_header(part: Part, lines: int, answer_bytes: int, sha256: str) -> bytes:
    fields = dict(part.identity(), lines=lines, answer_bytes=answer_bytes, sha256=sha256)
    text = HEADER_MAGIC + json.dumps(fields, sort_keys=True).encode()
    if len(text) >= HEADER_SIZE:
        raise ValueError(f"{part.describe()}: its header does not fit in {HEADER_SIZE} bytes")
    return text.ljust(HEADER_SIZE - 1) + b"\n"


# ---- part files ------------------------------------------------------------


class PartDamaged(ValueError):
    """A part file that is not whole, or not this part's."""


def open_part(part: Part):
    """part's file, positioned at its answers, and its header's fields,
    once the header names this part and the answers have the length it
    says. Raises PartDamaged saying what is wrong, FileNotFoundError when
    there is no file, OSError when it cannot be read."""
    file = open(part.file, "rb")
    try:
        fields = read_header(file)
        expected = part.identity()
        if {name: fields.get(name) for name in expected} != expected:
            raise PartDamaged("its header names another input or range")
        length = os.fstat(file.fileno()).st_size - HEADER_SIZE
        if length != fields.get("answer_bytes"):
            raise PartDamaged(f"{length} bytes of answers where its header says {fields.get('answer_bytes')}")
    except BaseException:
        file.close()
        raise
    return file, fields


def read_header(file) -> dict:
    """The fields of a part file's header."""
    header = file.read(HEADER_SIZE)
    if len(header) != HEADER_SIZE or not header.startswith(HEADER_MAGIC) or not header.endswith(b"\n"):
        raise PartDamaged("no whole header")
    try:
        fields = json.loads(header[len(HEADER_MAGIC):])
    except ValueError:
        raise PartDamaged("a header that is not JSON") from None
    if not isinstance(fields, dict):
        raise PartDamaged("a header that is not a JSON object")
    return fields


def copy_answers(part: Part, target) -> int:
    """Copies part's answers to target (None: only checks them), checking
    the whole file against its header, SHA-256 included. Returns the
    number of lines; raises PartDamaged (or OSError) for a part that cannot
    be used. A failure to write to target is raised as it comes, so that it
    is never taken for a damaged part."""
    try:
        file, fields = open_part(part)
    except FileNotFoundError:
        raise PartDamaged("its file is gone") from None
    with file:
        digest = hashlib.sha256()
        while True:
            try:
                block = file.read(SCAN_BLOCK)
            except OSError as error:
                raise PartDamaged(f"it cannot be read: {error.strerror or error}") from None
            if not block:
                break
            digest.update(block)
            if target is not None:
                target.write(block)
    if digest.hexdigest() != fields.get("sha256"):
        raise PartDamaged("its answers' SHA-256 is not the one in its header")
    lines = fields.get("lines")
    return lines if isinstance(lines, int) else 0


# ---- the plan and its record -----------------------------------------------


def expand_inputs(inputs: Union[PathName, Sequence[PathName]]) -> list[str]:
    """The input files, in order: each name as it is when such a file
    exists or it has no wildcard, else the sorted files its pattern matches."""
    names = [inputs] if isinstance(inputs, (str, os.PathLike)) else list(inputs)
    if not names:
        raise JobError("no input named", STATUS_USAGE)
    found = []
    for name in [os.fspath(name) for name in names]:
        if os.path.lexists(name) or not glob.has_magic(name):
            found.append(name)
            continue
        matches = sorted(glob.glob(name))
        if not matches:
            raise JobError(f"no file matches {name}", STATUS_USAGE)
        found.extend(matches)
    return found


def stat_input(name: str) -> Input:
    """The input's record; JobError when no worker could read it."""
    path = os.path.abspath(name)
    try:
        if not stat.S_ISREG(os.stat(path).st_mode):
            raise JobError(f"{name} is not a regular file: its parts could not be read apart", STATUS_USAGE)
        with open(path, "rb") as file:
            status = os.fstat(file.fileno())
    except OSError as error:
        raise JobError(f"cannot read {name}: {error.strerror or error}", STATUS_USAGE) from None
    except ValueError as error:
        raise JobError(f"cannot read {name!r}: {error}", STATUS_USAGE) from None
    return Input(path, status.st_size, status.st_mtime_ns)


def plan_parts(inputs: Sequence[Input], part_size: int, crlf: bool, work_folder: str) -> list[Part]:
    parts: list[Part] = []
    for input_index, source in enumerate(inputs):
        for start in range(0, source.size, part_size):
            index = len(parts)
            parts.append(Part(index, input_index, source, start, min(start + part_size, source.size), crlf,
                              os.path.join(work_folder, f"part-{index:06d}")))
    return parts


def job_record(inputs: Sequence[Input], part_size: int, crlf: bool, parts: Sequence[Part]) -> dict:
    return {"format": RECORD_FORMAT, "part_size": part_size, "crlf": crlf,
            "inputs": [dataclasses.asdict(source) for source in inputs],
            "parts": [[part.input_index, part.start, part.end] for part in parts]}


def read_record(work_folder: str):
    try:
        with open(os.path.join(work_folder, RECORD_NAME), "rb") as file:
            return json.load(file)
    except (OSError, ValueError):
        return None


def write_atomically(path: str, data: bytes) -> None:
    temporary = f"{path}.{uuid.uuid4().hex}{TEMPORARY_SUFFIX}"
    try:
        with open(temporary, "wb") as file:
            file.write(data)
            file.flush()
            os.fsync(file.fileno())
        os.replace(temporary, path)
    except BaseException:
        remove_quietly(temporary)
        raise
    sync_folder(os.path.dirname(path))


def sync_folder(folder: str) -> None:
    """Makes a rename in folder last through a crash, where the platform
    can open a folder for that."""
    try:
        descriptor = os.open(folder, os.O_RDONLY | getattr(os, "O_DIRECTORY", 0))
    except OSError:
        return
    try:
        os.fsync(descriptor)
    except OSError:
        pass
    finally:
        os.close(descriptor)


def remove_quietly(path: str) -> None:
    try:
        os.remove(path)
    except OSError:
        pass


def clear_work_folder(work_folder: str) -> None:
    """Removes the part files and temporary files a job leaves there."""
    for name in os.listdir(work_folder):
        if name.startswith("part-") or name.endswith(TEMPORARY_SUFFIX):
            remove_quietly(os.path.join(work_folder, name))


def remove_temporaries(work_folder: str) -> None:
    """Temporary files of a job that was stopped: their writers are gone."""
    for name in os.listdir(work_folder):
        if name.endswith(TEMPORARY_SUFFIX):
            remove_quietly(os.path.join(work_folder, name))


# ---- the job ---------------------------------------------------------------


class Job:
    """One job's plan and its work folder, as run_job goes through them."""

    def __init__(self, inputs, output, part_size, crlf, say):
        self.say = say
        names = expand_inputs(inputs)
        if isinstance(part_size, bool) or not isinstance(part_size, int) or part_size < 1:
            raise JobError(f"the part size must be a positive number of bytes, not {part_size!r}", STATUS_USAGE)
        self.inputs = [stat_input(name) for name in names]
        self.output = os.path.abspath(os.fspath(output))
        if os.path.isdir(self.output):
            raise JobError(f"the output {output} is a folder", STATUS_USAGE)
        for source in self.inputs:
            if os.path.exists(self.output) and os.path.samefile(source.path, self.output):
                raise JobError(f"the output {output} is also an input", STATUS_USAGE)
        self.work_folder = self.output + ".parts"
        self.parts = plan_parts(self.inputs, part_size, crlf, self.work_folder)
        self.record = job_record(self.inputs, part_size, crlf, self.parts)

    def prepare_work_folder(self) -> None:
        """Creates the work folder, or takes up the one an earlier run left
        when its record is this job's."""
        try:
            # The output's folder must exist, as for a shell's redirection.
            if not os.path.isdir(self.work_folder):
                os.mkdir(self.work_folder)
            earlier = read_record(self.work_folder)
            if earlier != self.record:
                if earlier is not None:
                    self.say(f"the record in {self.work_folder} is of other inputs or another part size: "
                             "starting afresh")
                clear_work_folder(self.work_folder)
                write_atomically(os.path.join(self.work_folder, RECORD_NAME),
                                 json.dumps(self.record, indent=1).encode())
            remove_temporaries(self.work_folder)
        except OSError as error:
            raise JobError(f"cannot write the work folder {self.work_folder}: {error.strerror or error}") from None

    def missing_parts(self) -> list[Part]:
        """The parts without a file whose header names them and whose
        answers have the length it says; such a damaged file is removed.
        (Their SHA-256 is checked as they are joined.)"""
        missing = []
        for part in self.parts:
            try:
                file, _ = open_part(part)
                file.close()
            except FileNotFoundError:
                missing.append(part)
            except (OSError, PartDamaged) as error:
                self.say(f"{part.describe()} is damaged ({error}): it is answered again")
                remove_quietly(part.file)
                missing.append(part)
        return missing

    def assemble(self) -> tuple[int, list[Part]]:
        """Joins the parts into OUTPUT through a temporary file and a rename.
        Returns the lines answered and no parts, or, with OUTPUT left as it
        was, the parts found damaged (their files removed)."""
        for source in self.inputs:
            try:
                check_unchanged(source)
            except (OSError, InputChanged) as error:
                raise JobError(f"an input changed during the job, so its answers are not written: {error}") from None
        temporary = os.path.join(self.work_folder, f"output.{uuid.uuid4().hex}{TEMPORARY_SUFFIX}")
        lines = 0
        damaged: list[Part] = []
        try:
            with open(temporary, "wb") as target:
                for part in self.parts:
                    try:
                        # Once a part is damaged the rest are only checked.
                        lines += copy_answers(part, None if damaged else target)
                    except PartDamaged as error:
                        self.say(f"{part.describe()} is damaged ({error}): it is answered again")
                        remove_quietly(part.file)
                        damaged.append(part)
                if damaged:
                    return 0, damaged
                target.flush()
                os.fsync(target.fileno())
            os.replace(temporary, self.output)
        except OSError as error:
            raise JobError(f"cannot write the output {self.output}: {error.strerror or error}") from None
        finally:
            remove_quietly(temporary)
        sync_folder(os.path.dirname(self.output))
        shutil.rmtree(self.work_folder, ignore_errors=True)
        return lines, []


def run_job(inputs: Union[PathName, Sequence[PathName]], output: PathName, *, scheduler: str | None = None,
            client=None, part_size: int = PART_SIZE, crlf: bool = False, progress: bool = False,
            workers: int | None = None, timeout: float = CONNECT_TIMEOUT,
            say: Callable[[str], None] | None = None) -> JobReport:
    """Writes to output the bytes circles-batch writes for inputs (a path, a
    glob pattern, or a sequence of them, read in order), answering parts of
    part_size bytes on a Dask cluster: client's, the scheduler's at address
    scheduler (waiting up to timeout seconds for it), or else a LocalCluster
    of `workers` processes (default: one per core) on 127.0.0.1. crlf ends
    each answer line in CR LF, as circles-batch --crlf does.

    A run of the same job that was stopped (interrupted, killed, or failed)
    is taken up again: its whole parts are kept. With progress=True a line
    per answered part goes to say (default: standard error). Raises
    JobError, with nothing written to output, when the job cannot finish.
    """
    say = say or (lambda text: print(f"{PROGRAM}: {text}", file=sys.stderr, flush=True))
    job = Job(inputs, output, part_size, crlf, say)
    job.prepare_work_folder()
    missing = job.missing_parts()
    kept = len(job.parts) - len(missing)
    answered = 0
    if progress:
        say(f"{len(job.parts)} parts: {kept} kept from an earlier run, {len(missing)} to answer")
    with contextlib.ExitStack() as connections:
        connected = None
        for _ in range(ASSEMBLY_ROUNDS):
            if missing:
                connected = connected or connections.enter_context(
                    ClusterConnection(client, scheduler, workers, timeout))
                answer_parts(connected, missing, progress, say)
                answered += len(missing)
            lines, missing = job.assemble()
            if not missing:
                break
        else:
            raise JobError(f"parts were found damaged {ASSEMBLY_ROUNDS} times over as they were joined: "
                           f"{job.work_folder} does not keep what the workers write")
    if progress:
        say(f"wrote {job.output}: {lines} lines")
    return JobReport(len(job.parts), kept, answered, lines, job.output)


class ClusterConnection:
    """The client to run parts with: the caller's, or one of our own that
    is closed (with its LocalCluster) on leaving."""

    def __init__(self, client, scheduler, workers, timeout):
        self.client, self.scheduler, self.workers, self.timeout = client, scheduler, workers, timeout
        self.owned = []

    def __enter__(self):
        if self.client is not None:
            return self.client
        from distributed import Client, LocalCluster

        if self.scheduler is None:
            cluster = LocalCluster(n_workers=self.workers or usable_cores(), threads_per_worker=1,
                                   processes=True, host="127.0.0.1", dashboard_address=None,
                                   silence_logs=logging.ERROR)
            self.owned.append(cluster)
            target = cluster
        else:
            target = self.scheduler
        try:
            client = Client(target, timeout=self.timeout)
        except (OSError, TimeoutError, ValueError) as error:
            self.close()
            raise JobError(f"cannot reach the scheduler at {self.scheduler}: {error}") from None
        self.owned.insert(0, client)
        return client

    def __exit__(self, *exc):
        self.close()

    def close(self):
        for owned in self.owned:
            try:
                owned.close()
            except Exception:  # closing after a failure must not hide it
                pass
        self.owned = []


def usable_cores() -> int:
    """The cores this process may run on (its affinity mask, where the
    platform has one), as circles-batch counts them for --jobs."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def answer_parts(client, parts: Sequence[Part], progress: bool, say) -> None:
    """Runs answer_part for each part on the cluster until all are written;
    JobError at the first that fails."""
    from distributed import as_completed

    run = uuid.uuid4().hex[:12]
    try:
        futures = client.map(answer_part, parts, key=[f"circles-part-{part.index}-{run}" for part in parts])
    except OSError as error:
        raise JobError(f"the parts could not be handed to the scheduler ({error}): {LOST}") from None
    by_key = {future.key: part for future, part in zip(futures, parts)}
    try:
        for count, future in enumerate(as_completed(futures), 1):
            part = by_key[future.key]
            if future.status in ("error", "cancelled"):
                raise JobError(part_failure(future, part))
            # A part answered on a worker that died before its answer came
            # back is "lost": the scheduler answers it again (its file is
            # written whole or not at all), and result() waits for that.
            try:
                done = future.result()
            except OSError as error:
                if future.status == "error":
                    raise JobError(part_failure(future, part)) from None
                # the connection, as the answer came back
                raise JobError(f"{part.describe()} was lost ({error}): {LOST}") from None
            except Exception:  # noqa: BLE001 - the part's own failure, or the scheduler gone
                raise JobError(part_failure(future, part)) from None
            if progress:
                say(f"{part.describe()} answered on {done.worker}, {done.lines} lines "
                    f"({count} of {len(parts)} to answer)")
    finally:
        release(client, futures)


def release(client, futures) -> None:
    """Tells the scheduler the job no longer wants futures; a scheduler
    that has gone away needs no telling, and its failure is the one to
    report."""
    try:
        client.cancel(futures)
    except Exception:  # noqa: BLE001 - see above
        pass


LOST = "the scheduler or the connection to it went away"


def part_failure(future, part: Part) -> str:
    if future.status == "error":
        error = future.exception()
        return f"{part.describe()} failed: {type(error).__name__}: {error}"
    return f"{part.describe()} was lost ({future.status}): {LOST}"


# ---- the command -----------------------------------------------------------


def byte_count(text: str) -> int:
    """A size in bytes, with an optional K, M or G (powers of 1024)."""
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    scale = units.get(text[-1:].upper(), 1)
    digits = text[:-1] if scale != 1 else text
    if not digits.isdigit() or int(digits) == 0:
        raise argparse.ArgumentTypeError(f"not a positive size in bytes (such as 1048576 or 32M): {text!r}")
    return int(digits) * scale


def argument_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM}", usage="%(prog)s [options] INPUT... OUTPUT",
        description="Write to OUTPUT the bytes circles-batch writes for the INPUT files (or glob patterns), "
        "answering their lines on a Dask cluster. A job that is stopped keeps its finished parts in "
        "OUTPUT.parts; run the same command again to finish it.",
        epilog="Exit status: 0 OUTPUT written; 1 the job stopped (scheduler, workers, output); "
        "2 bad arguments or an unreadable input; 130 interrupted (143 terminated). OUTPUT is written only whole.")
    parser.add_argument("paths", nargs="+", metavar="INPUT... OUTPUT", help="the input files, then the output file")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the Dask scheduler, such as tcp://host:8786 (default: a LocalCluster on 127.0.0.1)")
    parser.add_argument("--workers", type=int, metavar="N",
                        help="worker processes of the LocalCluster (default: one per core)")
    parser.add_argument("--part-size", type=byte_count, default=PART_SIZE, metavar="BYTES",
                        help="bytes of input per part, with K, M or G (default: 32M)")
    parser.add_argument("--crlf", action="store_true", help="end answer lines in CR LF, as circles-batch --crlf")
    parser.add_argument("--progress", action="store_true", help="a line on standard error per answered part")
    parser.add_argument("--timeout", type=float, default=CONNECT_TIMEOUT, metavar="SECONDS",
                        help="how long to wait for the scheduler, at the start and when the connection is lost "
                        "(default: 30)")
    return parser


def main(argv: Sequence[str] | None = None) -> int:
    parser = argument_parser()
    args = parser.parse_args(argv)
    if len(args.paths) < 2:
        parser.error("name at least one INPUT and the OUTPUT")
    if args.workers is not None and args.scheduler is not None:
        parser.error("--workers is for the LocalCluster; a scheduler's workers are its own")
    if args.workers is not None and args.workers < 1:
        parser.error("--workers must be at least 1")
    *inputs, output = args.paths
    # A terminated job stops as an interrupted one does: its cluster closed,
    # its parts kept.
    signal.signal(signal.SIGTERM, stop_on_signal)
    try:
        run_job(inputs, output, scheduler=args.scheduler, part_size=args.part_size, crlf=args.crlf,
                progress=args.progress, workers=args.workers, timeout=args.timeout)
    except JobError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return error.status
    except KeyboardInterrupt as stop:
        print(f"{PROGRAM}: interrupted; the finished parts are kept in {output}.parts: run the same command "
              "again to finish", file=sys.stderr)
        return 128 + stop.signal if isinstance(stop, Stopped) else STATUS_INTERRUPTED
    return STATUS_DONE


class Stopped(KeyboardInterrupt):
    """A signal other than SIGINT that stops the job."""

    def __init__(self, number: int):
        super().__init__(number)
        self.signal = number


def stop_on_signal(number, frame):
    raise Stopped(number)


if __name__ == "__main__":
    # Run as python3 -m circles.distributed: the tasks must name this
    # module's functions by its import name, which every worker imports,
    # not as __main__'s.
    from circles.distributed import main as distributed_main

    sys.exit(distributed_main())
