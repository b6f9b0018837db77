
// ---- the entry for Node's require: the module loaded at once -------------------

{
  const { readFileSync } = require("node:fs");
  const { join } = require("node:path");
  const compiled = new WebAssembly.Module(readFileSync(join(__dirname, "circles.wasm")));
  attach(new WebAssembly.Instance(compiled, importsFor(compiled)));
}

/** In Node the module is loaded with the package: init resolves at once. */
function init() {
  return Promise.resolve();
}

module.exports = { init, classify, run, readNumber, runLines, explain, vocabulary, FaultError };
