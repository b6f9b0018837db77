// The declarations of circles-wasm, one text for both module systems
// (index.d.ts for import, index.d.cts for require). They name no type of
// the DOM's or of Node's, so that they type-check in any project; where
// the package takes such a value, a shape stands for it.

/** 2: the first encloses the second; -2: the second encloses the first, or they are equal; 1: they cross; 0: apart. */
export type Relation = 2 | -2 | 1 | 0;

/** The fault words, as circles-batch writes them. */
export type Fault = "invalid" | "overflow";

/**
 * The operation that raised a fault: x1 - x2 or y1 - y2; the squared
 * distance rounded to binary64; r1 - r2 and its rounding; the comparison of
 * the squared radius difference with the distance; r1 + r2 and its
 * rounding; or the reading of a number beyond the extended range.
 */
export type FaultStep = "centre" | "distance" | "radius-difference" | "containment" | "radius-sum" | "reading";

/** How a run ended: an answer, a short input, or a fault. */
export type RunEnd = "answer" | "short" | "fault";

/** What reading one number found (an overflow throws FaultError instead). */
export type NumberStatus = "number" | "no-number" | "end-of-input";

/** An arithmetic fault: the evaluation stopped without an answer. */
export class FaultError extends Error {
  readonly fault: Fault;
  readonly step: FaultStep;
  /** The pair that faulted, when classify was given arrays. */
  readonly index?: number;
}

/** Where init finds circles.wasm (see init). */
export type WasmSource =
  | string
  | { readonly href: string }
  | ResponseLike
  | PromiseLike<ResponseLike>
  | ArrayBufferView
  | ArrayBufferLike
  /** A compiled WebAssembly.Module. */
  | object;

/** The part of a fetch Response that init reads. */
export interface ResponseLike {
  readonly ok: boolean;
  readonly status: number;
  readonly url: string;
  readonly headers: { get(name: string): string | null };
  arrayBuffer(): Promise<ArrayBuffer>;
}

export interface InitOptions {
  /**
   * circles.wasm: a URL or its string, a Response or a promise of one, its
   * bytes, or a compiled WebAssembly.Module. By default, circles.wasm beside
   * the package's index.js (new URL("./circles.wasm", import.meta.url)).
   */
  wasm?: WasmSource;
}

/**
 * Loads the module; in a browser or a bundle, await it before any other
 * call (which throws until then). Later calls return the first call's
 * promise. In Node the module is loaded with the package, and init resolves
 * at once.
 */
export function init(options?: InitOptions): Promise<void>;

/** One enumerator of the library: its code, its C++ name, its word and its prose. */
export interface Term {
  readonly code: number;
  readonly name: string;
  readonly word: string;
  readonly prose: string;
}

/**
 * The library's enumerations, each with its terms in order. In a browser
 * or a bundle it is null until init resolves.
 */
export const vocabulary: {
  readonly CircleRelation: readonly Term[];
  readonly Fault: readonly Term[];
  readonly FaultStep: readonly Term[];
  readonly RunEnd: readonly Term[];
  readonly NumberStatus: readonly Term[];
};

/** One of classify's six arrays: numbers, or a typed array of any kind, each value taken exactly as binary64. */
export type Column =
  | readonly number[]
  | Int8Array
  | Uint8Array
  | Uint8ClampedArray
  | Int16Array
  | Uint16Array
  | Int32Array
  | Uint32Array
  | Float32Array
  | Float64Array
  | BigInt64Array
  | BigUint64Array;

/**
 * How two circles lie: six numbers give one Relation; six arrays of one
 * length give an Int8Array of them. A fault throws FaultError; arrays of
 * different lengths a RangeError; anything else a TypeError.
 */
export function classify(x1: number, y1: number, r1: number, x2: number, y2: number, r2: number): Relation;
export function classify(x1: Column, y1: Column, r1: Column, x2: Column, y2: Column, r2: Column): Int8Array;

/** An input: a string (taken as UTF-8), or bytes (a Uint8Array, an ArrayBuffer or another view of one). */
export type Input = string | ArrayBufferView | ArrayBufferLike;

export type RunOutcome =
  | { end: "answer"; relation: Relation }
  | { end: "short"; numbersRead: number }
  | { end: "fault"; fault: Fault; step: FaultStep };

export interface RunResult {
  /** The answer line, CR LF included; empty when the run wrote to standard error. */
  stdout: Uint8Array;
  /** The message line of a short input or a fault. */
  stderr: Uint8Array;
  /** 0 after an answer, 2 for a short input, 3 for an invalid operation, 4 for an overflow. */
  exitStatus: number;
  outcome: RunOutcome;
  /** The numbers the run read, x1 y1 r1 x2 y2 r2 in order, as many as it read. */
  numbers: Float64Array;
}

/** One whole run of the program; a string is taken as UTF-8. */
export function run(input: Input): RunResult;

export type NumberRead =
  | { status: "number"; value: number; consumed: number }
  | { status: Exclude<NumberStatus, "number">; consumed: number };

/** One number read as the program reads its input; an overflow throws FaultError. */
export function readNumber(text: Input): NumberRead;

/** circles-batch: one word per input line ("2", "-2", "1", "0", "invalid", "overflow", "short N"). */
export function runLines(input: Input): string[];

/** What exact arithmetic answers, or why it cannot. */
export interface ExactAnswer {
  answer: Relation | null;
  /** Why there is no answer, when there is none. */
  reason?: string;
}

/** The verdict of circles-explain --json; the fields a reader needs first are typed. */
export interface ShownVerdict {
  end: string;
  exit_status: number;
  /** The run's line, without its CR LF. */
  message: string;
  numbers_read: number;
  answer: Relation | null;
  exact_as_written: ExactAnswer;
  exact_as_read: ExactAnswer;
  inexact_readings: string[];
  reading_decided: boolean;
  evaluation_decided: boolean;
  /** The sentence circles-explain ends with. */
  summary: string;
  [field: string]: unknown;
}

/** The document circles-explain --json prints. */
export interface ExplanationDocument {
  /** Each number's reading, as circles-explain --json gives it. */
  reading: Array<Record<string, unknown>>;
  /** Each step of the evaluation; null when fewer than six numbers were read. */
  evaluation: Array<Record<string, unknown>> | null;
  verdict: ShownVerdict;
}

export interface Explanation {
  /** What circles-explain --json prints, parsed. */
  document: ExplanationDocument;
  /** What circles-explain prints. */
  text: string;
}

/** The explanation of a run on `input`: both renderings of circles-explain. */
export function explain(input: Input): Explanation;
