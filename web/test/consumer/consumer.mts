// The declarations as a TypeScript user meets them in an ES module, under
// strict settings and with no DOM or Node types: every call and result
// type-checks, and the compiled file runs.
import { FaultError, classify, explain, init, readNumber, run, runLines, vocabulary } from "circles-wasm";
import type { Column, InitOptions, NumberRead, Relation, RunEnd, RunResult } from "circles-wasm";

declare const console: { log(...values: unknown[]): void };
function check(ok: boolean, what: string): void {
  if (!ok) throw new Error(`consumer.mts: ${what}`);
}

await init();
const options: InitOptions = { wasm: new Uint8Array(0) };
void options;
const relation: Relation = classify(0, 0, 0.4, 0.6, 0, 1);
check(relation === 1, "classify on numbers");
const x: Column = [0, 0];
const codes: Int8Array = classify(x, Float64Array.of(0, 0), Float32Array.of(0.4, 2), Int32Array.of(0, 0), x, [1, 1]);
check(codes.join() === "-2,2", "classify on arrays");
const result: RunResult = run("0 0 2 2 0 1\n");
const bytes: Uint8Array = result.stdout;
const end: RunEnd = result.outcome.end;
check(bytes.length === 3 && end === "answer", "run");
if (result.outcome.end === "answer") {
  const answered: Relation = result.outcome.relation;
  check(answered === 1, "run's relation");
}
const read: NumberRead = readNumber("1.5");
const value: number | undefined = read.status === "number" ? read.value : undefined;
check(value === 1.5, "readNumber");
const words: string[] = runLines("1 2\n");
check(words[0] === "short 2", "runLines");
const summary: string = explain("1 2").document.verdict.summary;
check(summary.length > 0, "explain");
check(vocabulary.Fault.some((term) => term.word === "overflow"), "vocabulary");
try {
  classify(0, 0, Infinity, 0, 0, Infinity);
  check(false, "no fault");
} catch (error) {
  check(error instanceof FaultError && error.fault === "invalid", "FaultError");
}
console.log("TypeScript, ES module: type-checks and runs");
