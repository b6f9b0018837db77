#!/usr/bin/env python3
"""Runs the python code blocks of Markdown files (the README's short example,
docs/python.md), each file's blocks in order in one namespace, as a reader
would paste them. A file without a block fails: it would check nothing.

    doc_examples.py README.md docs/python.md
"""
import os
import re
import sys

from requirements import require


def python_blocks(markdown):
    return re.findall(r"^```python\n(.*?)^```", markdown, re.S | re.M)


def main():
    require(["numpy", "pandas", "dask", "distributed"])
    ran = 0
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            blocks = python_blocks(f.read())
        name = os.path.basename(path)
        if not blocks:
            print(f"doc_examples: no python blocks in {path}", file=sys.stderr)
            return 1
        namespace = {"__name__": "__main__"}
        for number, block in enumerate(blocks, 1):
            exec(compile(block, f"{name} python block {number}", "exec"), namespace)
        print(f"doc_examples: {name}: {len(blocks)} blocks ran")
        ran += len(blocks)
    return 0 if ran else 1


if __name__ == "__main__":
    sys.exit(main())
