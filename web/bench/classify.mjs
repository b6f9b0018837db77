// The npm package's classify on the pairs that circles_classify_pairs wrote
// (six columns of binary64), as Float64Arrays: the best of RUNS, in ns per
// pair, and the same checksum as the native side.
//
//   node web/bench/classify.mjs PACKAGE_DIR FILE RUNS
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, file, runs] = process.argv.slice(2);
const { classify } = await import(pathToFileURL(join(packageDir, "node.mjs")));
const bytes = readFileSync(file);
const all = new Float64Array(bytes.buffer, bytes.byteOffset, bytes.length / 8);
const count = all.length / 6;
const columns = [0, 1, 2, 3, 4, 5].map((k) => all.subarray(k * count, (k + 1) * count));
let best = Infinity;
let checksum = 0;
for (let run = 0; run < Number(runs); run++) {
  const start = process.hrtime.bigint();
  const codes = classify(...columns);
  const took = Number(process.hrtime.bigint() - start);
  best = Math.min(best, took);
  for (const code of codes) checksum += code;
}
console.log(`${(best / count).toFixed(2)} ns per pair (${count} pairs, best of ${runs}; checksum ${checksum})`);
