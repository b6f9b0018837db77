"""The Dask recipe on a LocalCluster of two worker processes over
loopback: a dataframe of a million rows through classify_frame and a bag
of files of lines through run_lines give the in-process answers, in order."""
import dask.bag
import dask.dataframe
import numpy as np
import pandas as pd
import pytest
from distributed import Client, LocalCluster

import circles

# Bounds on the whole cluster's work, far above what it takes.
RESULT_TIMEOUT = 120


@pytest.fixture(scope="module")
def client():
    # Two worker processes on 127.0.0.1, no dashboards; closed on exit.
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None, worker_dashboard_address=None) as cluster:
        with Client(cluster, timeout=60) as connected:
            yield connected


def million_rows():
    rng = np.random.default_rng(2024)
    size = 1_000_000
    frame = pd.DataFrame({name: rng.uniform(-8, 8, size) for name in ["x1", "y1", "x2", "y2"]})
    frame["r1"] = rng.uniform(0, 8, size)
    frame["r2"] = rng.uniform(0, 8, size)
    frame.loc[7, "r2"] = np.nan   # a fault, reported as a status
    return frame


def test_dataframe_partitions(client):
    frame = million_rows()
    want = circles.classify_frame(frame, faults="status")
    parted = dask.dataframe.from_pandas(frame, npartitions=8)
    relations = parted.map_partitions(circles.classify_frame, faults="status",
                                      meta=pd.Series(dtype="int8", name="relation"))
    got = client.compute(relations).result(timeout=RESULT_TIMEOUT)
    assert got.index.equals(want.index)
    assert np.array_equal(got.to_numpy(), want.to_numpy())


def test_bag_of_files_of_lines(client, tmp_path):
    rng = np.random.default_rng(7)
    paths = []
    for k in range(4):
        path = tmp_path / f"cases-{k}.txt"
        rows = rng.integers(-3, 4, size=(20_000, 6)).astype(str)
        rows[::97, 4] = "+NAN"
        path.write_text("\n".join(" ".join(row) for row in rows) + "\n1 2\n")
        paths.append(str(path))
    outcomes = dask.bag.from_sequence(paths, npartitions=len(paths)).map(circles.run_lines)
    got = client.compute(outcomes).result(timeout=RESULT_TIMEOUT)
    for path, lines in zip(paths, got):
        want = circles.run_lines(path)
        assert all(np.array_equal(g, w) for g, w in zip(lines, want))


def test_a_fault_in_a_partition_names_the_row_of_the_whole_frame(client):
    frame = million_rows().iloc[:200_000].fillna(1.0)
    frame.index = frame.index * 3 + 1_000   # labels that are no partition's own positions
    label = frame.index[150_007]
    frame.loc[label, "x1"] = np.nan
    parted = dask.dataframe.from_pandas(frame, npartitions=4)
    relations = parted.map_partitions(circles.classify_frame, meta=pd.Series(dtype="int8", name="relation"))
    with pytest.raises(circles.FaultError) as raised:
        client.compute(relations).result(timeout=RESULT_TIMEOUT)
    assert raised.value.index == label
    assert raised.value.fault == circles.Fault.INVALID_OPERATION
