// The page: an input, the program's answer and exit status, the picture and
// the explanation, all redone as the user types. Every answer comes from
// the package (./circles/); the page only shows it.
import * as circles from "./circles/index.js";
import { drawCircles } from "./picture.js";

// The README's cases, the faults and a short input.
const examples = [
  ["0 0 0.4 0.6 0 1", "touch as written; the rounding makes them cross"],
  ["0 0 0.5 0.3 0.4 1", "the reading and the evaluation both decide"],
  ["0 0 2 2 0 1", "crossing"],
  ["0 0 5 3 4 0", "a point on the boundary"],
  ["0 0 1 0 0 +INF", "an infinite radius"],
  ["+INF 0 1 +INF 0 1", "fault: invalid operation"],
  ["0 0 0 2e154 0 0", "fault: overflow of the distance"],
  ["2e4932 0 1 0 0 1", "fault: overflow while reading"],
  ["1 2", "short input"],
];

const meanings = {
  2: "The first circle encloses the second (touching from inside counts).",
  "-2": "The second circle encloses the first, or they are the same circle.",
  1: "The boundaries cross in two points.",
  0: "The circles are apart (touching from outside counts).",
};

const $ = (id) => document.getElementById(id);
const latin1 = new TextDecoder("latin1");

function show(input) {
  const result = circles.run(input);
  const line = latin1.decode(result.exitStatus === 0 ? result.stdout : result.stderr).replace(/\r\n$/, "");
  $("answer").value = line;
  $("status").value = String(result.exitStatus);
  $("meaning").textContent =
    result.outcome.end === "answer" ? meanings[result.outcome.relation] : result.outcome.end === "short" ? "Fewer than six numbers: nothing to classify." : "An arithmetic fault ended the run without an answer.";
  const explanation = typeof circles.explain === "function" ? circles.explain(input) : null;
  $("summary").textContent = explanation ? explanation.json.verdict.summary : "";
  $("explanation").textContent = explanation ? explanation.text : "This build of the package has no explanation.";
  drawCircles($("picture"), Array.from(result.numbers), result.outcome, explanation?.json.verdict);
}

// The input lives in the address's fragment, URL-encoded.
function inputFromAddress() {
  try {
    return decodeURIComponent(location.hash.slice(1));
  } catch {
    return location.hash.slice(1);
  }
}

function setInput(text) {
  $("input").value = text;
  history.replaceState(null, "", `#${encodeURIComponent(text)}`);
  show(text);
}

// The time from a keystroke to the explanation on screen, for the browser
// test to read: the event's time stamp to the next frame after the update.
function timeToFrame(event) {
  requestAnimationFrame(() => {
    document.body.dataset.updateMs = (performance.now() - event.timeStamp).toFixed(2);
  });
}

function start() {
  const list = $("examples");
  for (const [text, why] of examples) {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.innerHTML = `<code></code> <span class="why"></span>`;
    button.querySelector("code").textContent = text;
    button.querySelector(".why").textContent = why;
    button.setAttribute("aria-label", `Example: ${text}, ${why}`);
    button.addEventListener("click", () => setInput(text));
    item.append(button);
    list.append(item);
  }
  $("input").addEventListener("input", (event) => {
    setInput(event.target.value);
    timeToFrame(event);
  });
  $("form").addEventListener("submit", (event) => event.preventDefault());
  window.addEventListener("hashchange", () => {
    if (inputFromAddress() !== $("input").value) setInput(inputFromAddress());
  });
  setInput(location.hash.length > 1 ? inputFromAddress() : examples[0][0]);
  document.body.dataset.ready = "true";
}

start();
