// The page in headless Chromium (Debian's, driven by puppeteer-core), as a
// visitor meets it: a table of inputs in the address, each checked against
// the native circles (its line and exit status) and circles-explain --json
// (what the captions and sentences must say), with no console or page
// error, no NaN or infinity in a drawing, a stored number's every digit
// checked against its bits, and axe-core in light and dark mode; then a
// phone's first screen, the live region, history, typing, and the page
// opened from a file. Screenshots go to the build folder; the time from a
// keystroke to the explanation on screen is printed, never asserted.
// Environment: CIRCLES_PAGE, CIRCLES_PROGRAM, CIRCLES_EXPLAIN, CIRCLES_TEST_OUTPUT.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, test } from "node:test";

import puppeteer from "puppeteer-core";

import { serve } from "./static-server.mjs";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Each kind of case the page must tell truly. `exact`: a number whose
// stored value the page must show digit for digit; `inset`: what the
// magnified view must say the boundaries do; `note`: words the picture's
// notes must hold; `says`: words the plain explanation must hold.
const cases = [
  { kind: "ordinary", input: "0 0 2 2 0 1", exact: "r1" },
  { kind: "near-tangent, decided by a rounding", input: "0 0 0.4 0.6 0 1", exact: "x2", inset: "touch" },
  { kind: "decided by the reading and a rounding", input: "0 0 0.5 0.3 0.4 1", exact: "y2" },
  { kind: "negative radius", input: "0 0 -2 0 0 1", exact: "r1", note: "negative", negative: "first" },
  { kind: "1e300-sized, answered", input: "1e300 0 1e300 1e300 1 5e299", exact: "x1" },
  { kind: "1e300-sized, overflow of the distance", input: "1e300 0 1e300 0 0 1", exact: "r1", note: "Circle 2 is too small to see at this scale" },
  { kind: "1e308-sized, far apart: overflow of the distance", input: "-1e308 0 1 1e308 0 1", note: "too small to see" },
  { kind: "reading overflow", input: "2e4932 0 1 0 0 1" },
  { kind: "short input", input: "1 2", exact: "y1" },
  { kind: "short input, stopped by a word", input: "1 2 x 4 5 6" },
  { kind: "subnormals touching, the distance underflows", input: "0 0 1e-320 2e-320 0 1e-320", exact: "r1", inset: "touch" },
  { kind: "subnormal distance", input: "0 0 1 1.6e-162 0 1", exact: "x2" },
  { kind: "the distance underflows: one circle to the program", input: "0 0 1 1e-200 0 1", exact: "x2" },
  { kind: "evaluation fault on infinities", input: "+INF 0 1 +INF 0 1" },
  { kind: "an infinite radius", input: "0 0 1 0 0 +INF" },
  { kind: "beyond binary64's range both ways", input: "1e400 0 1 1e-400 0 0.1", exact: "r2", says: "x1 is too large for it and stored as infinity; x2 is too small for it and stored as zero" },
  { kind: "a point on the boundary", input: "0 0 5 3 4 0", note: "point" },
];

const relationSentences = {
  2: "The first circle encloses the second.",
  "-2": "The second circle encloses the first.",
  1: "The boundaries cross.",
  0: "The circles are apart.",
};

function native(input) {
  const run = spawnSync(process.env.CIRCLES_PROGRAM, [], { input });
  const explain = spawnSync(process.env.CIRCLES_EXPLAIN, ["--json", "--input", input], { encoding: "utf8" });
  assert.equal(explain.status, 0, explain.stderr);
  const line = (run.status === 0 ? run.stdout : run.stderr).toString("latin1").replace(/\r?\n$/, "");
  return { line, status: run.status, doc: JSON.parse(explain.stdout) };
}

// ---- exact decimals, checked against the stored bits with BigInt ------------------

// A binary64's value as m x 2^e.
function valueOfBits(hex) {
  const bits = BigInt(`0x${hex}`);
  const field = (bits >> 52n) & 0x7ffn;
  const fraction = bits & ((1n << 52n) - 1n);
  const m = field === 0n ? fraction : fraction | (1n << 52n);
  return { negative: bits >> 63n === 1n, m, e: field === 0n ? -1074n : field - 1075n };
}

// A decimal text as d x 10^x.
function valueOfDecimal(text) {
  const match = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(text);
  assert.ok(match, `not a decimal: ${text.slice(0, 80)}`);
  const [, sign, whole, fraction = "", exponent = "0"] = match;
  return { negative: sign === "-", d: BigInt(whole + fraction), x: BigInt(exponent) - BigInt(fraction.length) };
}

