"""The Dask recipe of the README and the manual page, end to end: a bag of
paths mapped with wksnames.read on a local distributed cluster of two
worker processes, written as JSON Lines, gives the reports of one batch run."""
import json

import pytest
from conftest import batch, real_files

dask_bag = pytest.importorskip("dask.bag", reason="Dask is not installed (scripts/ensure-build-deps --test)")
distributed = pytest.importorskip("dask.distributed")


def test_a_bag_on_a_cluster_gives_the_batch_reports(tmp_path, outcome_files):
    import wksnames

    try:
        paths = outcome_files + real_files()
    except pytest.skip.Exception:
        paths = outcome_files
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster):
        assert len(cluster.workers) == 2
        bag = dask_bag.from_sequence(paths, npartitions=4).map(wksnames.read).map(json.dumps)
        bag.to_textfiles(str(tmp_path / "reports" / "*.jsonl"))
    lines = [line for part in sorted((tmp_path / "reports").glob("*.jsonl")) for line in part.read_text().splitlines()]
    key = lambda report: json.dumps(report, sort_keys=True)  # noqa: E731
    assert sorted(map(json.loads, lines), key=key) == sorted(batch(*paths), key=key)
