// The explanation in plain words, built from the explanation's typed
// document (the JSON that circles-explain --json prints) and the library's
// vocabulary: what was written, what was stored, what exact arithmetic
// says at each stage, which rounding decided, and the deciding comparison
// on a number line. No sentence here is taken from the library's text.
import { drawLine, markWords, quantityWords } from "./line.js";

const kLongDigits = 40; // exact decimals longer than this are folded

const numberPlaces = {
  x1: "circle 1, centre x",
  y1: "circle 1, centre y",
  r1: "circle 1, radius",
  x2: "circle 2, centre x",
  y2: "circle 2, centre y",
  r2: "circle 2, radius",
};

// ---- building blocks ----------------------------------------------------------

// A paragraph from parts: strings, and [text, glossary id] pairs that link
// to the glossary.
function paragraph(parent, ...parts) {
  const node = document.createElement("p");
  for (const part of parts) {
    if (typeof part === "string") {
      node.append(part);
    } else if (part instanceof Node) {
      node.append(part);
    } else {
      const link = document.createElement("a");
      link.href = `#glossary-${part[1]}`;
      link.dataset.glossary = part[1];
      link.textContent = part[0];
      node.append(link);
    }
  }
  parent.append(node);
  return node;
}

function heading(parent, text) {
  const node = document.createElement("h3");
  node.textContent = text;
  parent.append(node);
}

function code(text) {
  const node = document.createElement("code");
  node.textContent = text;
  return node;
}

// An exact decimal: shown whole when short, else its first digits and all
// of them one click away.
function exactDecimal(text, shortText) {
  const node = document.createElement("span");
  node.className = "number";
  if (text.length <= kLongDigits) {
    node.textContent = text;
    return node;
  }
  const details = document.createElement("details");
  details.className = "digits";
  const summary = document.createElement("summary");
  const digits = text.replace(/^-/, "").replace(/e.*$/, "").replace(".", "").replace(/^0+/, "").length;
  summary.textContent = `${shortText} (all ${digits} digits)`;
  const all = document.createElement("div");
  all.textContent = text;
  details.append(summary, all);
  node.append(details);
  return node;
}