function sameValue(bits, decimal) {
  const b = valueOfBits(bits);
  const d = valueOfDecimal(decimal);
  if (b.m === 0n || d.d === 0n) return b.m === d.d;
  if (b.negative !== d.negative) return false;
  // m 2^e = d 10^x, both sides made integers.
  let left = b.m * 10n ** (d.x < 0n ? -d.x : 0n);
  let right = d.d * 10n ** (d.x > 0n ? d.x : 0n);
  if (b.e >= 0n) left *= 2n ** b.e;
  else right *= 2n ** -b.e;
  return left === right;
}

// ---- the browser --------------------------------------------------------------------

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

async function openPage(input, { width = 1000, height = 1200, scheme = "light" } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  await page.setViewport({ width, height });
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
  await page.goto(`${server.url}#${encodeURIComponent(input)}`);
  await page.waitForFunction(() => document.body.dataset.ready === "true", { timeout: 20000 });
  return { page, errors };
}

const shown = (page) =>
  page.evaluate(() => {
    const text = (selector) => [...document.querySelectorAll(selector)].map((n) => n.textContent.replace(/\s+/g, " ").trim());
    return {
      answer: document.getElementById("answer").value,
      status: document.getElementById("status").value,
      meaning: document.getElementById("meaning").textContent,
      picture: document.getElementById("picture").textContent.replace(/\s+/g, " "),
      why: text("#why p"),
      shapes: [...document.querySelectorAll("#picture .shape")].map((n) => n.getAttribute("class")),
      svgAttributes: [...document.querySelectorAll("svg, svg *")].flatMap((n) => [...n.attributes].map((a) => `${n.tagName} ${a.name}=${a.value}`)),
      stored: Object.fromEntries([...document.querySelectorAll("#why tr[data-number]")].map((row) => [row.dataset.number, row.querySelector(".stored").textContent])),
      insetShown: document.querySelectorAll("#picture svg").length > 1,
    };
  });

async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.addScriptTag({ content: axeSource });
  const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] })).violations);
  return found.filter((v) => v.impact === "serious" || v.impact === "critical").map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

// The numbers a run read, by name, and the ones it never filled.
const names = ["x1", "y1", "r1", "x2", "y2", "r2"];

// What each caption and sentence must say, from the native explanation.
function expectTrueWords(got, want, kase) {
  const verdict = want.doc.verdict;
  const where = kase.input;
  if (verdict.end === "answer") {
    assert.equal(got.meaning, relationSentences[verdict.answer], where);
    const infinite = want.doc.reading.find((n) => n.stored_exactly === null);
    if (infinite) assert.match(got.picture, new RegExp(`No picture: ${infinite.name} \\(“[^”]*”\\) is infinite`), where);
    else assert.doesNotMatch(got.picture, /no answer|No picture/, where);
    // The picture is the stored numbers; where the program answers
    // otherwise, its caption says so, and only then.
    const differs = verdict.exact_as_read.answer !== null && verdict.exact_as_read.answer !== verdict.answer;
    const says = new RegExp(`exact arithmetic gives ${verdict.exact_as_read.answer}; the program's roundings make its answer ${verdict.answer} `);
    if (!infinite) assert.equal(says.test(got.picture), differs, `${where}: the caption on the program's roundings`);
    const stages = verdict.stages;
    const story = got.why.find((p) => p.startsWith("In short:"));
    if (!kase.negative) assert.match(story ?? "", new RegExp(`its answer is ${verdict.answer}\\.$`), `${where}: the story`);
    for (const [stage, title] of [["written", "As written"], ["stored", "As stored"], ["computed", "As the program computes"]]) {
      const sentence = got.why.find((p) => p.startsWith(title));
      if (stages[stage] === null) {
        if (stage !== "computed") assert.match(got.why.join(" "), new RegExp(`as ${stage} exact arithmetic has no answer`), where);
        continue;
      }
      assert.ok(sentence, `${where}: no sentence for the ${stage} stage`);
      assert.match(sentence, new RegExp(`(counts as|give|answer is) ${stages[stage].answer} \\(`), `${where}: ${sentence}`);
    }
  } else if (verdict.end === "short input") {
    const missing = names.slice(Math.max(verdict.numbers_read, 0));
    assert.equal(got.meaning, `No answer: ${missing.length} of the six numbers are missing (${missing.join(", ")}).`, where);
    assert.match(got.picture, new RegExp(`No picture: the input holds ${verdict.numbers_read} of the six numbers; ${missing.join(", ")} are missing`), where);
  } else if (verdict.fault.step === "reading") {
    const number = want.doc.reading.at(-1);
    assert.match(got.meaning, new RegExp(`reading ${number.name} \\(“${number.text}”\\) ended the run with an ${verdict.fault.kind} fault`), where);
    assert.match(got.picture, new RegExp(`No picture: the program stopped while reading ${number.name}`), where);
    assert.ok(!got.why.some((p) => /exact arithmetic has no answer/.test(p)), `${where}: claims exact arithmetic has no answer`);
  } else {
    assert.equal(got.meaning, `No answer: an ${verdict.fault.kind} fault at the ${verdict.fault.step} ended the run.`, where);
    assert.ok(!got.insetShown, `${where}: a fault draws no magnified side`);
    if (!/No picture/.test(got.picture)) assert.match(got.picture, /gave no answer for these numbers: the picture shows them as stored and decides nothing/, where);
  }
  if (kase.inset) assert.match(got.picture, new RegExp(`where they ${kase.inset}\\.`), where);
  if (kase.note) assert.match(got.picture, new RegExp(kase.note), where);
  if (kase.says) assert.ok(got.why.join(" ").includes(kase.says), `${where}: the words lack “${kase.says}”`);
  // A negative radius is never drawn as a circle.
  if (kase.negative) assert.ok(!got.shapes.some((c) => c.includes(`circle-${kase.negative}`)), `${where}: a negative radius drawn as a circle`);
}

