// The page: an input, the program's answer and exit status, the picture and
// the explanation in plain words, all redone as the user types. Every
// answer and every fact comes from the package (./circles/): its run(),
// its explain() (the explanation library's typed document) and its
// vocabulary; the page only shows them.
import { drawCircles } from "./picture.js";
import { explainInWords } from "./words.js";

// One example per kind of case the page explains.
const examples = [
  ["0 0 0.4 0.6 0 1", "touching as written; the computation makes them cross"],
  ["0 0 0.5 0.3 0.4 1", "storing and computing both decide"],
  ["0 0 2 2 0 1", "crossing"],
  ["0 0 -2 0 0 1", "a negative radius"],
  ["0 0 1 1.6e-162 0 1", "tiny numbers"],
  ["1e300 0 1e300 0 0 1", "too large: a fault"],
  ["2e4932 0 1 0 0 1", "too large to read"],
  ["1 2", "too few numbers"],
];

const kAnnounceDelayMs = 600; // typing settles before the answer is spoken

const $ = (id) => document.getElementById(id);
const latin1 = new TextDecoder("latin1");

let circles;

function prose(vocabularyName, word) {
  return circles.vocabulary[vocabularyName].find((t) => t.word === word)?.prose ?? word;
}

function capitalised(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// The answer in one sentence: the relation, or why there is none.
function meaningOf(result, doc) {
  const outcome = result.outcome;
  if (outcome.end === "answer") return `${capitalised(circles.vocabulary.CircleRelation.find((t) => t.code === outcome.relation).prose)}.`;
  if (outcome.end === "short") {
    const missing = doc.verdict.missing_numbers;
    return `No answer: ${missing.length} of the six numbers ${missing.length === 1 ? "is" : "are"} missing (${missing.join(", ")}).`;
  }
  const fault = prose("Fault", outcome.fault);
  if (outcome.step === "reading") {
    const number = doc.reading.at(-1);
    return `No answer: reading ${number.name} (“${number.text}”) ended the run with an ${fault} fault.`;
  }
  return `No answer: an ${fault} fault at the ${prose("FaultStep", outcome.step)} ended the run.`;
}

let announceTimer;
function announce(text) {
  clearTimeout(announceTimer);
  announceTimer = setTimeout(() => {
    if ($("announce").textContent !== text) $("announce").textContent = text;
  }, kAnnounceDelayMs);
}

function show(input) {
  const result = circles.run(input);
  const { document: explained, text } = circles.explain(input);
  const line = latin1.decode(result.exitStatus === 0 ? result.stdout : result.stderr).replace(/\r\n$/, "");
  $("answer").value = line;
  $("status").value = String(result.exitStatus);
  const meaning = meaningOf(result, explained);
  $("meaning").textContent = meaning;
  announce(`Output ${line}. ${meaning}`);
  $("explanation").textContent = text;
  drawCircles($("picture"), Array.from(result.numbers), result.outcome, explained);
  explainInWords($("why"), explained, circles.vocabulary);
}

// The input lives in the address's fragment, URL-encoded.
function inputFromAddress() {
  try {
    return decodeURIComponent(location.hash.slice(1));
  } catch {
    return location.hash.slice(1);
  }
}

const addressOf = (text) => `#${encodeURIComponent(text)}`;

// Typing replaces the history entry; an example is a new one, so that Back
// returns to the case before it.
function setInput(text, { newEntry = false } = {}) {
  $("input").value = text;
  if (newEntry) history.pushState(null, "", addressOf(text));
  else history.replaceState(null, "", addressOf(text));
  show(text);
}

function fromAddress() {
  const text = inputFromAddress();
  if (text !== $("input").value) {
    $("input").value = text;
    show(text);
  }
}

// The time from a keystroke to the explanation on screen, for the browser
// test to read: the event's time stamp to the next frame after the update.
function timeToFrame(event) {
  requestAnimationFrame(() => {
    document.body.dataset.updateMs = (performance.now() - event.timeStamp).toFixed(2);
  });
}

function exampleButtons() {
  const list = $("examples");
  for (const [text, why] of examples) {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    const codeText = document.createElement("code");
    codeText.textContent = text;
    const whyText = document.createElement("span");
    whyText.className = "why";
    whyText.textContent = why;
    button.append(codeText, " ", whyText);
    button.addEventListener("click", () => setInput(text, { newEntry: true }));
    item.append(button);
    list.append(item);
  }
}

// Glossary links move the focus without touching the address, which holds
// the input.
function glossaryLinks() {
  document.addEventListener("click", (event) => {
    const link = event.target.closest?.("a[data-glossary]");
    if (!link) return;
    event.preventDefault();
    const term = $(`glossary-${link.dataset.glossary}`);
    term.scrollIntoView({ block: "center" });
    term.focus({ preventScroll: true });
  });
}

async function start() {
  try {
    circles = await import("./circles/index.js");
    await circles.init();
  } catch (error) {
    $("load-problem").textContent = `The program could not be loaded (${error.message}).`;
    $("load-problem").hidden = false;
    document.body.dataset.ready = "failed";
    return;
  }
  exampleButtons();
  glossaryLinks();
  $("input").addEventListener("input", (event) => {
    setInput(event.target.value);
    timeToFrame(event);
  });
  $("form").addEventListener("submit", (event) => event.preventDefault());
  window.addEventListener("popstate", fromAddress);
  window.addEventListener("hashchange", fromAddress);
  setInput(location.hash.length > 1 ? inputFromAddress() : examples[0][0]);
  document.body.dataset.ready = "true";
}

start();
