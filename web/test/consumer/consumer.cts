// The declarations as a TypeScript user meets them in a CommonJS file
// (compiled to require), under strict settings and with no DOM or Node
// types: every call type-checks, and the compiled file runs at once.
import { FaultError, classify, readNumber, runLines } from "circles-wasm";
import type { Relation } from "circles-wasm";

declare const console: { log(...values: unknown[]): void };
function check(ok: boolean, what: string): void {
  if (!ok) throw new Error(`consumer.cts: ${what}`);
}

const relation: Relation = classify(0, 0, 0.4, 0.6, 0, 1);
check(relation === 1, "classify on numbers");
const codes: Int8Array = classify([0], [0], [2], [0], [0], BigInt64Array.of(1n));
check(codes[0] === 2, "classify on arrays");
const read = readNumber("x");
check(read.status === "no-number" && read.consumed === 0, "readNumber");
check(runLines("0 0 2 2 0 1")[0] === "1", "runLines");
try {
  classify(0, 0, 1e308, 0, 0, -1e308);
  check(false, "no fault");
} catch (error) {
  check(error instanceof FaultError && error.step === "radius-difference", "FaultError");
}
console.log("TypeScript, CommonJS: type-checks and runs");
