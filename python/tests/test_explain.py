"""explain against the built circles-explain, which prints the same
explanation library's renderings: its case table's inputs and generated
ones give the same JSON document and the same text."""
import json
import os
import subprocess

from hypothesis import given, settings
from hypothesis import strategies as st

import circles
from conftest import table, unescape
from test_run import program_inputs

EXPLAIN = os.environ["CIRCLES_EXPLAIN"]


def program_explanation(data):
    def output(*options):
        done = subprocess.run([EXPLAIN, *options], input=data, capture_output=True, timeout=60, check=True)
        return done.stdout.decode("utf-8", "surrogateescape")
    return json.loads(output("--json")), output()


def test_explain_table_inputs():
    for where, text, _ in table("explain.txt"):
        data = unescape(text)
        assert tuple(circles.explain(data)) == program_explanation(data), where


@settings(max_examples=40, deadline=None)
@given(program_inputs())
def test_explain_equals_the_program(data):
    assert tuple(circles.explain(data)) == program_explanation(data)


def test_the_document_holds_the_run():
    explanation = circles.explain("0 0 0.4 0.6 0 1")
    assert explanation.document["verdict"]["answer"] == circles.run("0 0 0.4 0.6 0 1").relation
    assert explanation.text.startswith("Reading")
