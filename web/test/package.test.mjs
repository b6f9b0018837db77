// The npm package's functions on the case tables (tests/cases/) and on
// generated inputs against the native circles and circles-batch.
// Environment: CIRCLES_PACKAGE (the staged package), CIRCLES_CASES,
// CIRCLES_PROGRAM, CIRCLES_BATCH, CIRCLES_EXPLAIN.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

import { generatedLines } from "./generated-lines.mjs";
import { rows, unescape } from "./case-tables.mjs";

const { classify, run, readNumber, runLines, explain, FaultError } = await import(
  pathToFileURL(join(process.env.CIRCLES_PACKAGE, "node.mjs"))
);

const encoder = new TextEncoder();
const decoder = new TextDecoder("latin1");

// The exact bits of a binary64 value, taken before the value is stored
// anywhere that might tidy a NaN.
const scratch = new Float64Array(1);
const scratchBits = new BigUint64Array(scratch.buffer);
function bitsOf(value) {
  scratch[0] = value;
  return scratchBits[0];
}

// A value as the tables write it: decimal (correctly rounded, as
// JavaScript reads it), inf, nan, with an optional sign.
function tableBits(text) {
  const negative = text.startsWith("-");
  const word = text.replace(/^[+-]/, "").toLowerCase();
  if (word === "nan") return bitsOf(NaN) | (negative ? 1n << 63n : 0n);
  return bitsOf(word === "inf" ? (negative ? -Infinity : Infinity) : Number(text));
}

// The numbers a whole run read, as bits, and the reader table's outcome:
// the count, -1 when the input ended before any number (which a run does
// not tell from text that is no number), or "overflow".
function readSix(input) {
  const result = run(input);
  const bits = Array.from(result.numbers, bitsOf);
  if (result.outcome.end === "fault" && result.outcome.step === "reading") return { outcome: "overflow", bits };
  if (bits.length > 0) return { outcome: String(bits.length), bits };
  const end = input.indexOf(0x1a);
  const first = readNumber(end < 0 ? input : input.subarray(0, end));
  return { outcome: first.status === "end-of-input" ? "-1" : "0", bits };
}

function valuesOf(text) {
  return Array.from(run(text).numbers);
}

const readingFaults = (text) => readSix(encoder.encode(text)).outcome === "overflow";

// The numbers read by readNumber and classified, in the words of the
// circles table: the code, or the fault and its step.
function classifyWords(text) {
  if (readingFaults(text)) return "overflow reading";
  const values = valuesOf(text);
  try {
    return String(classify(...values));
  } catch (error) {
    if (error instanceof FaultError) return `${error.fault} ${error.step}`;
    throw error;
  }
}

// What the program writes and its status for an outcome's first word
// (2, -2, 1, 0, invalid, overflow, short N).
const faultText = {
  invalid: ["circles: invalid floating-point operation\r\n", 3],
  overflow: ["circles: floating-point overflow\r\n", 4],
};
function expectedRun(outcome) {
  const [word, count] = outcome.split(/\s+/);
  if (word in faultText) return { stdout: "", stderr: faultText[word][0], exitStatus: faultText[word][1] };
  if (word === "short") return { stdout: "", stderr: `circles: expected 6 numbers, read ${count}\r\n`, exitStatus: 2 };
  return { stdout: `${word}\r\n`, stderr: "", exitStatus: 0 };
}

// The run's outcome record, in the batch's words.
function outcomeWord(outcome) {
  if (outcome.end === "answer") return String(outcome.relation);
  if (outcome.end === "short") return `short ${outcome.numbersRead}`;
  return outcome.fault;
}

function runAsText(input) {
  const got = run(input);
  return { stdout: decoder.decode(got.stdout), stderr: decoder.decode(got.stderr), exitStatus: got.exitStatus, word: outcomeWord(got.outcome) };
}

// Checks every row with `check(row)` (returns the mismatch text, or null);
// fails on any mismatch, or when the table gave no rows.
function checkRows(t, table, check) {
  const mismatches = [];
  for (const row of table) {
    const mismatch = check(row);
    const input = typeof row.input === "string" ? row.input : decoder.decode(row.input);
    if (mismatch !== null) mismatches.push(`${row.where}: ${JSON.stringify(input)}: ${mismatch}`);
  }
  t.diagnostic(`checked ${table.length} rows, ${mismatches.length} failed`);
  assert.ok(table.length > 0, "the table gave no rows");
  assert.deepEqual(mismatches, []);
}

const circleRows = rows("circles.txt");

test("circles table through classify", (t) => {
  checkRows(t, circleRows, (row) => {
    const got = classifyWords(row.input);
    const want = row.outcome.split(/\s+/).join(" ");
    return got === want ? null : `classify gave ${got}, want ${want}`;
  });
});