for (const kase of cases) {
  test(`${kase.kind}: ${kase.input}`, async () => {
    const want = native(kase.input);
    const { page, errors } = await openPage(kase.input);
    const got = await shown(page);
    assert.equal(got.answer, want.line, "the native line");
    assert.equal(got.status, String(want.status), "the native exit status");
    const bad = got.svgAttributes.filter((a) => /NaN|Infinity/.test(a));
    assert.deepEqual(bad, [], "no NaN or infinity in a drawing");
    expectTrueWords(got, want, kase);
    if (kase.exact) {
      const number = want.doc.reading.find((n) => n.name === kase.exact);
      const onPage = got.stored[kase.exact].replace(/^.*\(all \d+ digits\)/, "").trim();
      assert.ok(sameValue(number.binary64.hex, onPage), `${kase.exact}: the page shows ${onPage.slice(0, 80)}, stored ${number.binary64.hex}`);
    }
    // The same page in both modes: only the colours change.
    for (const scheme of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      assert.deepEqual(await axeViolations(page), [], `axe, ${scheme} mode`);
    }
    assert.deepEqual(errors, [], "console and page errors");
    await page.close();
  });
}

// Colours measured as drawn: the circles' lines against the page at 3:1,
// the circles' labels and the words at 4.5:1, in both modes.
test("the circles' colours have contrast in light and dark mode, and differ without colour", async () => {
  for (const scheme of ["light", "dark"]) {
    const { page } = await openPage("0 0 2 2 0 1", { scheme });
    const measured = await page.evaluate(() => {
      const rgb = (text) => text.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
      const luminance = ([r, g, b]) => {
        const lin = (c) => ((c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
        return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
      };
      const ratio = (a, b) => {
        const [x, y] = [luminance(rgb(a)), luminance(rgb(b))].sort((p, q) => q - p);
        return (x + 0.05) / (y + 0.05);
      };
      const background = getComputedStyle(document.body).backgroundColor;
      const shapes = [...document.querySelectorAll("#picture .shape")];
      return {
        lines: shapes.map((n) => ratio(getComputedStyle(n).stroke, background)),
        labels: [...document.querySelectorAll("#picture .label")].map((n) => ratio(getComputedStyle(n).fill, background)),
        dashes: shapes.map((n) => getComputedStyle(n).strokeDasharray),
        labelTexts: [...document.querySelectorAll("#picture .label")].map((n) => n.textContent),
      };
    });
    assert.equal(measured.lines.length, 2);
    for (const r of measured.lines) assert.ok(r >= 3, `${scheme}: a circle's line at ${r.toFixed(2)}:1`);
    for (const r of measured.labels) assert.ok(r >= 4.5, `${scheme}: a label at ${r.toFixed(2)}:1`);
    assert.deepEqual(measured.labelTexts, ["1", "2"]);
    assert.equal(measured.dashes[0], "none", "circle 1 solid");
    assert.notEqual(measured.dashes[1], "none", "circle 2 dashed");
    await page.close();
  }
});

// A phone: the answer within the first screen, nothing wider than it.
test("at 390 x 844 the answer is in the first screen and nothing is cut off", async (t) => {
  for (const input of ["0 0 0.4 0.6 0 1", "0 0 1 1.6e-162 0 1"]) {
    const { page, errors } = await openPage(input, { width: 390, height: 844 });
    await page.evaluate(() => {
      for (const d of document.querySelectorAll("details")) d.open = true;
    });
    const layout = await page.evaluate(() => ({
      meaningBottom: document.getElementById("meaning").getBoundingClientRect().bottom,
      answerBottom: document.getElementById("answer").getBoundingClientRect().bottom,
      pageOverflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      cut: [...document.querySelectorAll("main *")]
        .filter((n) => !n.closest(".visually-hidden"))
        .filter((n) => n.scrollWidth > n.clientWidth + 1 && getComputedStyle(n).overflowX !== "visible" && n.clientWidth > 0)
        .map((n) => `${n.tagName}.${n.className}`),
    }));
    assert.ok(layout.meaningBottom <= 844, `the answer's meaning ends at ${layout.meaningBottom} px`);
    assert.ok(layout.answerBottom <= 844);
    assert.equal(layout.pageOverflow, 0, "no sideways scrolling");
    assert.deepEqual(layout.cut, [], "no box cuts its content");
    if (input === "0 0 0.4 0.6 0 1") {
      const file = join(process.env.CIRCLES_TEST_OUTPUT, "page-phone.png");
      await page.evaluate(() => {
        for (const d of document.querySelectorAll("details")) d.open = false;
      });
      await page.screenshot({ path: file });
      t.diagnostic(`screenshot: ${file}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test("the live region announces the answer only; examples push history, Back returns; glossary links keep the address", async () => {
  const { page, errors } = await openPage("0 0 2 2 0 1");
  const address = await page.evaluate(() => location.hash);
  await page.click('#why a[data-glossary="binary64"]');
  assert.equal(await page.evaluate(() => document.activeElement.id), "glossary-binary64");
  assert.equal(await page.evaluate(() => location.hash), address);
  const live = await page.evaluate(() => [...document.querySelectorAll("[aria-live]")].map((n) => n.id));
  assert.deepEqual(live, ["announce"]);
  await page.waitForFunction(() => document.getElementById("announce").textContent !== "");
  assert.equal(await page.$eval("#announce", (n) => n.textContent), "Output 1. The boundaries cross.");
  const before = await page.evaluate(() => history.length);
  const example = await page.$$("#examples button");
  await example[3].click(); // a negative radius
  assert.equal(await page.$eval("#input", (n) => n.value), "0 0 -2 0 0 1");
  assert.equal(await page.evaluate(() => history.length), before + 1);
  await page.waitForFunction(() => document.getElementById("announce").textContent.startsWith("Output -2"));
  assert.equal(await page.$eval("#announce", (n) => n.textContent), "Output -2. The second circle encloses the first.");
  await page.goBack();
  await page.waitForFunction(() => document.getElementById("input").value === "0 0 2 2 0 1");
  assert.equal(await page.$eval("#answer", (n) => n.value), "1");
  assert.deepEqual(errors, []);
  await page.close();
});

test("typing updates the answer and the address; a screenshot; keystroke to explanation", async (t) => {
  const { page, errors } = await openPage("0 0 0.4 0.6 0 1");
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
  const want = native(typed);
  assert.equal(got.answer, want.line);
  assert.equal(decodeURIComponent(await page.evaluate(() => location.hash.slice(1))), typed);
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`keystroke to explanation on screen: median ${median.toFixed(1)} ms, worst ${times.at(-1).toFixed(1)} ms over ${times.length} keystrokes`);
  // The screenshots show the first example, light and dark.
  await page.click("#examples button");
  await page.waitForFunction(() => document.getElementById("answer").value === "1");
  for (const scheme of ["light", "dark"]) {
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
    const file = join(process.env.CIRCLES_TEST_OUTPUT, scheme === "light" ? "page.png" : "page-dark.png");
    await page.screenshot({ path: file, fullPage: true });
    t.diagnostic(`screenshot: ${file}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test("opened from a file, the page says in one sentence how to serve it", async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(join(process.env.CIRCLES_PAGE, "index.html")).href);
  const note = await page.$eval("#not-served", (n) => ({ hidden: n.hidden, text: n.textContent.replace(/\s+/g, " ").trim() }));
  assert.equal(note.hidden, false);
  assert.match(note.text, /^This page cannot run from a file: serve its folder over http .*http:\/\/localhost:8000\/\.$/);
  assert.equal(note.text.split(/[.:] [A-Z]/).length, 1, "one sentence");
  await page.close();
});
