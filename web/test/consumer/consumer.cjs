// A CommonJS project that installed the tarball requires the package by its
// name: it answers at once, with no init and no await.
const assert = require("node:assert/strict");

const circles = require("circles-wasm");

assert.equal(circles.classify(0, 0, 0.4, 0.6, 0, 1), 1);
assert.deepEqual([...circles.classify([0, 0], [0, 0], [0.4, 2], [0.6, 0], [0, 0], [1, 1])], [1, 2]);
assert.throws(() => circles.classify(0, 0, 1, 0, 0, NaN), circles.FaultError);
assert.equal(circles.run("0 0 2 2 0 1\n").exitStatus, 0);
assert.deepEqual(circles.readNumber("2.5"), { status: "number", value: 2.5, consumed: 3 });
assert.deepEqual(circles.runLines("0 0 2 2 0 1\n\n"), ["1", "short 0"]);
assert.equal(circles.explain("1 2").document.verdict.exit_status, 2);
assert.equal(circles.vocabulary.RunEnd[1].word, "short");
circles.init().then((value) => {
  assert.equal(value, undefined);
  console.log("CommonJS: require answers at once; init resolves");
});
