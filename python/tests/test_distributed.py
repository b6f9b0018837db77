"""python3 -m circles.distributed against the built circles-batch: the
parts of hostile inputs joined give the batch's bytes, on a scheduler and
worker processes started with Debian's dask-scheduler and dask-worker on
127.0.0.1; a worker killed mid-job and one joining, the job itself
interrupted or killed and run again, damaged parts and stale ones, and the
errors that must leave no OUTPUT."""
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

import pytest

from circles import distributed
from conftest import BATCH

# Bounds on waits, far above what each step takes on a loaded machine.
START_TIMEOUT = 60
JOB_TIMEOUT = 120

# Lines the batch treats in its own ways: CRs, CR LF, 0x1A, NULs, bytes that
# are not UTF-8, faults, short and empty lines; and, rarer, a number longer
# than the reader's limit and a line longer than the line loop's block.
HOSTILE_LINES = [
    b"", b"\r", b"\r\r\r", b"0 0 2 2 0 1\r", b"0 0 2\x1a2 0 1", b"\x1a", b"\x00 0 0 1 0 0 1", b"0 0 1 0 0 1\x00",
    b"\xff\xfe 0 0 1", b"+NAN 0 1 0 0 1", b"2e4932 0 1 0 0 1", b"0 0 1e308 0 0 -1e308", b"+INF 0 1 +INF 0 1",
    b"1 2", b"   ", b"\t0\t0\t2\t2\t0\t1", b"0 0 1 0 0 1 trailing words", b"0 0 0.4 0.6 0 1",
]
LONG_LINES = [b"0 0 " + b"0" * 40_000 + b"1 0 0 1", b"1 " * 40_000]


def generated_cases(seed, count, hostile_every):
    """count lines of short random cases with a hostile line every
    hostile_every lines (one in fifty of them a long one); the last line
    has no LF."""
    rng = random.Random(seed)
    numbers = ["0", "1", "2", "-1", "0.5", "0.4", "0.6", "3", "1e-200", "7"]
    pool = [" ".join(rng.choice(numbers) for _ in range(6)).encode() for _ in range(4096)]
    lines = [pool[rng.randrange(len(pool))] for _ in range(count)]
    for at in range(rng.randrange(hostile_every), count, hostile_every):
        lines[at] = rng.choice(LONG_LINES) if rng.random() < 0.02 else HOSTILE_LINES[at % len(HOSTILE_LINES)]
    return b"\n".join(lines)


def batch(*arguments):
    done = subprocess.run([BATCH, "--jobs", "1", *arguments], capture_output=True, timeout=JOB_TIMEOUT, check=False)
    assert (done.returncode, done.stderr) == (0, b"")
    return done.stdout


def job_command(*arguments):
    return [sys.executable, "-m", "circles.distributed", *map(str, arguments)]


def run_job_command(*arguments):
    return subprocess.run(job_command(*arguments), capture_output=True, timeout=JOB_TIMEOUT, check=False)


def part_files(output):
    folder = f"{output}.parts"
    try:
        return sorted(name for name in os.listdir(folder) if re.fullmatch(r"part-\d{6}", name))
    except FileNotFoundError:
        return []


# ---- parts without a cluster -----------------------------------------------


def answer_in_process(inputs, output, part_size):
    """The work folder of a job whose parts were all answered here."""
    job = distributed.Job(inputs, output, part_size, False, lambda text: None)
    job.prepare_work_folder()
    for part in job.parts:
        distributed.answer_part(part)
    return job


SMALL_HOSTILE = b"\n".join(HOSTILE_LINES) + b"\n\n0 0 2 2 0 1\r\n1 2 3"


