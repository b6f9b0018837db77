// The declarations as a TypeScript user meets them: every call and result
// type-checks under strict settings.
import { FaultError, classify, readNumber, run, runLines } from "circles-wasm";
import type { NumberRead, Relation, RunResult } from "circles-wasm";

const relation: Relation = classify(0, 0, 0.4, 0.6, 0, 1);
const codes: Int8Array = classify(new Float64Array(1), new Float64Array(1), new Float64Array(1), new Float64Array(1), new Float64Array(1), new Float64Array(1));
const result: RunResult = run("0 0 2 2 0 1\n");
const bytes: Uint8Array = result.stdout;
if (result.outcome.end === "answer") {
  const answered: Relation = result.outcome.relation;
  void answered;
} else if (result.outcome.end === "short") {
  const count: number = result.outcome.numbersRead;
  void count;
}
const read: NumberRead = readNumber("1.5");
const value: number | undefined = read.status === "number" ? read.value : undefined;
const words: string[] = runLines("1 2\n");
try {
  classify(0, 0, Infinity, 0, 0, Infinity);
} catch (error) {
  if (error instanceof FaultError) {
    const where: string = `${error.fault} at ${error.step}`;
    void where;
  }
}
void [relation, codes, bytes, value, words];
