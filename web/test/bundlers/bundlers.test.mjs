// The package bundled as browser apps are, from its packed tarball
// installed in a scratch project: an esbuild bundle for the browser (target
// es2020, which refuses top-level await) whose init() finds circles.wasm
// beside it, and a default Vite production build (its default targets
// refuse top-level await too) that hands init the bytes. Each is served
// over http and opened in Debian's Chromium (puppeteer-core), and must
// answer as the package does in Node, and throw before init.
// Environment: CIRCLES_PACKAGE (the staged package).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import puppeteer from "puppeteer-core";

import { serve } from "../static-server.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const bin = join(here, "../../node_modules/.bin");

function runTool(command, args, cwd) {
  const got = spawnSync(command, args, { cwd, encoding: "utf8" });
  assert.equal(got.status, 0, `${command} ${args.join(" ")}:\n${got.stdout}${got.stderr}`);
  return got.stdout;
}

let scratch;
let project;
let browser;
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), "circles-bundlers-"));
  runTool(join(here, "../install-packed"), [scratch]);
  project = join(scratch, "project");
  cpSync(here, join(project, "bundlers"), { recursive: true });
  browser = await puppeteer.launch({
    executablePath: process.env.CIRCLES_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", `--user-data-dir=${join(scratch, "profile")}`],
  });
});
after(async () => {
  await browser?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// What the apps must show: the installed package's answers in Node.
function expectedAnswers() {
  const circles = createRequire(join(project, "package.json"))("circles-wasm");
  return {
    beforeInit: "circles: the WebAssembly module is not loaded yet: await init() before calling the package",
    one: circles.classify(0, 0, 0.4, 0.6, 0, 1),
    many: [...circles.classify([0, 0, 0], [0, 0, 0], Float32Array.of(0.4, 2, 1), [0.6, 0, 5], [0, 0, 0], [1, 1, 1])],
    lines: circles.runLines("0 0 2 2 0 1\n+INF 0 1 +INF 0 1\n1 2"),
    summary: circles.explain("0 0 0.1 0.3 0 0.2").document.verdict.summary,
  };
}

// The JavaScript files of a build: none may import a node: module.
function assertNoNodeImports(folder) {
  for (const file of readdirSync(folder, { recursive: true }).filter((name) => name.endsWith(".js"))) {
    assert.doesNotMatch(readFileSync(join(folder, file), "latin1"), /["']node:/, `${file} imports a node: module`);
  }
}

// Serves `folder`, opens it in Chromium and returns what the app showed.
async function openApp(folder) {
  const server = await serve(folder);
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  try {
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.result !== undefined, { timeout: 20000 });
    return { shown: JSON.parse(await page.evaluate(() => document.body.dataset.result)), errors };
  } finally {
    await page.close();
    server.close();
  }
}

test("an esbuild bundle for the browser: init() finds circles.wasm beside it", async () => {
  const out = join(project, "dist-esbuild");
  const app = join(project, "bundlers/esbuild-app");
  runTool(join(bin, "esbuild"), [join(app, "app.js"), "--bundle", "--format=esm", "--platform=browser", "--target=es2020", `--outfile=${join(out, "app.js")}`], project);
  copyFileSync(join(app, "index.html"), join(out, "index.html"));
  copyFileSync(join(project, "node_modules/circles-wasm/circles.wasm"), join(out, "circles.wasm"));
  assertNoNodeImports(out);
  const { shown, errors } = await openApp(out);
  assert.deepEqual(shown, expectedAnswers());
  assert.deepEqual(errors, []);
});

test("a default Vite production build: init with the bytes, then the answers", async (t) => {
  const app = join(project, "bundlers/vite-app");
  const log = runTool(join(bin, "vite"), ["build", "--logLevel", "warn"], app);
  t.diagnostic(`vite build: ${log.trim() === "" ? "no warnings" : log.trim()}`);
  const out = join(app, "dist");
  const assets = readdirSync(join(out, "assets"));
  assert.ok(assets.some((name) => name.endsWith(".wasm")), `no circles.wasm among the assets: ${assets.join(" ")}`);
  assertNoNodeImports(out);
  const { shown, errors } = await openApp(out);
  assert.deepEqual(shown, expectedAnswers());
  assert.deepEqual(errors, []);
});
