// An app bundled by esbuild for the browser: init() with no options finds
// circles.wasm beside the bundle (the app copies it there, as the package's
// README says for esbuild).
import { init } from "circles-wasm";

import { callBeforeInit, showAnswers, showError } from "../app-checks.js";

const beforeInit = callBeforeInit();
init()
  .then(() => showAnswers(beforeInit))
  .catch(showError);