test("circles table through classify on Float64Arrays, and a fault's index", (t) => {
  const answered = circleRows.filter((row) => /^-?\d$/.test(row.outcome));
  const faulted = circleRows.filter((row) => !/^-?\d$/.test(row.outcome) && !readingFaults(row.input));
  const columns = (table) => [0, 1, 2, 3, 4, 5].map((k) => Float64Array.from(table, (row) => valuesOf(row.input)[k]));
  const codes = classify(...columns(answered));
  assert.ok(codes instanceof Int8Array);
  checkRows(t, answered, (row) => {
    const got = codes[answered.indexOf(row)];
    return String(got) === row.outcome ? null : `gave ${got}`;
  });
  // Each faulting row in the middle of the answered ones: the fault names it.
  checkRows(t, faulted, (row) => {
    const table = [...answered.slice(0, 5), row, ...answered.slice(5)];
    try {
      classify(...columns(table));
      return "no fault";
    } catch (error) {
      if (!(error instanceof FaultError)) throw error;
      const got = `${error.fault} ${error.step} at ${error.index}`;
      const want = `${row.outcome.split(/\s+/).join(" ")} at 5`;
      return got === want ? null : `gave ${got}, want ${want}`;
    }
  });
});

test("circles table through run", (t) => {
  checkRows(t, circleRows, (row) => {
    const got = runAsText(`${row.input}\n`);
    const want = expectedRun(row.outcome);
    const same = got.stdout === want.stdout && got.stderr === want.stderr && got.exitStatus === want.exitStatus;
    return same && got.word === row.outcome.split(/\s+/)[0] ? null : `gave ${JSON.stringify(got)}`;
  });
});

test("streams table through run", (t) => {
  checkRows(t, rows("streams.txt"), (row) => {
    const got = runAsText(unescape(row.input));
    const want = expectedRun(row.outcome);
    const same = got.stdout === want.stdout && got.stderr === want.stderr && got.exitStatus === want.exitStatus;
    return same && got.word === row.outcome ? null : `gave ${JSON.stringify(got)}`;
  });
});

test("reader table through run's numbers", (t) => {
  checkRows(t, rows("reader.txt"), (row) => {
    const [count, values] = row.outcome.split(":").map((part) => part.trim());
    const want = values === "" ? [] : values.split(/\s+/).map(tableBits);
    const got = readSix(unescape(row.input));
    const same = got.outcome === count && got.bits.length === want.length && got.bits.every((b, i) => b === want[i]);
    return same ? null : `gave ${got.outcome}: ${got.bits.map((b) => b.toString(16)).join(" ")}`;
  });
});

test("circles table through runLines", (t) => {
  const got = runLines(circleRows.map((row) => row.input).join("\n"));
  assert.equal(got.length, circleRows.length);
  checkRows(t, circleRows, (row) => {
    const word = got[circleRows.indexOf(row)];
    return word === row.outcome.split(/\s+/)[0] ? null : `gave ${word}`;
  });
});

// Generated lines: circles-batch answers them all at once; runLines must
// give its words, and run and classify on each line the same outcome.
test("generated lines against circles-batch: runLines, run and classify", (t) => {
  const lines = generatedLines(2000, 19);
  const native = spawnSync(process.env.CIRCLES_BATCH, [], { input: `${lines.join("\n")}\n`, encoding: "latin1" });
  assert.equal(native.status, 0, native.stderr);
  const want = native.stdout.split("\n").slice(0, -1);
  assert.equal(want.length, lines.length);
  assert.deepEqual(runLines(lines.join("\n")), want);
  const mismatches = [];
  lines.forEach((line, i) => {
    const word = runAsText(line).word;
    const read = readSix(encoder.encode(line));
    const classified = read.outcome === "6" || read.outcome === "overflow" ? classifyWords(line).split(" ")[0] : null;
    if (word !== want[i] || (classified !== null && classified !== want[i])) {
      mismatches.push(`${JSON.stringify(line)}: batch ${want[i]}, run ${word}, classify ${classified}`);
    }
  });
  t.diagnostic(`checked ${lines.length} lines, ${mismatches.length} failed`);
  assert.deepEqual(mismatches.slice(0, 10), []);
});

// The single run's bytes and status on a sample of them, against circles.
test("generated inputs against circles: run's bytes and exit status", (t) => {
  const lines = generatedLines(150, 23);
  const mismatches = [];
  for (const line of lines) {
    const native = spawnSync(process.env.CIRCLES_PROGRAM, [], { input: line, encoding: "latin1" });
    const got = runAsText(line);
    if (got.stdout !== native.stdout || got.stderr !== native.stderr || got.exitStatus !== native.status) {
      mismatches.push(`${JSON.stringify(line)}: circles ${JSON.stringify([native.stdout, native.stderr, native.status])}, run ${JSON.stringify(got)}`);
    }
  }
  t.diagnostic(`checked ${lines.length} inputs, ${mismatches.length} failed`);
  assert.deepEqual(mismatches.slice(0, 10), []);
});

