// How the package takes the values JavaScript callers pass: numbers,
// arrays of numbers and typed arrays for classify; a string or bytes for the
// calls that read an input. A refusal is a TypeError (a value of the wrong
// kind) or a RangeError (arrays of different lengths, a 64-bit integer that
// no binary64 number equals), and names the argument.
//
// Typed arrays are read through the accessors that every typed array
// shares, never through the argument's own properties: a subclass may
// override length, subarray or set, but not the data these read, so a
// length that lies cannot make a call read memory it was not given.

const typedArrayPrototype = Object.getPrototypeOf(Uint8Array.prototype);
const typedArrayGetter = (name) => Object.getOwnPropertyDescriptor(typedArrayPrototype, name).get;
// The kind's name ("Float64Array") for a typed array of any realm, else undefined.
const kindOf = typedArrayGetter(Symbol.toStringTag);
const bufferOf = typedArrayGetter("buffer");
const byteOffsetOf = typedArrayGetter("byteOffset");
const byteLengthOf = typedArrayGetter("byteLength");

const dataViewGetter = (name) => Object.getOwnPropertyDescriptor(DataView.prototype, name).get;
const dataViewBuffer = dataViewGetter("buffer");
const dataViewByteOffset = dataViewGetter("byteOffset");
const dataViewByteLength = dataViewGetter("byteLength");

// Whether a value is an ArrayBuffer or a SharedArrayBuffer, of any realm:
// their byteLength accessors accept nothing else.
const bufferByteLengths = [globalThis.ArrayBuffer, globalThis.SharedArrayBuffer]
  .filter(Boolean)
  .map((Kind) => Object.getOwnPropertyDescriptor(Kind.prototype, "byteLength").get);
function isBuffer(value) {
  return bufferByteLengths.some((byteLength) => {
    try {
      byteLength.call(value);
      return true;
    } catch {
      return false;
    }
  });
}

// Every typed array kind this engine has, by name.
const typedArrayKinds = new Map(
  [
    "Int8Array", "Uint8Array", "Uint8ClampedArray", "Int16Array", "Uint16Array", "Int32Array", "Uint32Array",
    "Float16Array", "Float32Array", "Float64Array", "BigInt64Array", "BigUint64Array",
  ]
    .filter((name) => typeof globalThis[name] === "function")
    .map((name) => [name, globalThis[name]]),
);

// A typed array's data as a view of its own kind, its length from its bytes.
function ownView(array, kind) {
  const Kind = typedArrayKinds.get(kind);
  return new Kind(bufferOf.call(array), byteOffsetOf.call(array), byteLengthOf.call(array) / Kind.BYTES_PER_ELEMENT);
}

// A value as a message names it: "a string", "an Array", "a Float32Array",
// "a DataView", "null".
function describe(value) {
  if (value === null || value === undefined) return String(value);
  const objectKind = () => Object.prototype.toString.call(value).slice(8, -1);
  const kind = typeof value === "object" || typeof value === "function" ? objectKind() : typeof value;
  return `${/^[aeiouAEIOU]/.test(kind) ? "an" : "a"} ${kind}`;
}

const argumentNames = ["x1", "y1", "r1", "x2", "y2", "r2"];

// classify's arguments as six numbers ({ numbers }), or as six
// Float64Arrays of one length ({ columns }). Every value a typed array or an
// array of numbers holds is a binary64 value, so the conversion is exact,
// but for a 64-bit integer beyond 2^53 that no binary64 number equals (a
// RangeError).
function classifyArguments(values) {
  if (values.length !== 6) {
    throw new TypeError(`circles: classify takes six arguments (${argumentNames.join(", ")}), not ${values.length}`);
  }
  if (typeof values[0] === "number") {
    values.forEach((value, k) => {
      if (typeof value !== "number") refuse(values, k);
    });
    return { numbers: values };
  }
  const columns = values.map((value, k) => columnOf(value, argumentNames[k]) ?? refuse(values, k));
  columns.forEach((column, k) => {
    if (column.length !== columns[0].length) {
      throw new RangeError(
        `circles: classify's ${argumentNames[k]} holds ${valueCount(column.length)}, but x1 holds ${valueCount(columns[0].length)}: the six arrays must be of one length`,
      );
    }
  });
  return { columns };
}

const valueCount = (count) => `${count} value${count === 1 ? "" : "s"}`;

function refuse(values, k) {
  const why = k === 0 ? "not a number or an array of numbers" : `but x1 is ${describe(values[0])}`;
  throw new TypeError(
    `circles: classify's ${argumentNames[k]} is ${describe(values[k])}, ${why}: give six numbers, or six arrays of numbers (Arrays or typed arrays) of one length`,
  );
}

// One of classify's arrays as a Float64Array, or null when it is no array.
function columnOf(value, name) {
  const kind = kindOf.call(value);
  if (kind === "Float64Array") return ownView(value, kind);
  if (kind === "BigInt64Array" || kind === "BigUint64Array") return bigIntColumn(ownView(value, kind), name);
  if (kind !== undefined) {
    const view = ownView(value, kind);
    const column = new Float64Array(view.length);
    column.set(view);
    return column;
  }
  if (!Array.isArray(value)) return null;
  const column = new Float64Array(value.length);
  for (let i = 0; i < column.length; ++i) {
    const element = value[i];
    if (typeof element !== "number") throw new TypeError(`circles: classify's ${name}[${i}] is ${describe(element)}, not a number`);
    column[i] = element;
  }
  return column;
}

function bigIntColumn(view, name) {
  const column = new Float64Array(view.length);
  for (let i = 0; i < column.length; ++i) {
    column[i] = Number(view[i]);
    if (BigInt(column[i]) !== view[i]) {
      throw new RangeError(`circles: classify's ${name}[${i}] is ${view[i]}, which no binary64 number equals`);
    }
  }
  return column;
}

const encoder = new TextEncoder();

// An input as bytes: a string as UTF-8; bytes as a Uint8Array (a Node
// Buffer is one), an ArrayBuffer, or any other view of one (its bytes as
// they lie in memory).
function inputBytes(input, caller) {
  if (typeof input === "string") return encoder.encode(input);
  if (kindOf.call(input) !== undefined) return new Uint8Array(bufferOf.call(input), byteOffsetOf.call(input), byteLengthOf.call(input));
  if (ArrayBuffer.isView(input)) return new Uint8Array(dataViewBuffer.call(input), dataViewByteOffset.call(input), dataViewByteLength.call(input));
  if (isBuffer(input)) return new Uint8Array(input);
  throw new TypeError(`circles: ${caller}'s input is ${describe(input)}, not a string or bytes (a Uint8Array, an ArrayBuffer or another view of one)`);
}
