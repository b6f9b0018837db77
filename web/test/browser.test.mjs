// The page in headless Chromium (Debian's, driven by puppeteer-core):
// inputs in the address's fragment, then typed, checked against the native
// circles-explain --json; a screenshot saved in the build folder, and the
// time from a keystroke to the explanation on screen printed (not asserted).
// Environment: CIRCLES_PAGE, CIRCLES_EXPLAIN, CIRCLES_TEST_OUTPUT.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import puppeteer from "puppeteer-core";

import { serve } from "./static-server.mjs";

// The fragment cases: the README's example, a fault, a short input, and a
// near-tangent case that the reading decides.
const cases = ["0 0 0.4 0.6 0 1", "+INF 0 1 +INF 0 1", "1 2", "0 0 0.5 0.3 0.4 1"];

function nativeVerdict(input) {
  const got = spawnSync(process.env.CIRCLES_EXPLAIN, ["--json", "--input", input], { encoding: "utf8" });
  assert.equal(got.status, 0, got.stderr);
  return JSON.parse(got.stdout).verdict;
}

let server;
let browser;
let profile;
before(async () => {
  server = await serve(process.env.CIRCLES_PAGE);
  profile = mkdtempSync(join(tmpdir(), "circles-chromium-"));
  // Without a sandbox as root; nothing that reaches for the network.
  browser = await puppeteer.launch({
    executablePath: process.env.CIRCLES_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`],
  });
});
after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

async function openPage(input) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  await page.setViewport({ width: 900, height: 1200 });
  await page.goto(`${server.url}#${encodeURIComponent(input)}`);
  await page.waitForFunction(() => document.body.dataset.ready === "true", { timeout: 20000 });
  return { page, errors };
}

const shown = (page) =>
  page.evaluate(() => ({
    input: document.getElementById("input").value,
    answer: document.getElementById("answer").value,
    status: document.getElementById("status").value,
    summary: document.getElementById("summary").textContent,
    explanation: document.getElementById("explanation").textContent,
    hash: location.hash,
  }));

// The page against circles-explain: the answer line, the exit status, and
// the summary sentence when the page has an explanation.
function expectLikeNative(t, got, input) {
  const want = nativeVerdict(input);
  assert.equal(got.answer, want.message, `answer for ${input}`);
  assert.equal(got.status, String(want.exit_status), `exit status for ${input}`);
  if (got.summary === "") {
    t.diagnostic(`summary not checked for ${JSON.stringify(input)}: the page has no explanation`);
    return "skipped";
  }
  assert.equal(got.summary, want.summary, `summary for ${input}`);
  return "checked";
}

test("inputs in the fragment give circles-explain's answer, status and summary", async (t) => {
  const counts = { checked: 0, skipped: 0 };
  for (const input of cases) {
    const { page, errors } = await openPage(input);
    const got = await shown(page);
    assert.equal(got.input, input);
    counts[expectLikeNative(t, got, input)] += 1;
    assert.deepEqual(errors, []);
    await page.close();
  }
  t.diagnostic(`${cases.length} inputs: summaries checked ${counts.checked}, skipped ${counts.skipped}`);
});

test("typing updates the answer and the fragment; a screenshot; keystroke to explanation", async (t) => {
  const { page, errors } = await openPage(cases[0]);
  const typed = "0 0 2 2 0 1";
  await page.click("#input", { clickCount: 3 });
  await page.keyboard.press("Backspace");
  const times = [];
  for (const key of typed) {
    await page.keyboard.type(key);
    await page.waitForFunction(() => document.body.dataset.updateMs !== undefined);
    times.push(Number(await page.evaluate(() => document.body.dataset.updateMs)));
    await page.evaluate(() => delete document.body.dataset.updateMs);
  }
  const got = await shown(page);
  assert.equal(got.input, typed);
  assert.equal(decodeURIComponent(got.hash.slice(1)), typed);
  expectLikeNative(t, got, typed);
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`keystroke to explanation on screen: median ${median.toFixed(1)} ms, worst ${times.at(-1).toFixed(1)} ms over ${times.length} keystrokes`);
  // The screenshot shows the README's example.
  await page.click("#examples button");
  await page.waitForFunction(() => document.getElementById("answer").value === "1");
  const file = join(process.env.CIRCLES_TEST_OUTPUT, "page.png");
  await page.screenshot({ path: file, fullPage: true });
  t.diagnostic(`screenshot: ${file}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test("at a phone's width the page needs no sideways scrolling", async () => {
  const { page } = await openPage(cases[3]);
  await page.setViewport({ width: 360, height: 800 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.equal(overflow, 0);
  await page.close();
});