@pytest.mark.parametrize("data, part_size, piece_size", [
    (SMALL_HOSTILE, 1, 4 * 1024 * 1024),        # a part at every byte: cuts inside lines, at LFs, inside CR LF
    (SMALL_HOSTILE + b"\n", 3, 2),              # pieces of single lines; an input ending in an LF
    (generated_cases(1, 8000, 7), 9973, 100),
    (generated_cases(2, 8000, 5), 65_537, 1000),  # lines longer than a part and than a piece
    (generated_cases(3, 8000, 11), 1 << 30, 4 * 1024 * 1024),
    (b"", 5, 5),
    (b"\n", 1, 1),
], ids=["every-byte", "single-lines", "generated-9973", "generated-65537", "one-part", "empty", "one-lf"])
def test_parts_joined_are_the_batch_output(tmp_path, monkeypatch, data, part_size, piece_size):
    monkeypatch.setattr(distributed, "PIECE_SIZE", piece_size)
    source = tmp_path / "cases.txt"
    source.write_bytes(data)
    job = answer_in_process([source], tmp_path / "answers.txt", part_size)
    lines = data.count(b"\n") + (not data.endswith(b"\n") and data != b"")
    assert job.assemble() == (lines, [])
    assert (tmp_path / "answers.txt").read_bytes() == batch(source)
    assert not os.path.exists(job.work_folder)


@pytest.mark.parametrize("name, begin, end, error", [
    ("cases.txt", 0, 13, EOFError),            # the file ends before the range: it changed
    ("absent.txt", 0, 1, FileNotFoundError),
    ("cases.txt", 5, 4, ValueError),
    ("cases.txt\0", 0, 1, ValueError),
], ids=["cut-short", "absent", "backwards", "nul-in-name"])
def test_a_range_that_cannot_be_answered_raises(tmp_path, name, begin, end, error):
    (tmp_path / "cases.txt").write_bytes(b"0 0 2 2 0 1\n")
    with pytest.raises(error):
        distributed._circles._answer_file_range(os.fsencode(tmp_path / name), begin, end)


# ---- a scheduler and workers on 127.0.0.1 ----------------------------------


def entry_point(name):
    found = shutil.which(name)
    assert found, f"{name} not found: it comes with Debian's python3-distributed (scripts/setup python)"
    return found


