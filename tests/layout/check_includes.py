"""One door into the library: every C++ file of a tool (tools/NAME/), of the
Python module (python/) and of the WebAssembly build (web/) includes the
library only through its public headers (include/circles/), and nothing of
src/ or of another tool. An include in quotes must name a public header or
a file of the includer's own folder.

    check_includes.py SOURCE_DIR

Prints each include checked against its verdict's count and every offending
line; exits 1 when there is one."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
SOURCES = {".c", ".cc", ".cpp", ".h", ".hpp"}


def unit_of(path, root):
    """The folder a file belongs to: tools/NAME, python or web."""
    parts = path.relative_to(root).parts
    return root.joinpath(*parts[:2]) if parts[0] == "tools" else root / parts[0]


def offences(root):
    checked = 0
    for top in ("tools", "python", "web"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCES or "node_modules" in path.parts:
                continue
            unit = unit_of(path, root)
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                checked += 1
                quote, name = match.groups()
                if quote == "<":
                    # A system or library header, unless it names the house's own.
                    if (root / "src" / name).is_file() or (root / "tools" / name).is_file():
                        yield f"{path.relative_to(root)}:{number}: {line.strip()}"
                    continue
                public = (root / "include" / name).is_file() and name.startswith("circles/")
                local = (path.parent / name).resolve()
                own = local.is_file() and unit.resolve() in local.parents
                if not (public or own):
                    yield f"{path.relative_to(root)}:{number}: {line.strip()}"
    print(f"{checked} includes checked")


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    found = list(offences(root))
    for line in found:
        print(f"not through include/circles/ nor the folder's own: {line}")
    print(f"{len(found)} offending")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
