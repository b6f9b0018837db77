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

/** An arithmetic fault: the evaluation stopped without an answer. */
export class FaultError extends Error {
  readonly fault: Fault;
  readonly step: FaultStep;
  /** The pair that faulted, when classify was given arrays. */
  readonly index?: number;
}

/** One enumerator of the library: its code, its C++ name, its word and its prose. */
export interface Term {
  readonly code: number;
  readonly name: string;
  readonly word: string;
  readonly prose: string;
}

/** The library's enumerations, each with its terms in order. */
export const vocabulary: {
  readonly CircleRelation: readonly Term[];
  readonly Fault: readonly Term[];
  readonly FaultStep: readonly Term[];
  readonly RunEnd: readonly Term[];
  readonly NumberStatus: readonly Term[];
};

export function classify(x1: number, y1: number, r1: number, x2: number, y2: number, r2: number): Relation;
export function classify(
  x1: Float64Array,
  y1: Float64Array,
  r1: Float64Array,
  x2: Float64Array,
  y2: Float64Array,
  r2: Float64Array,
): Int8Array;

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
export function run(input: string | Uint8Array): RunResult;

export type NumberRead =
  | { status: "number"; value: number; consumed: number }
  | { status: "no-number" | "end-of-input"; consumed: number };

/** One number read as the program reads its input; an overflow throws FaultError. */
export function readNumber(text: string | Uint8Array): NumberRead;

/** circles-batch: one word per input line ("2", "-2", "1", "0", "invalid", "overflow", "short N"). */
export function runLines(input: string | Uint8Array): string[];

/** What exact arithmetic answers, or why it cannot. */
export interface ExactAnswer {
  answer: Relation | null;
  /** Why there is no answer, when there is none. */
  reason?: string;
}

/** The verdict of circles-explain --json; the fields a reader needs first are typed. */
export interface ExplanationVerdict {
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
  verdict: ExplanationVerdict;
}

export interface Explanation {
  json: ExplanationDocument;
  /** What circles-explain prints. */
  text: string;
}

/** The explanation of a run on `input`: both renderings of circles-explain. */
export function explain(input: string | Uint8Array): Explanation;