function capitalised(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function list(items) {
  if (items.length <= 1) return items.join("");
  return `${items.slice(0, -1).join(", ")} and ${items.at(-1)}`;
}

// ---- what was written and stored --------------------------------------------------

function storedTable(reading) {
  const table = document.createElement("table");
  table.innerHTML = "<caption class=\"visually-hidden\">Each number as written and as stored</caption><thead><tr><th scope=\"col\">Number</th><th scope=\"col\">Written</th><th scope=\"col\">Stored, exactly</th><th scope=\"col\">Stored minus written</th></tr></thead>";
  const body = document.createElement("tbody");
  for (const number of reading) {
    const row = document.createElement("tr");
    row.dataset.number = number.name;
    const name = document.createElement("th");
    name.scope = "row";
    name.textContent = `${number.name} (${numberPlaces[number.name]})`;
    const written = document.createElement("td");
    written.className = "number";
    written.textContent = number.text === "" ? "(nothing)" : number.text;
    const stored = document.createElement("td");
    stored.className = "number stored";
    const moved = document.createElement("td");
    moved.className = "number moved";
    if (number.status !== "number") {
      stored.textContent = number.status === "overflow" ? "nothing: too large to read" : `nothing: ${number.status}`;
      moved.textContent = "";
    } else if (number.stored_exactly === null) {
      stored.textContent = `${number.binary64.decimal} (${number.binary64.decimal.includes("NAN") ? "not a number" : "infinite"})`;
    } else {
      stored.append(exactDecimal(number.stored_exactly, number.binary64.decimal));
      const difference = number.stored_minus_written;
      if (difference === null) moved.textContent = "";
      else if (difference === "0" || difference === "-0") moved.textContent = "0: stored exactly";
      else moved.append(exactDecimal(difference, Number(difference).toPrecision(3)));
    }
    row.append(name, written, stored, moved);
    body.append(row);
  }
  table.append(body);
  return table;
}

function writtenAndStored(parent, doc) {
  heading(parent, "What was written, and what the program stored");
  const numbers = doc.reading.filter((n) => n.status === "number");
  const inexact = doc.verdict.inexact_readings;
  const count = numbers.length === 0 ? "no number" : numbers.length === 1 ? "1 number" : `${numbers.length} numbers`;
  const parts = [`The program read ${count}. It keeps each number in `, ["binary64", "binary64"], ", which holds most decimals only approximately. "];
  if (numbers.length > 0 && inexact.length === 0) parts.push("Here every number read is stored exactly as written.");
  // How each moved number moved: beyond the format, below it, or nearby.
  const byName = new Map(doc.reading.map((n) => [n.name, n]));
  const infinite = inexact.filter((name) => byName.get(name).stored_exactly === null);
  const zero = inexact.filter((name) => ["0", "-0"].includes(byName.get(name).stored_exactly));
  const nearby = inexact.filter((name) => !infinite.includes(name) && !zero.includes(name));
  const moved = [];
  const verb = (names) => (names.length === 1 ? "is" : "are");
  if (nearby.length > 0) moved.push(`${list(nearby)} ${verb(nearby)} stored as a nearby number instead`);
  if (infinite.length > 0) moved.push(`${list(infinite)} ${verb(infinite)} too large for it and stored as infinity`);
  if (zero.length > 0) moved.push(`${list(zero)} ${verb(zero)} too small for it and stored as zero`);
  if (moved.length > 0) parts.push(`${moved.join("; ")}. The table gives every digit of what is stored and how far it is from what was written.`);
  paragraph(parent, ...parts);
  if (doc.reading.length > 0) parent.append(storedTable(doc.reading));
}

// ---- the stages ---------------------------------------------------------------------

const orderWords = { less: "is less than", equal: "equals", greater: "is greater than" };

function relationProse(vocabulary, answer) {
  return vocabulary.CircleRelation.find((t) => t.code === answer).prose;
}

// What the two comparisons mean for circles whose radii are not negative.
// `together`: the centres coincide at this stage, so that touching from
// inside is being one circle.
function shapeWords(view, together = false) {
  if (view.containment === "greater") return "one circle lies inside the other";
  if (view.containment === "equal") return together ? "the circles are one and the same" : "the circles touch from inside";
  if (view.crossing === "greater") return "the circles cross";
  if (view.crossing === "equal") return "the circles touch from outside";
  return "the circles are apart";
}

function comparisonWords(view) {
  let text = `${quantityWords.containment} ${orderWords[view.containment]} ${quantityWords.distance}`;
  if (view.containment === "less" && view.crossing) text += `, and ${quantityWords.crossing} ${orderWords[view.crossing]} it`;
  return text;
}

// One stage's comparisons, what they mean, and the code they give; the
// program's stage says "its answer".
function stageSentence(title, view, vocabulary, signedRadii, program = false, together = false) {
  const meaning = signedRadii ? "with a negative radius these comparisons are no longer about shapes" : shapeWords(view, together);
  const gives = program ? "and its answer is" : signedRadii ? "and they give" : "which counts as";
  return `${title}, ${comparisonWords(view)}: ${meaning}, ${gives} ${view.answer} (${relationProse(vocabulary, view.answer)}).`;
}

function faultSentence(doc) {
  const { kind, step } = doc.verdict.fault;
  const why = kind === "overflow"
    ? "a result too large for the format that must hold it"
    : "an operation without a meaningful result, such as infinity minus infinity or a comparison with a NaN";
  return `The program stopped at the ${step} with an ${kind} fault (${why}): it writes no answer, and its exit status is ${doc.verdict.exit_status}.`;
}

function readingStopped(doc) {
  const last = doc.reading.at(-1);
  if (!last || last.status === "end of input") return "The input ends there.";
  if (last.status === "no number") {
    return last.stop_byte === null ? "Reading stopped at something that is not a number." : `Reading stopped at “${String.fromCharCode(last.stop_byte)}”, which starts no number.`;
  }
  return "";
}

// Whether the squared distance of the centres is 0 at a stage, from the
// line's exact marks (the computed stage: D).
function together(doc, stage) {
  return (doc.line?.marks ?? []).some((m) => m.quantity === "distance" && m.stage === stage && !m.unrounded && m.exact === "0");
}

// A number stored below zero (not -0).
function isNegative(number) {
  const stored = number.binary64?.decimal ?? "";
  return stored.startsWith("-") && stored !== "-0";
}

function stages(parent, doc, vocabulary) {
  heading(parent, "What exact arithmetic says, and what the program computes");
  const v = doc.verdict;
  if (v.end === "short input") {
    paragraph(parent, `The program needs six numbers and found ${Math.max(v.numbers_read, 0)}: ${list(v.missing_numbers)} ${v.missing_numbers.length === 1 ? "is" : "are"} missing. ${readingStopped(doc)} With fewer than six numbers it compares nothing: it writes “${v.message}” instead of an answer, with exit status ${v.exit_status}.`);
    return;
  }
  if (v.end === "fault" && doc.evaluation === null) {
    const number = doc.reading.at(-1);
    paragraph(parent, `The program stopped while reading ${number.name}, “${number.text}”: its value is beyond the largest number the program's `, ["extended", "extended"], ` arithmetic can hold, an overflow fault. It never read the rest and never compared the circles; it writes no answer, and its exit status is ${v.exit_status}.`);
    return;
  }
  const signedRadii = doc.reading.some((n) => n.name.startsWith("r") && isNegative(n));
  const written = v.stages.written;
  const stored = v.stages.stored;
  if (written) paragraph(parent, stageSentence("As written, exactly", written, vocabulary, signedRadii, false, together(doc, "written")));
  else paragraph(parent, `For the numbers as written exact arithmetic has no answer: ${v.exact_as_written.reason}.`);
  if (stored) paragraph(parent, stageSentence("As stored, exactly", stored, vocabulary, signedRadii, false, together(doc, "stored")));
  else paragraph(parent, `For the numbers as stored exact arithmetic has no answer: ${v.exact_as_read.reason}.`);
  if (v.stages.computed) {
    paragraph(parent, stageSentence("As the program computes, with its fixed roundings", v.stages.computed, vocabulary, signedRadii, true, together(doc, "computed")));
  } else {
    paragraph(parent, faultSentence(doc));
  }
}

// ---- which rounding decided ------------------------------------------------------------

function decided(parent, doc, vocabulary) {
  const v = doc.verdict;
  if (v.end !== "answer") return;
  heading(parent, "Which rounding decided");
  if (v.reading_decided) {
    paragraph(parent, "Storing the numbers decided: exactly, the numbers as written give ", `${v.exact_as_written.answer}`, ", but the numbers as stored in ", ["binary64", "binary64"], ` give ${v.exact_as_read.answer} (${relationProse(vocabulary, v.exact_as_read.answer)}).`);
  }
  if (v.evaluation_decided) {
    const steps = new Map(doc.evaluation.map((s) => [s.name, s]));
    paragraph(parent, "The program's own ", ["rounding", "rounding"], ` decided the comparison of ${quantityWords[v.decided_comparison]} with ${quantityWords.distance}: exactly, the stored numbers give ${v.exact_as_read.answer}, the program ${v.answer}. These roundings pushed the comparison to the program's side (an `, ["ulp", "ulp"], " is the gap to the next number the format holds):");
    const items = document.createElement("ul");
    for (const d of v.deciding_roundings) {
      const item = document.createElement("li");
      const amount = d.ulps.replace(/^[+-]/, "");
      const share = d.share_of_gap === null ? "where the two sides were exactly equal, so any move decides" : `which moved the two sides by ${d.share_of_gap} times their exact difference`;
      item.append(`${capitalised(steps.get(d.step).prose)} (`, code(d.step), `), rounded ${d.direction} by ${amount} ulp, ${share}.`);
      items.append(item);
    }
    parent.append(items);
  }
  if (!v.reading_decided && !v.evaluation_decided) {
    const agree = [v.stages.written && "the numbers as written", v.stages.stored && "the numbers as stored", "the program's arithmetic"].filter(Boolean);
    paragraph(parent, `No rounding decided: ${list(agree)} ${agree.length === 1 ? "gives" : "all give"} ${v.answer}.`);
  }
}

// ---- the number line ----------------------------------------------------------------------

function lineTable(line, comparison) {
  const table = document.createElement("table");
  table.className = "line-table";
  table.innerHTML = "<caption class=\"visually-hidden\">The values on the line</caption><thead><tr><th scope=\"col\">Value</th><th scope=\"col\">Exactly</th><th scope=\"col\">From D, in gaps to the next binary64</th></tr></thead>";
  const body = document.createElement("tbody");
  for (const mark of line.marks) {
    const row = document.createElement("tr");
    const name = document.createElement("th");
    name.scope = "row";
    name.textContent = `${mark.quantity === "distance" ? quantityWords.distance : quantityWords[comparison]}, ${markWords(mark)}`;
    const value = document.createElement("td");
    value.className = "number";
    value.append(exactDecimal(mark.exact, mark.short));
    const offset = document.createElement("td");
    offset.className = "number";
    offset.textContent = mark.offset;
    row.append(name, value, offset);
    body.append(row);
  }
  table.append(body);
  return table;
}

function numberLine(parent, doc) {
  const line = doc.line;
  if (!line) return;
  heading(parent, "The deciding comparison on a number line");
  const figure = document.createElement("figure");
  figure.className = "line";
  const { svg, where } = drawLine(line);
  const caption = document.createElement("figcaption");
  const spacing = Number(line.spacing).toPrecision(3);
  const ticks = where.near
    ? ["The ticks are D and the ", ["binary64", "binary64"], ` numbers next to it, about ${spacing} apart above D: the only values D could have been.`]
    : where.toScale
      ? ["To scale; the ", ["binary64", "binary64"], ` numbers next to D are about ${spacing} apart, too close to draw at this scale.`]
      : ["Not to scale: the values lie too far apart for one scale, so they are shown in their order only."];
  const missing = ["distance", "radii"].filter((q) => !line.marks.some((m) => m.quantity === q));
  const absent = missing.length === 0 ? "" : ` ${capitalised(missing.map((q) => (q === "distance" ? quantityWords.distance : quantityWords[line.comparison])).join(" and "))} ${missing.length === 1 ? "is" : "are"} infinite here and not on the line.`;
  paragraph(caption, `The program compares ${quantityWords[line.comparison]} (squares below the line) with ${quantityWords.distance} (dots above it), each as written, as stored and as computed.${absent} `, ...ticks);
  figure.append(svg, caption);
  parent.append(figure, lineTable(line, line.comparison));
}

// The case's story in one sentence: how the circles lie as written, as
// stored and as computed, for an answer whose radii are not negative.
function story(parent, doc) {
  const v = doc.verdict;
  if (v.end !== "answer" || doc.reading.some((n) => n.name.startsWith("r") && isNegative(n))) return;
  const told = [["as written", v.stages.written], ["as stored", v.stages.stored]]
    .filter(([, view]) => view)
    .map(([title, view]) => `${title}, ${shapeWords(view, together(doc, title.slice(3)))}`);
  told.push(`as the program computes, ${shapeWords(v.stages.computed, together(doc, "computed"))}: its answer is ${v.answer}`);
  const node = paragraph(parent, `In short: ${told.join("; ")}.`);
  node.className = "story";
}

// Fills `parent` with the plain explanation of `doc`.
export function explainInWords(parent, doc, vocabulary) {
  parent.replaceChildren();
  story(parent, doc);
  writtenAndStored(parent, doc);
  stages(parent, doc, vocabulary);
  decided(parent, doc, vocabulary);
  numberLine(parent, doc);
}
