// What both apps do once the package is bundled into them: a call before
// init (which must throw, saying to await init()), then init, then the
// package's answers, put on the page for the test to read.
import { classify, explain, runLines } from "circles-wasm";

export function callBeforeInit() {
  try {
    classify(0, 0, 1, 0, 0, 1);
    return "answered before init";
  } catch (error) {
    return error.message;
  }
}

export function showAnswers(beforeInit) {
  document.body.dataset.result = JSON.stringify({
    beforeInit,
    one: classify(0, 0, 0.4, 0.6, 0, 1),
    many: [...classify([0, 0, 0], [0, 0, 0], Float32Array.of(0.4, 2, 1), [0.6, 0, 5], [0, 0, 0], [1, 1, 1])],
    lines: runLines("0 0 2 2 0 1\n+INF 0 1 +INF 0 1\n1 2"),
    summary: explain("0 0 0.1 0.3 0 0.2").document.verdict.summary,
  });
}

export function showError(error) {
  document.body.dataset.result = JSON.stringify({ error: String(error) });
}
