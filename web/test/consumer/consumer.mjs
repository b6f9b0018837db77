// An ES module project that installed the tarball imports the package by
// its name: it answers at once; and require in the same program gives the
// same module (one FaultError class, the same functions).
import assert from "node:assert/strict";
import { createRequire } from "node:module";

import * as circles from "circles-wasm";
import { FaultError, classify, explain, init, readNumber, run, runLines, vocabulary } from "circles-wasm";

assert.equal(classify(0, 0, 0.4, 0.6, 0, 1), 1);
assert.deepEqual([...classify(...[0, 0, 0.4, 0.6, 0, 1].map((v) => Float64Array.of(v, 0)))], [1, -2]);
assert.throws(() => classify(0, 0, 1, 0, 0, NaN), FaultError);
const result = run(new TextEncoder().encode("0 0 2 2 0 1\n"));
assert.deepEqual([...result.stdout], [0x31, 0x0d, 0x0a]);
assert.equal(result.exitStatus, 0);
assert.deepEqual(readNumber("2.5"), { status: "number", value: 2.5, consumed: 3 });
assert.deepEqual(runLines("0 0 2 2 0 1\n\n"), ["1", "short 0"]);
assert.equal(explain("1 2").document.verdict.exit_status, 2);
assert.equal(vocabulary.RunEnd[1].word, "short");
assert.equal(await init(), undefined);

const required = createRequire(import.meta.url)("circles-wasm");
assert.deepEqual(Object.keys(required).sort(), Object.keys(circles).sort());
for (const name of Object.keys(required)) assert.equal(circles[name], required[name], name);
console.log("ES module: import answers at once; require in the same program gives the same module");
