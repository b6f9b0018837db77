// A project that installed the tarball imports the package by its name.
import assert from "node:assert/strict";

import { FaultError, classify, readNumber, run, runLines } from "circles-wasm";

assert.equal(classify(0, 0, 0.4, 0.6, 0, 1), 1);
const codes = classify(...[0, 0, 0.4, 0.6, 0, 1].map((v) => Float64Array.of(v, 0)));
assert.deepEqual([...codes], [1, -2]);
assert.throws(() => classify(0, 0, 1, 0, 0, NaN), FaultError);
const result = run(new TextEncoder().encode("0 0 2 2 0 1\n"));
assert.deepEqual([...result.stdout], [0x31, 0x0d, 0x0a]);
assert.equal(result.exitStatus, 0);
assert.deepEqual(readNumber("2.5"), { status: "number", value: 2.5, consumed: 3 });
assert.deepEqual(runLines("0 0 2 2 0 1\n\n"), ["1", "short 0"]);
console.log("JavaScript: the installed package imports and answers");
