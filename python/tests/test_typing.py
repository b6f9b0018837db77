"""The package's stubs under mypy --strict: a typed consumer is accepted,
and an option word that does not exist is refused."""
import os
import subprocess
import sys

import pytest

import circles

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "typing")


def mypy(name, tmp_path):
    package_dir = os.path.dirname(os.path.dirname(os.path.abspath(circles.__file__)))
    # Through MYPYPATH, not PYTHONPATH: mypy then checks the stubs too,
    # where it says nothing about an installed package's own errors.
    env = {**{k: v for k, v in os.environ.items() if k != "PYTHONPATH"}, "MYPYPATH": package_dir}
    done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-error-summary", "--cache-dir",
                           str(tmp_path / "cache"), os.path.join(HERE, name)],
                          capture_output=True, text=True, env=env, timeout=300, check=False)
    return done.returncode, done.stdout + done.stderr


def test_a_typed_consumer_is_accepted(tmp_path):
    status, output = mypy("consumer.py", tmp_path)
    assert status == 0, output


def test_an_option_word_that_does_not_exist_is_refused(tmp_path):
    status, output = mypy("wrong_option.py", tmp_path)
    assert status == 1 and "wrong_option.py:5" in output and "faults" in output, output
