// circles in JavaScript: the library compiled to WebAssembly (circles.wasm,
// beside this file), with the conventions of JavaScript around it: numbers
// and typed arrays in, strings and records out, and an exception for a
// fault. Every answer is the library's own.

const wasmUrl = new URL("./circles.wasm", import.meta.url);

async function wasmBytes() {
  if (typeof process === "object" && process.versions?.node) {
    const { readFile } = await import("node:fs/promises");
    return readFile(wasmUrl);
  }
  const response = await fetch(wasmUrl);
  if (!response.ok) throw new Error(`circles: cannot load ${wasmUrl}: HTTP ${response.status}`);
  return response.arrayBuffer();
}

// What the module may ask of its host: that its memory grew (views of the
// memory are made afresh after every call, so that needs no answer), the
// environment (there is none), and an exit, which only an abort asks for.
const hostFunctions = {
  emscripten_notify_memory_growth: () => {},
  environ_sizes_get: (countAt, sizeAt) => {
    new Uint32Array(wasm.memory.buffer, countAt, 1)[0] = 0;
    new Uint32Array(wasm.memory.buffer, sizeAt, 1)[0] = 0;
    return 0;
  },
  environ_get: () => 0,
  proc_exit: (code) => {
    throw new Error(`circles: circles.wasm aborted (exit status ${code})`);
  },
};

function importsFor(module) {
  const imports = {};
  for (const { module: from, name } of WebAssembly.Module.imports(module)) {
    imports[from] ??= {};
    imports[from][name] =
      hostFunctions[name] ??
      (() => {
        throw new Error(`circles: circles.wasm called ${from}.${name}, which the package does not provide`);
      });
  }
  return imports;
}

const wasmModule = await WebAssembly.compile(await wasmBytes());
const wasm = (await WebAssembly.instantiate(wasmModule, importsFor(wasmModule))).exports;
wasm._initialize();

// The library's enumerations, in their order there, by the names JavaScript
// sees. The fault words are circles-batch's.
const faultNames = ["none", "invalid", "overflow"];
// The step words are the case tables' (tests/cases/circles.txt).
const stepNames = ["none", "centre", "distance", "radius-difference", "containment", "radius-sum"];
const runEnds = ["answer", "short", "fault"];
const numberStatuses = ["number", "no-number", "end-of-input", "overflow"];
// exports.cpp's code for a faulted classification.
const kFaulted = 256;
const kStepCount = 16;

/** An arithmetic fault: the evaluation stopped without an answer. */
export class CirclesFault extends Error {
  constructor(fault, step, index) {
    const which = index === undefined ? "" : ` (pair ${index})`;
    super(`circles: ${fault} fault at ${step}${which}`);
    this.name = "CirclesFault";
    this.fault = fault;
    this.step = step;
    if (index !== undefined) this.index = index;
  }
}

function faultFromCode(code, index) {
  const fault = Math.floor((code - kFaulted) / kStepCount);
  return new CirclesFault(faultNames[fault], stepNames[(code - kFaulted) % kStepCount], index);
}

function classifyOne(values) {
  for (const value of values) {
    if (typeof value !== "number") throw new TypeError("circles: classify takes six numbers or six Float64Arrays");
  }
  const code = wasm.circles_classify(...values);
  if (code >= kFaulted) throw faultFromCode(code);
  return code;
}

// Pairs go through the module's memory a block at a time, so that memory
// stays small for any count.
const kBlockPairs = 1 << 16;

function classifyArrays(arrays) {
  const count = arrays[0].length;
  for (const array of arrays) {
    if (!(array instanceof Float64Array) || array.length !== count) {
      throw new TypeError("circles: classify takes six numbers or six Float64Arrays of one length");
    }
  }
  const relations = new Int8Array(count);
  const block = Math.min(count, kBlockPairs);
  const base = wasm.circles_input(block * (6 * 8 + 1));
  for (let start = 0; start < count; start += block) {
    const size = Math.min(block, count - start);
    const memory = wasm.memory.buffer;
    const pointers = arrays.map((array, k) => {
      const pointer = base + k * block * 8;
      new Float64Array(memory, pointer, size).set(array.subarray(start, start + size));
      return pointer;
    });
    const into = base + 6 * block * 8;
    const done = wasm.circles_classify_many(...pointers, into, size);
    relations.set(new Int8Array(memory, into, done), start);
    if (done < size) {
      const i = start + done;
      throw faultFromCode(wasm.circles_classify(...arrays.map((array) => array[i])), i);
    }
  }
  return relations;
}

