#!/usr/bin/env python3
"""The source install into a virtual environment, as a Python user makes
it: a venv with Debian's packages visible (--system-site-packages), then
`pip install --no-build-isolation --no-index` of a copy of python/, then an
import and a classification from outside the build tree.

    pip_install.py SOURCE_DIR BUILD_DIR

The copy keeps pip's files out of the source tree; the copy's setup.py
builds the extension in BUILD_DIR (CIRCLES_CMAKE_BUILD_DIR) and knows the
version from the environment, since the copy has no CMakeLists.txt above it.
"""
import os
import shutil
import subprocess
import sys

from requirements import require

CHECK = """
import sys, circles
assert circles.__file__.startswith(sys.prefix), circles.__file__
assert circles.classify(0.0, 0.0, 0.4, 0.6, 0.0, 1.0) == 1
assert circles.run_lines(b"0 0 2 2 0 1\\n").relation.tolist() == [1]
print("imported from", circles.__file__)
"""


def main():
    source, build = sys.argv[1], sys.argv[2]
    require(["ensurepip", "pip", "setuptools", "wheel", "numpy"])
    work = os.path.join(build, "python-pip-install")
    shutil.rmtree(work, ignore_errors=True)
    package = os.path.join(work, "package")
    shutil.copytree(os.path.join(source, "python"), package,
                    ignore=shutil.ignore_patterns("tests", "src", "CMakeLists.txt", "*.cmake", "__pycache__"))
    venv = os.path.join(work, "venv")
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True)
    python = os.path.join(venv, "bin", "python")
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env.update(CIRCLES_CMAKE_BUILD_DIR=build, CIRCLES_VERSION="0.0.0+test", PIP_NO_CACHE_DIR="1")
    subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", "--quiet", package],
                   check=True, env=env, cwd=work)
    subprocess.run([python, "-c", CHECK], check=True, env=env, cwd=work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
