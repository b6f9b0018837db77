"""The source install a Python user knows, from this folder:

    python3 -m pip install --no-build-isolation .

or a wheel, with Debian's python3-build:

    python3 -m build --no-isolation --wheel .

with Debian's setuptools (python3-setuptools, python3-wheel). The extension
is the project's CMake target circles_python, configured and built in a
folder of its own under the build's temporary folder. The environment
variable CIRCLES_CMAKE_BUILD_DIR names an already configured build folder to
build it in instead (the project's test of this install uses its own).
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent


def project_version():
    """The version of the CMake project, the one place it is written."""
    cmake_lists = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(circles VERSION ([0-9.]+)", cmake_lists).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.environ.get("CIRCLES_CMAKE_BUILD_DIR")
        if not build:
            build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
            subprocess.check_call(["cmake", "-S", str(SOURCE), "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                                   "-DBUILD_TESTING=OFF", "-DCIRCLES_PYTHON=ON", f"-DPython3_EXECUTABLE={sys.executable}"])
        subprocess.check_call(["cmake", "--build", build, "--target", "circles_python", "--parallel", "2"])
        built = next(pathlib.Path(build, "python", "circles").glob("_circles*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


# The metadata is in pyproject.toml; the version (dynamic there) is the
# project's, or CIRCLES_VERSION for a copy of this folder built on its own.
setup(
    version=os.environ.get("CIRCLES_VERSION") or project_version(),
    packages=["circles"],
    package_data={"circles": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("circles._circles", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
