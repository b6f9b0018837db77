"""The Python modules a test needs, checked before it runs.

A missing module fails the test and names the Debian package that has it:
python3-<module>, as Debian names them, except for the few below. With the
environment variable CIRCLES_ALLOW_SKIPS=1 the test is skipped instead:
exit status 77, which CTest shows as skipped (SKIP_RETURN_CODE).
"""
import importlib.util
import os
import sys

SKIPPED = 77
# Modules whose Debian package is not python3-<module>.
PACKAGE_OF = {"ensurepip": "python3-venv"}


def require(names):
    """Returns when every module is there, else exits (1, or 77 with
    CIRCLES_ALLOW_SKIPS=1) naming the packages to install."""
    missing = [name for name in names if importlib.util.find_spec(name) is None]
    if not missing:
        return
    packages = " ".join(PACKAGE_OF.get(name, f"python3-{name}") for name in missing)
    print(f"missing Python modules {', '.join(missing)}: install the Debian packages {packages} "
          f"(scripts/setup python)", file=sys.stderr)
    sys.exit(SKIPPED if os.environ.get("CIRCLES_ALLOW_SKIPS") == "1" else 1)
