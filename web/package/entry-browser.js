
// ---- the entry for browsers and bundlers: init() loads the module -------------

// The first init's loading, kept so that every later call returns it; a
// failed one is forgotten, so that init may be tried again.
let loading = null;

/**
 * Loads circles.wasm; the package's functions may be called once the
 * promise resolves. `wasm` is where the module comes from: a URL (or its
 * string), a Response or a promise of one, its bytes, or a compiled
 * WebAssembly.Module; by default circles.wasm beside this file. Later calls
 * return the first call's promise.
 */
function init(options = {}) {
  if (loading === null) {
    loading = load(options.wasm ?? new URL("./circles.wasm", import.meta.url));
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}

async function load(source) {
  const module = await compile(await source);
  attach(await WebAssembly.instantiate(module, importsFor(module)));
}

const wasmSourceKinds =
  "a URL or its string, a Response or a promise of one, bytes (an ArrayBuffer or a view of one) or a WebAssembly.Module";

// Instances of another realm (a frame, a worker's copy) or a fetch
// polyfill's fail instanceof, so URLs and responses are known by shape.
async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (typeof source === "string") return compile(await fetch(source));
  if (typeof source?.href === "string") return compile(await fetch(source.href));
  if (typeof source?.arrayBuffer === "function") {
    if (!source.ok) throw new Error(`circles: cannot load circles.wasm from ${source.url}: HTTP ${source.status}`);
    // Streaming compiles while the bytes arrive, but only a Response
    // served as application/wasm may be streamed.
    const type = source.headers?.get("Content-Type") ?? "";
    const streams = typeof Response === "function" && source instanceof Response && WebAssembly.compileStreaming;
    if (streams && type.split(";")[0].trim() === "application/wasm") return WebAssembly.compileStreaming(source);
    return WebAssembly.compile(wasmBytesOf(source, new Uint8Array(await source.arrayBuffer()), type));
  }
  if (ArrayBuffer.isView(source) || isBuffer(source)) return WebAssembly.compile(inputBytes(source, "init"));
  throw new TypeError(`circles: init's wasm is ${wasmSourceKinds}`);
}

// A response's bytes, when they are a WebAssembly module. A server that
// answers a missing file with a page (a development server's fallback)
// gets a message that says so, not a compiler's complaint about a magic word.
function wasmBytesOf(response, bytes, type) {
  const magic = [0x00, 0x61, 0x73, 0x6d];
  if (magic.every((byte, i) => bytes[i] === byte)) return bytes;
  throw new Error(
    `circles: ${response.url || "the response"} is not a WebAssembly module (served as ${type || "no type"}): is circles.wasm where init looks? (See the bundler notes in the package's README.)`,
  );
}

export { init, classify, run, readNumber, runLines, explain, vocabulary, FaultError };
