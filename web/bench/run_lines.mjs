// The npm package's runLines on a file of lines: the best of RUNS, in lines
// per second, and a digest of the words to compare with circles-batch's.
//
//   node web/bench/run_lines.mjs PACKAGE_DIR FILE RUNS
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir, file, runs] = process.argv.slice(2);
const { runLines } = await import(pathToFileURL(join(packageDir, "node.mjs")));
const input = readFileSync(file);
let best = Infinity;
let words = [];
for (let run = 0; run < Number(runs); run++) {
  const start = process.hrtime.bigint();
  words = runLines(input);
  best = Math.min(best, Number(process.hrtime.bigint() - start));
}
const digest = createHash("sha256").update(`${words.join("\n")}\n`).digest("hex");
console.log(`${((words.length / best) * 1e3).toFixed(3)} M lines/s (${words.length} lines, best of ${runs}; sha256 ${digest.slice(0, 16)})`);
