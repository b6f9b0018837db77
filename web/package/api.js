// circles in JavaScript: the library compiled to WebAssembly (circles.wasm),
// with the conventions of JavaScript around it: numbers and arrays in,
// strings and records out, and an exception for a fault. Every answer is the
// library's own.
//
// This file, after arguments.js, is the body the package's entries share:
// the build puts both at the head of index.js (browsers and bundlers:
// entry-browser.js, where init() loads the module) and of node.cjs (Node:
// entry-node.cjs, which loads it at once). So they have no import, no
// export and no import.meta: they declare, and each entry loads the module
// and exports.

// The module's exports once loaded (attach), and what is read from it then.
let wasm = null;
let vocabulary = null;
let words = null;
let field = null;
let noRelation = 0;

// What a call made before the module is loaded throws.
function needsModule() {
  throw new Error("circles: the WebAssembly module is not loaded yet: await init() before calling the package");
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

const cString = (pointer) => {
  const bytes = new Uint8Array(wasm.memory.buffer, pointer);
  return asciiDecoder.decode(bytes.subarray(0, bytes.indexOf(0)));
};
const asciiDecoder = new TextDecoder("latin1");

// Takes the instantiated module as the package's (once: later calls keep
// the first), and reads its vocabulary and its result fields. A module that
// fails here is not kept, so every call still says to await init().
function attach(instance) {
  if (wasm !== null) return;
  if (typeof instance.exports.circles_classify !== "function") {
    throw new TypeError("circles: the WebAssembly module given to init is not circles.wasm (it has no circles_classify)");
  }
  // Set first: the host functions reach the memory through it, in
  // _initialize too.
  wasm = instance.exports;
  try {
    wasm._initialize();
    vocabulary = readVocabulary();
    // Each enumeration's words by code.
    words = Object.fromEntries(
      Object.entries(vocabulary).map(([name, terms]) => [name, new Map(terms.map((t) => [t.code, t.word]))]),
    );
    // The fields of the module's result record, by name.
    field = {};
    for (let f = 0; f < wasm.circles_result_field_count(); ++f) field[cString(wasm.circles_result_field_name(f))] = f;
    noRelation = wasm.circles_no_relation();
  } catch (error) {
    wasm = null;
    vocabulary = null;
    throw error;
  }
}

/**
 * The library's enumerations (circles/words.h), read from the module: for
 * each (CircleRelation, Fault, FaultStep, RunEnd, NumberStatus), its terms
 * in order, each { code, name, word, prose }. The words are what this
 * package returns (and circles-batch writes); the prose is for sentences.
 */
function readVocabulary() {
  const all = {};
  for (let v = 0; v < wasm.circles_vocabulary_count(); ++v) {
    const terms = [];
    for (let i = 0; i < wasm.circles_term_count(v); ++i) {
      terms.push(
        Object.freeze({
          code: wasm.circles_term_code(v, i),
          name: cString(wasm.circles_term_name(v, i)),
          word: cString(wasm.circles_term_word(v, i)),
          prose: cString(wasm.circles_term_prose(v, i)),
        }),
      );
    }
    all[cString(wasm.circles_vocabulary_name(v))] = Object.freeze(terms);
  }
  return Object.freeze(all);
}

const result = (name) => wasm.circles_result(field[name]);

/** An arithmetic fault: the evaluation stopped without an answer. */
class FaultError extends Error {
  constructor(fault, step, index) {
    const which = index === undefined ? "" : ` (pair ${index})`;
    super(`circles: ${fault} fault at ${step}${which}`);
    this.name = "FaultError";
    this.fault = fault;
    this.step = step;
    if (index !== undefined) this.index = index;
  }
}

// The fault of the last call, from the result record.
function lastFault(index) {
  return new FaultError(words.Fault.get(result("fault")), words.FaultStep.get(result("step")), index);
}

function classifyOne(values) {
  const code = wasm.circles_classify(...values);
  if (code === noRelation) throw lastFault();
  return code;
}

// Pairs go through the module's memory a block at a time, so that memory
// stays small for any count; a block small enough (400 KB) that what is
// copied in can still be in the processor's cache when the module reads it.
const kBlockPairs = 8192;

function classifyColumns(columns) {
  const count = columns[0].length;
  const relations = new Int8Array(count);
  const block = Math.min(count, kBlockPairs);
  const base = wasm.circles_input(block * (6 * 8 + 1));
  for (let start = 0; start < count; start += block) {
    const size = Math.min(block, count - start);
    const memory = wasm.memory.buffer;
    const pointers = columns.map((column, k) => {
      const pointer = base + k * block * 8;
      new Float64Array(memory, pointer, size).set(column.subarray(start, start + size));
      return pointer;
    });
    const into = base + 6 * block * 8;
    const done = wasm.circles_classify_many(...pointers, into, size);
    relations.set(new Int8Array(memory, into, done), start);
    if (done < size) throw lastFault(start + done);
  }
  return relations;
}

/**
 * How two circles lie: 2 (the first encloses the second), -2 (the second
 * encloses the first, or they are equal), 1 (they cross) or 0 (apart).
 * Six numbers give one code; six arrays of one length (Arrays of numbers or
 * typed arrays of any kind, each value taken exactly as binary64) give an
 * Int8Array of codes. A fault throws FaultError (with `index`, the pair,
 * for arrays).
 */
function classify(...values) {
  if (wasm === null) needsModule();
  const { numbers, columns } = classifyArguments(values);
  return numbers ? classifyOne(numbers) : classifyColumns(columns);
}

// Places the input's bytes in the module; returns their count.
function putInput(input, caller) {
  const bytes = inputBytes(input, caller);
  const pointer = wasm.circles_input(bytes.length);
  new Uint8Array(wasm.memory.buffer, pointer, bytes.length).set(bytes);
  return bytes.length;
}

function runOutcome() {
  const end = words.RunEnd.get(result("end"));
  if (end === "answer") return { end, relation: result("relation") };
  if (end === "short") return { end, numbersRead: result("numbersRead") };
  return { end, fault: words.Fault.get(result("fault")), step: words.FaultStep.get(result("step")) };
}

/**
 * One whole run of the program on `input` (its standard input): the bytes
 * it writes to standard output and to standard error, its exit status, how
 * it ended and the numbers it read (x1 y1 r1 x2 y2 r2, as many as it read).
 */
function run(input) {
  if (wasm === null) needsModule();
  const exitStatus = wasm.circles_run(putInput(input, "run"));
  const text = new Uint8Array(wasm.memory.buffer, result("text"), result("textSize")).slice();
  const empty = new Uint8Array(0);
  const toError = result("toError") !== 0;
  const numbers = new Float64Array(wasm.memory.buffer, result("numbers"), result("numbersRead")).slice();
  return {
    stdout: toError ? empty : text,
    stderr: toError ? text : empty,
    exitStatus,
    outcome: runOutcome(),
    numbers,
  };
}

/**
 * One number read as the program reads its input (white space skipped, CRs
 * dropped, 0x1A ends the text). `consumed` counts bytes (UTF-8 for a string).
 * A number beyond the extended range throws FaultError (overflow, at
 * "reading").
 */
function readNumber(text) {
  if (wasm === null) needsModule();
  const status = words.NumberStatus.get(wasm.circles_read_number(putInput(text, "readNumber")));
  if (status === "overflow") throw lastFault();
  const consumed = result("consumed");
  return status === "number" ? { status, value: result("value"), consumed } : { status, consumed };
}

/**
 * circles-batch on `input`: each line (the bytes before an LF) is the whole
 * input of one run. One word per line: "2", "-2", "1", "0", "invalid",
 * "overflow" or "short N".
 */
function runLines(input) {
  if (wasm === null) needsModule();
  const size = wasm.circles_run_lines(putInput(input, "runLines"), 0);
  if (size === 0) return [];
  const answers = asciiDecoder.decode(new Uint8Array(wasm.memory.buffer, result("text"), size));
  return answers.slice(0, -1).split("\n");
}

const utf8Decoder = new TextDecoder();

function wasmText(pointer, size) {
  return utf8Decoder.decode(new Uint8Array(wasm.memory.buffer, pointer, size));
}

/**
 * Why the program answers what it does: `document` is what
 * circles-explain --json prints, parsed; `text` is what circles-explain
 * prints. Both come from the explanation library, byte for byte.
 */
function explain(input) {
  if (wasm === null) needsModule();
  wasm.circles_explain(putInput(input, "explain"));
  return {
    document: JSON.parse(wasmText(result("document"), result("documentSize"))),
    text: wasmText(result("text"), result("textSize")),
  };
}