// explain against circles-explain on the same standard input: its text
// byte for byte, and its JSON document.
function explainMismatch(input) {
  const text = spawnSync(process.env.CIRCLES_EXPLAIN, [], { input });
  const json = spawnSync(process.env.CIRCLES_EXPLAIN, ["--json"], { input });
  if (text.status !== 0 || json.status !== 0) return `circles-explain failed: ${text.stderr}${json.stderr}`;
  const got = explain(input);
  if (got.text !== text.stdout.toString("utf8")) return "the text differs";
  try {
    assert.deepEqual(got.document, JSON.parse(json.stdout.toString("utf8")));
  } catch {
    return "the JSON differs";
  }
  return null;
}

test("explain table and generated inputs against circles-explain", (t) => {
  const inputs = [
    ...rows("explain.txt").map((row) => ({ where: row.where, input: unescape(row.input) })),
    ...generatedLines(120, 29).map((line, i) => ({ where: `generated ${i}`, input: encoder.encode(line) })),
  ];
  checkRows(t, inputs, (row) => explainMismatch(row.input));
});

// classify on arrays of every kind: each answer the one that six numbers
// give for the values the array holds (read back from it, so a kind that
// rounds or wraps is compared on what it really holds). The pairs include
// ones whose answer turns on the last bit (0.4 and 0.6, as binary64 and as
// binary32).
test("classify takes Arrays and typed arrays of every kind, exactly", (t) => {
  const pairs = [
    [0, 0, 0.4, 0.6, 0, 1], [0, 0, 2, 0, 0, 1], [0, 0, 1, 5, 0, 1], [0, 0, 2, 2, 0, 1],
    [0, 0, 1, 0, 0, 2], [-3, 4, 5, 3, -4, 5], [100, -100, 50, 90, -90, 40], [0.5, 0.25, 0.375, 0.5, 0.25, 0.375],
  ];
  const kinds = [
    "Array", "Int8Array", "Uint8Array", "Uint8ClampedArray", "Int16Array", "Uint16Array", "Int32Array", "Uint32Array",
    "Float16Array", "Float32Array", "Float64Array", "BigInt64Array", "BigUint64Array",
  ];
  const columnOf = (kind, k) => {
    const values = pairs.map((pair) => pair[k]);
    if (kind === "Array") return values;
    // (Wrapped, a negative value would be 2^64 less a little: no binary64 equals it.)
    if (kind.startsWith("Big")) return globalThis[kind].from(values, (v) => BigInt(Math.trunc(kind === "BigUint64Array" ? Math.abs(v) : v)));
    return globalThis[kind].from(values);
  };
  const mismatches = [];
  let skipped = 0;
  for (const kind of kinds) {
    if (kind !== "Array" && typeof globalThis[kind] !== "function") {
      skipped++;  // Float16Array is newer than some engines
      continue;
    }
    const columns = [0, 1, 2, 3, 4, 5].map((k) => columnOf(kind, k));
    const got = classify(...columns);
    const want = pairs.map((_, i) => classify(...columns.map((column) => Number(column[i]))));
    if (!(got instanceof Int8Array) || got.join() !== want.join()) mismatches.push(`${kind}: ${got.join()}, want ${want.join()}`);
  }
  t.diagnostic(`checked ${kinds.length - skipped} kinds, skipped ${skipped} this engine lacks, ${mismatches.length} failed`);
  assert.deepEqual(mismatches, []);
  // Kinds mixed, and binary32's 0.4 and 0.6: exactly what binary32 holds.
  const mixed = [[0], Int8Array.of(0), Float32Array.of(0.4), Float32Array.of(0.6), Uint8Array.of(0), Float64Array.of(1)];
  assert.deepEqual([...classify(...mixed)], [classify(0, 0, Math.fround(0.4), Math.fround(0.6), 0, 1)]);
});

