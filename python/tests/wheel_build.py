#!/usr/bin/env python3
"""The wheel, as a Python packager builds it: `python3 -m build
--no-isolation --wheel` (Debian's python3-build) on a copy of python/,
then its metadata checked against pyproject.toml and the project's
version, its files (the module, the stubs, py.typed), and an install of
the wheel alone into a virtual environment, imported from there.

    wheel_build.py SOURCE_DIR BUILD_DIR PROJECT_VERSION
"""
import email.parser
import glob
import os
import shutil
import subprocess
import sys
import tomllib
import zipfile

from requirements import require

CHECK = """
import sys, circles
assert circles.__file__.startswith(sys.prefix), circles.__file__
assert circles.__version__ == sys.argv[1], circles.__version__
assert circles.classify(0.0, 0.0, 0.4, 0.6, 0.0, 1.0) == circles.Relation.CROSSING
"""


def main():
    source, build, version = sys.argv[1:4]
    require(["build", "ensurepip", "pip", "setuptools", "wheel", "numpy"])
    work = os.path.join(build, "python-wheel")
    shutil.rmtree(work, ignore_errors=True)
    package = os.path.join(work, "package")
    shutil.copytree(os.path.join(source, "python"), package,
                    ignore=shutil.ignore_patterns("tests", "src", "CMakeLists.txt", "*.cmake", "__pycache__"))
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env.update(CIRCLES_CMAKE_BUILD_DIR=build, CIRCLES_VERSION=version, PIP_NO_CACHE_DIR="1")
    dist = os.path.join(work, "dist")
    subprocess.run([sys.executable, "-m", "build", "--no-isolation", "--wheel", "--outdir", dist, package],
                   check=True, env=env, cwd=work, stdout=subprocess.DEVNULL)
    wheels = glob.glob(os.path.join(dist, "*.whl"))
    assert len(wheels) == 1, wheels
    with open(os.path.join(source, "python", "pyproject.toml"), "rb") as file:
        project = tomllib.load(file)["project"]
    check_wheel(wheels[0], project, version)
    venv = os.path.join(work, "venv")
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True)
    python = os.path.join(venv, "bin", "python")
    subprocess.run([python, "-m", "pip", "install", "--no-index", "--no-deps", "--quiet", wheels[0]], check=True,
                   env=env, cwd=work)
    subprocess.run([python, "-c", CHECK, version], check=True, env=env, cwd=work)
    print(f"{os.path.basename(wheels[0])}: metadata, files and import checked")
    return 0


def check_wheel(path, project, version):
    with zipfile.ZipFile(path) as wheel:
        names = wheel.namelist()
        metadata_name = next(name for name in names if name.endswith(".dist-info/METADATA"))
        metadata = email.parser.Parser().parsestr(wheel.read(metadata_name).decode())
    assert metadata["Name"] == project["name"] != "circles", metadata["Name"]
    assert metadata["Version"] == version, metadata["Version"]
    assert metadata["Requires-Python"] == project["requires-python"]
    assert "numpy" in metadata.get_all("Requires-Dist"), metadata.get_all("Requires-Dist")
    for wanted in ["circles/__init__.py", "circles/__init__.pyi", "circles/py.typed"]:
        assert wanted in names, (wanted, names)
    assert any(name.startswith("circles/_circles") and name.endswith(".so") for name in names), names
    assert not any("tests" in name for name in names), names


if __name__ == "__main__":
    sys.exit(main())