class Cluster:
    """A dask-scheduler and dask-worker processes, each started here and
    killed by its own process id."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.workers = {}
        scheduler_file = folder / "scheduler.json"
        self.start([entry_point("dask-scheduler"), "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                    "--scheduler-file", scheduler_file], "scheduler")
        deadline = time.monotonic() + START_TIMEOUT
        while not scheduler_file.exists():
            assert time.monotonic() < deadline, "the scheduler did not start"
            time.sleep(0.1)
        self.address = json.loads(scheduler_file.read_text())["address"]

    def start(self, command, name):
        log = open(self.folder / f"{name}.log", "wb")
        process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.processes.append(process)
        return process

    def add_worker(self, name):
        self.workers[name] = self.start([entry_point("dask-worker"), self.address, "--host", "127.0.0.1",
                                         "--nthreads", "1", "--no-nanny", "--no-dashboard", "--name", name,
                                         "--local-directory", self.folder,
                                         "--death-timeout", "60"], name)

    def wait_for_workers(self, names):
        from distributed import Client

        with Client(self.address, timeout=START_TIMEOUT) as client:
            deadline = time.monotonic() + START_TIMEOUT
            while {info["name"] for info in client.scheduler_info()["workers"].values()} != set(names):
                assert time.monotonic() < deadline, f"workers {names} did not join"
                time.sleep(0.1)

    def kill_worker(self, name):
        self.workers.pop(name).send_signal(signal.SIGKILL)

    def kill_scheduler(self):
        self.processes[0].send_signal(signal.SIGKILL)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait(timeout=START_TIMEOUT)


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    started = Cluster(tmp_path_factory.mktemp("cluster"))
    try:
        for name in ("worker-1", "worker-2"):
            started.add_worker(name)
        started.wait_for_workers(["worker-1", "worker-2"])
        yield started
    finally:
        started.stop()


class OutputWatch:
    """Watches a path while a job runs and keeps every size it had."""

    def __init__(self, path):
        self.path = path
        self.sizes = set()
        self.running = True
        self.thread = threading.Thread(target=self.watch)
        self.thread.start()

    def watch(self):
        while self.running:
            try:
                self.sizes.add(os.stat(self.path).st_size)
            except FileNotFoundError:
                pass
            time.sleep(0.002)

    def kill_scheduler(self):
        self.processes[0].send_signal(signal.SIGKILL)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.sizes


def wait_for_parts(process, output, count, also=lambda: True):
    """Waits until count part files exist, and `also` holds, while the job
    is still running."""
    deadline = time.monotonic() + JOB_TIMEOUT
    while len(part_files(output)) < count or not also():
        assert process.poll() is None, "the job ended before the fault could be made mid-job"
        assert time.monotonic() < deadline, "the job made no parts"
        time.sleep(0.005)


class StandardErrorLines:
    """What a running process writes to its standard error, read on a
    thread as it comes, so that a test can wait for a line of it."""

    def __init__(self, process):
        self.lines = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.read, args=(process.stderr,), daemon=True)
        self.thread.start()

    def read(self, stream):
        for line in stream:
            with self.lock:
                self.lines.append(line)

    def holds(self, pattern):
        with self.lock:
            return any(re.search(pattern, line) for line in self.lines)

    def text(self):
        """All of it, once the process has closed it."""
        self.thread.join(timeout=JOB_TIMEOUT)
        return b"".join(self.lines)


def test_files_patterns_and_crlf_through_the_function(cluster, tmp_path):
    (tmp_path / "a.txt").write_bytes(b"0 0 2 2 0 1\n1 2")           # its last line is its own
    (tmp_path / "b-1.txt").write_bytes(generated_cases(4, 3000, 9))
    (tmp_path / "b-2.txt").write_bytes(b"\r\n\x1a\n")
    (tmp_path / "c.txt").write_bytes(b"")
    output = tmp_path / "answers.txt"
    report = distributed.run_job([tmp_path / "a.txt", str(tmp_path / "b-*.txt"), tmp_path / "c.txt"], output,
                                 scheduler=cluster.address, part_size=4096, crlf=True)
    want = batch("--crlf", tmp_path / "a.txt", tmp_path / "b-1.txt", tmp_path / "b-2.txt", tmp_path / "c.txt")
    assert output.read_bytes() == want
    assert (report.kept, report.answered, report.lines) == (0, report.parts, want.count(b"\n"))


@pytest.mark.parametrize("stop, status", [(signal.SIGKILL, -signal.SIGKILL), (signal.SIGINT, 130),
                                          (signal.SIGTERM, 143)], ids=["SIGKILL", "SIGINT", "SIGTERM"])
def test_job_stopped_and_run_again(cluster, tmp_path, stop, status):
    source = tmp_path / "cases.txt"
    source.write_bytes(generated_cases(5, 150_000, 101))
    output = tmp_path / "answers.txt"
    command = job_command(source, output, "--scheduler", cluster.address, "--part-size", "64K", "--progress")
    watch = OutputWatch(output)
    first = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wait_for_parts(first, output, 5)
    first.send_signal(stop)
    _, first_errors = first.communicate(timeout=JOB_TIMEOUT)
    assert first.returncode == status, first_errors
    assert not output.exists()
    kept_at_least = len(part_files(output))
    second = subprocess.run(command, capture_output=True, timeout=JOB_TIMEOUT, check=False)
    sizes = watch.stop()
    want = batch(source)
    assert second.returncode == 0, second.stderr
    assert output.read_bytes() == want
    assert sizes == {len(want)}, "OUTPUT was seen with another size: half-written"
    kept, to_answer = map(int, re.search(rb"(\d+) kept from an earlier run, (\d+) to answer", second.stderr).groups())
    assert kept >= kept_at_least and to_answer > 0
    assert not os.path.exists(f"{output}.parts")


def damage_truncate(path):
    with open(path, "r+b") as file:
        file.truncate(os.path.getsize(path) - 3)


def damage_flip(path):
    with open(path, "r+b") as file:
        file.seek(-2, os.SEEK_END)
        byte = file.read(1)
        file.seek(-2, os.SEEK_END)
        file.write(bytes([byte[0] ^ 0x01]))


def damage_header(path):
    with open(path, "r+b") as file:
        file.write(b"\0" * 20)


def test_damaged_parts_are_answered_again(cluster, tmp_path):
    source = tmp_path / "cases.txt"
    source.write_bytes(generated_cases(6, 20_000, 97))
    output = tmp_path / "answers.txt"
    job = answer_in_process([source], output, 16 * 1024)
    damaged = {1: damage_truncate, 2: damage_flip, 3: damage_header}
    for index, damage in damaged.items():
        damage(job.parts[index].file)
    shutil.copyfile(job.parts[5].file, job.parts[4].file)   # whole, but another range's answers
    os.remove(job.parts[6].file)
    (tmp_path / "answers.txt.parts" / "part-000007.0123.tmp").write_bytes(b"a stopped writer's")
    done = run_job_command(source, output, "--scheduler", cluster.address, "--part-size", "16K", "--progress")
    assert done.returncode == 0, done.stderr
    assert output.read_bytes() == batch(source)
    reported = sorted(int(index) for index in re.findall(rb"part (\d+) \(bytes [^)]*\) is damaged", done.stderr))
    assert reported == [1, 2, 3, 4]
    # The flipped byte is found as the parts are joined, the others before.
    assert re.search(rb"\b%d kept from an earlier run, 4 to answer" % (len(job.parts) - 4), done.stderr)


def limit_file_size():
    import resource

    resource.setrlimit(resource.RLIMIT_FSIZE, (128 * 1024, resource.RLIM_INFINITY))


def test_output_that_cannot_be_written_keeps_the_parts(tmp_path):
    source = tmp_path / "cases.txt"
    source.write_bytes(generated_cases(12, 100_000, 97))
    output = tmp_path / "answers.txt"
    answer_in_process([source], output, 64 * 1024)
    # Every part file is below the limit; the output is not. No scheduler
    # is named: a job with every part there needs none.
    command = job_command(source, output, "--part-size", "64K", "--progress")
    full = subprocess.run(command, capture_output=True, timeout=JOB_TIMEOUT, check=False, preexec_fn=limit_file_size)
    assert full.returncode == 1, full.stderr
    assert re.search(rb"cannot write the output .*answers\.txt: File too large", full.stderr), full.stderr
    assert b"damaged" not in full.stderr and not output.exists()
    again = subprocess.run(command, capture_output=True, timeout=JOB_TIMEOUT, check=False)
    assert again.returncode == 0, again.stderr
    assert re.search(rb" kept from an earlier run, 0 to answer", again.stderr)
    assert output.read_bytes() == batch(source)


def test_parts_of_a_changed_input_are_not_used(cluster, tmp_path):
    source = tmp_path / "cases.txt"
    source.write_bytes(generated_cases(7, 5000, 31))
    output = tmp_path / "answers.txt"
    answer_in_process([source], output, 8192)
    source.write_bytes(generated_cases(8, 5000, 31))
    done = run_job_command(source, output, "--scheduler", cluster.address, "--part-size", "8K")
    assert done.returncode == 0, done.stderr
    assert b"starting afresh" in done.stderr
    assert output.read_bytes() == batch(source)


def test_input_changed_mid_job(cluster, tmp_path):
    source = tmp_path / "cases.txt"
    source.write_bytes(generated_cases(11, 150_000, 101))
    output = tmp_path / "answers.txt"
    command = job_command(source, output, "--scheduler", cluster.address, "--part-size", "64K")
    job = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wait_for_parts(job, output, 5)
    recorded = source.stat().st_mtime_ns
    os.utime(source, ns=(recorded, recorded + 1_000_000_000))   # the same bytes, touched
    _, errors = job.communicate(timeout=JOB_TIMEOUT)
    assert job.returncode == 1, errors
    assert re.search(rb"cases\.txt changed since the job was planned|an input changed during the job", errors), errors
    assert not output.exists()
    again = run_job_command(*command[3:])
    assert again.returncode == 0, again.stderr
    assert b"starting afresh" in again.stderr
    assert output.read_bytes() == batch(source)


def test_worker_killed_mid_job_and_another_joins(cluster, tmp_path):
    source = tmp_path / "cases.txt"
    source.write_bytes(generated_cases(9, 2_000_000, 997))
    output = tmp_path / "answers.txt"
    job = subprocess.Popen(job_command(source, output, "--scheduler", cluster.address, "--part-size", "512K",
                                       "--progress"), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    errors = StandardErrorLines(job)
    # The worker to be killed is at work: the job has had answers from it.
    # (The part files alone do not tell: answers the job has not fetched yet
    # die with the worker, and are answered again on another.)
    wait_for_parts(job, output, 5, also=lambda: errors.holds(rb"\) answered on worker-1,"))
    cluster.kill_worker("worker-1")
    assert job.poll() is None and not output.exists(), "the job was over before the worker died"
    cluster.add_worker("worker-3")
    assert job.wait(timeout=JOB_TIMEOUT) == 0, errors.text()
    assert output.read_bytes() == batch(source)
    cluster.wait_for_workers(["worker-2", "worker-3"])


def test_scheduler_lost_mid_job_then_another(cluster, tmp_path):
    (tmp_path / "lost").mkdir()
    lost = Cluster(tmp_path / "lost")
    try:
        lost.add_worker("worker-a")
        lost.wait_for_workers(["worker-a"])
        source = tmp_path / "cases.txt"
        source.write_bytes(generated_cases(10, 150_000, 101))
        output = tmp_path / "answers.txt"
        job = subprocess.Popen(job_command(source, output, "--scheduler", lost.address, "--part-size", "64K",
                                           "--timeout", "3"), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wait_for_parts(job, output, 5)
        lost.kill_scheduler()
        _, errors = job.communicate(timeout=JOB_TIMEOUT)
    finally:
        lost.stop()
    assert job.returncode == 1, errors
    assert re.search(rb"was lost \(.*\): the scheduler or the connection to it went away", errors), errors
    assert not output.exists()
    again = run_job_command(source, output, "--scheduler", cluster.address, "--part-size", "64K", "--progress")
    assert again.returncode == 0, again.stderr
    assert output.read_bytes() == batch(source)
    assert not re.search(rb" 0 kept from an earlier run", again.stderr)


# ---- errors ------------------------------------------------------------------


def closed_port():
    import socket

    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def make_fifo(path):
    os.mkfifo(path)
    return path


@pytest.mark.parametrize("arguments, status, message", [
    # An input that is not there, not a file, or matches nothing; OUTPUT
    # that is a folder, or beside no folder.
    (lambda d: [d / "absent.txt", d / "out.txt"], 2, rb"cannot read .*absent\.txt: No such file"),
    (lambda d: [d, d / "out.txt"], 2, rb"is not a regular file"),
    (lambda d: [make_fifo(d / "fifo"), d / "out.txt"], 2, rb"fifo is not a regular file"),
    (lambda d: [str(d / "none-*.txt"), d / "out.txt"], 2, rb"no file matches"),
    (lambda d: [d / "cases.txt", d], 2, rb"is a folder"),
    (lambda d: [d / "cases.txt", d / "cases.txt"], 2, rb"is also an input"),
    (lambda d: [d / "cases.txt", d / "no-folder" / "out.txt"], 1, rb"cannot write the work folder"),
    (lambda d: [d / "cases.txt", d / "cases.txt" / "out.txt"], 1, rb"cannot write the work folder"),
    (lambda d: [d / "cases.txt", d / "out.txt", "--scheduler", f"tcp://127.0.0.1:{closed_port()}", "--timeout", "2"],
     1, rb"cannot reach the scheduler at tcp://127\.0\.0\.1:\d+"),
    (lambda d: [d / "cases.txt", d / "out.txt", "--part-size", "0"], 2, rb"not a positive size"),
], ids=["absent", "folder-input", "fifo", "no-match", "folder-output", "output-is-input", "no-output-folder",
        "output-folder-is-a-file", "no-scheduler", "part-size-0"])
def test_errors_leave_no_output(tmp_path, arguments, status, message):
    (tmp_path / "cases.txt").write_bytes(b"0 0 2 2 0 1\n")
    before = {path: path.stat().st_mtime_ns for path in tmp_path.rglob("*")}
    (tmp_path / "out.txt").write_bytes(b"an earlier output")
    done = run_job_command(*arguments(tmp_path))
    assert done.returncode == status, done.stderr
    assert re.search(message, done.stderr), done.stderr
    assert (tmp_path / "out.txt").read_bytes() == b"an earlier output"
    assert not list(tmp_path.rglob("*.tmp"))
    assert all(path.stat().st_mtime_ns == mtime for path, mtime in before.items() if path.exists())