// Each refusal: its class, and the argument its message names.
test("wrong arguments: a TypeError or a RangeError naming the argument", () => {
  // Six times `value`, with `other` in place k.
  const six = (value, k = -1, other = undefined) => [0, 1, 2, 3, 4, 5].map((i) => (i === k ? other : value));
  const cases = [
    [() => classify("0", 0, 1, 0, 0, 1), TypeError, /classify's x1 is a string/],
    [() => classify(0, 0, 1, 0, 0, "1"), TypeError, /classify's r2 is a string, but x1 is a number/],
    [() => classify(0, 0, 1, 0, 0), TypeError, /six arguments/],
    [() => classify(0, 0, 1, 0, 0, 1, 7), TypeError, /six arguments/],
    [() => classify(0n, 0, 1, 0, 0, 1), TypeError, /classify's x1 is a bigint/],
    [() => classify(...six(new Float64Array(2), 4, 0)), TypeError, /classify's y2 is a number, but x1 is a Float64Array/],
    [() => classify(...six([0, 0], 5, [1, 2, 3])), RangeError, /classify's r2 holds 3 values, but x1 holds 2/],
    [() => classify(...six([0], 2, ["1"])), TypeError, /classify's r1\[0\] is a string, not a number/],
    [() => classify(...six([0, 0], 3, [0, ,])), TypeError, /classify's x2\[1\] is undefined/],
    [() => classify(...six(new DataView(new ArrayBuffer(8)))), TypeError, /classify's x1 is a DataView/],
    [() => classify(...six(BigInt64Array.of(0n), 3, BigInt64Array.of(2n ** 53n + 1n))), RangeError, /classify's x2\[0\] is 9007199254740993/],
    [() => run(42), TypeError, /run's input is a number/],
    [() => readNumber(null), TypeError, /readNumber's input is null/],
    [() => runLines({}), TypeError, /runLines's input is an Object/],
    [() => explain(undefined), TypeError, /explain's input is undefined/],
  ];
  cases.forEach(([call, kind, message], i) => {
    assert.throws(call, (error) => error instanceof kind && message.test(error.message), `case ${i}: want ${kind.name} matching ${message}`);
  });
});

// An input's bytes however they are held: the same run as the string's.
test("inputs as a string, a Buffer, an ArrayBuffer, a DataView or a view into a larger buffer", () => {
  const text = "0 0 0.4 0.6 0 1";
  const inner = encoder.encode(`##${text}##`).subarray(2, 2 + text.length);
  const inputs = [
    ["string", text],
    ["Uint8Array", encoder.encode(text)],
    ["Buffer", Buffer.from(text)],
    ["ArrayBuffer", encoder.encode(text).buffer],
    ["view into a larger buffer", inner],
    ["DataView", new DataView(inner.buffer, inner.byteOffset, inner.byteLength)],
  ];
  for (const [what, input] of inputs) {
    assert.deepEqual(run(input).outcome, { end: "answer", relation: 1 }, what);
    assert.deepEqual(runLines(input), ["1"], what);
  }
});

// Arrays whose `length` says other than their data: the package goes by the
// data, so no call reads values that a previous call left in the module's
// memory, and six arrays of different lengths are a RangeError.
test("lengths come from the data, not from a length that lies", () => {
  const lyingAbout = (Base, claimed) =>
    class extends Base {
      get length() {
        return claimed;
      }
    };
  const Overstated = lyingAbout(Float64Array, 4);
  const Understated = lyingAbout(Float64Array, 0);
  const four = (value) => new Float64Array(4).fill(value);
  const encloses = [0, 0, 2, 0, 0, 1];  // 2 for every pair: what a stale read would give
  const apart = [0, 0, 1, 5, 0, 1];
  const cases = [
    ["overstated", () => classify(...apart.map((v) => Overstated.of(v, v))), [0, 0]],
    ["understated", () => classify(...apart.map((v) => Understated.of(v, v, v))), [0, 0, 0]],
  ];
  for (const [what, call, want] of cases) {
    classify(...encloses.map(four));
    assert.deepEqual([...call()], want, what);
  }
  const mixed = [...encloses.slice(0, 5).map(four), Overstated.of(1, 1)];
  assert.throws(() => classify(...mixed), (error) => error instanceof RangeError && /\br2\b/.test(error.message));
  const plain = [0, 0, 1, 0, 0, 1].map(four);
  plain[1] = new Float64Array(3);
  assert.throws(() => classify(...plain), (error) => error instanceof RangeError && /\by1\b/.test(error.message));

  // The same for bytes: a Uint8Array that claims more than it holds.
  run("0 0 2 0 0 1");
  const bytes = lyingAbout(Uint8Array, 11).from(encoder.encode("1 2"));
  assert.deepEqual(run(bytes).outcome, { end: "short", numbersRead: 2 });
});

test("a large input and an empty one", () => {
  const many = Array.from({ length: 100000 }, (_, i) => `0 0 ${i % 3} 2 0 1`).join("\n");
  const words = runLines(many);
  assert.equal(words.length, 100000);
  assert.deepEqual(words.slice(0, 3), ["0", "0", "1"]);  // apart, touching from outside, crossing
  assert.deepEqual(runLines(""), []);
  assert.equal(classify(...Array.from({ length: 6 }, () => new Float64Array(0))).length, 0);
});
