// An app built by Vite with its defaults: it imports circles.wasm's URL
// from the package, fetches the bytes itself and hands them to init.
import { init } from "circles-wasm";
import wasmUrl from "circles-wasm/circles.wasm?url";

import { callBeforeInit, showAnswers, showError } from "../app-checks.js";

const beforeInit = callBeforeInit();
fetch(wasmUrl)
  .then((response) => response.arrayBuffer())
  .then((bytes) => init({ wasm: new Uint8Array(bytes) }))
  .then(() => showAnswers(beforeInit))
  .catch(showError);