/**
 * How two circles lie: 2 (the first encloses the second), -2 (the second
 * encloses the first, or they are equal), 1 (they cross) or 0 (apart).
 * Six numbers give one code; six Float64Arrays give an Int8Array of codes.
 * A fault throws CirclesFault (with `index`, the pair, for arrays).
 */
export function classify(x1, y1, r1, x2, y2, r2) {
  const values = [x1, y1, r1, x2, y2, r2];
  return values[0] instanceof Float64Array ? classifyArrays(values) : classifyOne(values);
}

const encoder = new TextEncoder();

// Places the input's bytes (a string as UTF-8) in the module; returns their count.
function putInput(input) {
  let bytes;
  if (typeof input === "string") bytes = encoder.encode(input);
  else if (input instanceof Uint8Array) bytes = input;
  else throw new TypeError("circles: the input is a string or a Uint8Array");
  const pointer = wasm.circles_input(bytes.length);
  new Uint8Array(wasm.memory.buffer, pointer, bytes.length).set(bytes);
  return bytes.length;
}

function runOutcome() {
  const end = runEnds[wasm.circles_run_end()];
  if (end === "answer") return { end, relation: wasm.circles_run_relation() };
  if (end === "short") return { end, numbersRead: wasm.circles_run_numbers_read() };
  return { end, fault: faultNames[wasm.circles_run_fault()] };
}

/**
 * One whole run of the program on `input` (its standard input): the bytes
 * it writes to standard output and to standard error, its exit status and
 * how it ended.
 */
export function run(input) {
  wasm.circles_run(putInput(input));
  const text = new Uint8Array(wasm.memory.buffer, wasm.circles_run_text(), wasm.circles_run_text_size()).slice();
  const empty = new Uint8Array(0);
  const toError = wasm.circles_run_to_error() !== 0;
  return {
    stdout: toError ? empty : text,
    stderr: toError ? text : empty,
    exitStatus: wasm.circles_run_exit_status(),
    outcome: runOutcome(),
  };
}

/**
 * One number read as the program reads its input (white space skipped, CRs
 * dropped, 0x1A ends the text). `consumed` counts bytes (UTF-8 for a string).
 * A number beyond the extended range throws CirclesFault (overflow, at
 * "reading").
 */
export function readNumber(text) {
  const status = numberStatuses[wasm.circles_read_number(putInput(text))];
  if (status === "overflow") throw new CirclesFault("overflow", "reading");
  const consumed = Number(wasm.circles_number_consumed());
  return status === "number" ? { status, value: wasm.circles_number_value(), consumed } : { status, consumed };
}

const asciiDecoder = new TextDecoder("latin1");

/**
 * circles-batch on `input`: each line (the bytes before an LF) is the whole
 * input of one run. One word per line: "2", "-2", "1", "0", "invalid",
 * "overflow" or "short N".
 */
export function runLines(input) {
  const size = wasm.circles_run_lines(putInput(input), 0);
  if (size === 0) return [];
  const answers = asciiDecoder.decode(new Uint8Array(wasm.memory.buffer, wasm.circles_lines_answers(), size));
  return answers.slice(0, -1).split("\n");
}

const utf8Decoder = new TextDecoder();

function wasmText(pointer, size) {
  return utf8Decoder.decode(new Uint8Array(wasm.memory.buffer, pointer, size));
}

/**
 * Why the program answers what it does: `json` is the document that
 * circles-explain --json prints, parsed; `text` is what circles-explain
 * prints. Both come from the explanation library, byte for byte.
 */
export function explain(input) {
  wasm.circles_explain(putInput(input));
  return {
    json: JSON.parse(wasmText(wasm.circles_explanation_json(), wasm.circles_explanation_json_size())),
    text: wasmText(wasm.circles_explanation_text(), wasm.circles_explanation_text_size()),
  };
}
