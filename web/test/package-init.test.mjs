// The package's entry for browsers and bundlers (index.js) in Node: nothing
// answers before init; init takes circles.wasm from every kind of source it
// names, is idempotent, and may be tried again after a failure. Each case
// imports a fresh copy of the entry (a query makes a new module).
// Environment: CIRCLES_PACKAGE (the staged package).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import { serve } from "./static-server.mjs";

const entry = pathToFileURL(join(process.env.CIRCLES_PACKAGE, "index.js"));
const wasmBytes = readFileSync(join(process.env.CIRCLES_PACKAGE, "circles.wasm"));
let copies = 0;
const freshEntry = () => import(`${entry}?copy=${++copies}`);

// The package folder over http, as a static host serves it.
let server;
before(async () => {
  server = await serve(process.env.CIRCLES_PACKAGE);
});
after(() => server.close());

const answers = (circles) => circles.classify(0, 0, 0.4, 0.6, 0, 1) === 1 && circles.vocabulary.Fault.length > 0;

test("before init, every call throws an Error that says to await init()", async () => {
  const circles = await freshEntry();
  const calls = [
    () => circles.classify(0, 0, 1, 0, 0, 1),
    () => circles.classify([0], [0], [1], [0], [0], [1]),
    () => circles.run("0 0 1 0 0 1"),
    () => circles.readNumber("1"),
    () => circles.runLines("0 0 1 0 0 1"),
    () => circles.explain("0 0 1 0 0 1"),
  ];
  for (const call of calls) assert.throws(call, /await init\(\)/);
  assert.equal(circles.vocabulary, null);
});

test("init takes circles.wasm from each kind of source", async (t) => {
  const arrayBuffer = wasmBytes.buffer.slice(wasmBytes.byteOffset, wasmBytes.byteOffset + wasmBytes.length);
  const response = (type) => new Response(wasmBytes, { headers: { "Content-Type": type } });
  const sources = [
    ["bytes (a Buffer)", () => wasmBytes],
    ["an ArrayBuffer", () => arrayBuffer],
    ["a DataView", () => new DataView(arrayBuffer)],
    ["a WebAssembly.Module", () => new WebAssembly.Module(wasmBytes)],
    ["a Response served as application/wasm", () => response("application/wasm")],
    ["a Response served as something else", () => response("application/octet-stream")],
    ["a promise of a Response", () => Promise.resolve(response("application/wasm"))],
    ["a URL's string", () => `${server.url}circles.wasm`],
    ["a URL", () => new URL("circles.wasm", server.url)],
    ["fetch's promise", () => fetch(`${server.url}circles.wasm`)],
    ["a URL of another realm", () => ({ href: `${server.url}circles.wasm` })],
    ["a response of a fetch polyfill", () => ({ ok: true, status: 200, url: "", arrayBuffer: async () => arrayBuffer })],
  ];
  for (const [what, source] of sources) {
    const circles = await freshEntry();
    assert.equal(await circles.init({ wasm: source() }), undefined, what);
    assert.ok(answers(circles), what);
  }
  t.diagnostic(`checked ${sources.length} sources`);
});

test("init is idempotent: later calls return the first call's promise", async () => {
  const circles = await freshEntry();
  const first = circles.init({ wasm: wasmBytes });
  assert.equal(circles.init(), first);
  assert.equal(circles.init({ wasm: "not even a URL" }), first);
  await first;
  assert.ok(answers(circles));
  assert.equal(circles.init({ wasm: 42 }), first);
});

// A module that exports circles_classify (doing nothing) and nothing else.
const impostor = Uint8Array.from([
  ...[0x00, 0x61, 0x73, 0x6d, 1, 0, 0, 0],
  ...[1, 4, 1, 0x60, 0, 0],  // a type: () -> ()
  ...[3, 2, 1, 0],  // one function of it
  ...[7, 20, 1, 16, ...new TextEncoder().encode("circles_classify"), 0, 0],  // exported
  ...[10, 4, 1, 2, 0, 0x0b],  // its body: nothing
]);

test("a failed init rejects, naming why, and may be tried again", async () => {
  const circles = await freshEntry();
  const failures = [
    [{ wasm: `${server.url}missing.wasm` }, Error, /HTTP 404/],
    [{ wasm: 42 }, TypeError, /init's wasm is a URL/],
    [{ wasm: new Uint8Array([0, 1, 2, 3]) }, WebAssembly.CompileError, /./],
    [{ wasm: new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]) }, TypeError, /is not circles\.wasm/],
    [{ wasm: impostor }, TypeError, /_initialize/],
    [{ wasm: new Response("<!doctype html>", { headers: { "Content-Type": "text/html" } }) }, Error, /not a WebAssembly module \(served as text\/html\)/],
  ];
  for (const [options, kind, message] of failures) {
    await assert.rejects(circles.init(options), (error) => error instanceof kind && message.test(error.message));
    assert.throws(() => circles.classify(0, 0, 1, 0, 0, 1), /await init\(\)/);
  }
  await circles.init({ wasm: wasmBytes });
  assert.ok(answers(circles));
});
