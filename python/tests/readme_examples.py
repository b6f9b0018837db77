#!/usr/bin/env python3
"""Runs the python code blocks of the README's section "## Python" (its
subsections included) in order, in one namespace, as a reader would paste
them. A section without a block fails: it would check nothing.

    readme_examples.py README.md
"""
import re
import sys

from requirements import require


def python_blocks(readme):
    section = re.search(r"^## Python\n(.*?)(?=^## )", readme, re.S | re.M)
    if section is None:
        return []
    return re.findall(r"^```python\n(.*?)^```", section.group(1), re.S | re.M)


def main():
    require(["numpy", "pandas", "dask", "distributed"])
    with open(sys.argv[1], encoding="utf-8") as f:
        blocks = python_blocks(f.read())
    if not blocks:
        print("readme_examples: no python blocks in the section Python", file=sys.stderr)
        return 1
    for number, block in enumerate(blocks, 1):
        exec(compile(block, f"README.md Python block {number}", "exec"), {"__name__": "__main__"})
    print(f"readme_examples: {len(blocks)} blocks ran")
    return 0


if __name__ == "__main__":
    sys.exit(main())
