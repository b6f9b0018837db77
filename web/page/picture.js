// The picture: the two circles at scale, and an inset magnified on the
// closest points of their boundaries where they nearly touch. Drawing only:
// the answer is the program's, and every caption says what the picture is
// drawn from. The contract: no attribute is ever NaN or infinite, a circle
// is never drawn with another radius than its own, and a run without an
// answer is drawn without a side.
import { svgElement } from "./svg.js";

const kView = 400; // the main picture's view box side
const kInset = 200; // the inset's
// Boundaries closer than this share of the picture's size nearly touch.
const kNearlyTouching = 0.02;
// Gaps below this share of the sizes involved are rounding noise in this
// drawing's binary64 arithmetic.
const kResolved = 1e-12;
// A circle drawn smaller than this (in view box units) cannot be seen.
const kVisibleRadius = 1.5;
const kMarkerRadius = 7;
const kLargestScaleStep = 1000; // 2^1000 is finite; scaling goes in such steps

const element = (...args) => svgElement("picture", ...args);

function paragraph(parent, text, className = "") {
  const node = document.createElement("p");
  node.textContent = text;
  if (className) node.className = className;
  parent.append(node);
  return node;
}

// value x 2^exponent, in steps that neither overflow nor lose bits needlessly.
function scaled(value, exponent) {
  let v = value;
  for (let e = exponent; e !== 0; ) {
    const step = Math.max(-kLargestScaleStep, Math.min(kLargestScaleStep, e));
    v *= 2 ** step;
    e -= step;
  }
  return v;
}

// The six numbers brought to a size where sums and differences neither
// overflow nor underflow: multiplied by one power of two, which changes no
// shape. The largest magnitude becomes about 1/4.
function normalised(values) {
  const largest = Math.max(...values.map(Math.abs));
  if (largest === 0) return values;
  const exponent = -2 - Math.floor(Math.log2(largest));
  return values.map((v) => scaled(v, Number.isFinite(exponent) ? exponent : 0));
}

// Circles relative to the first centre: each difference is one rounded
// operation, so small pictures far from the origin keep their shape.
function circlesOf(values) {
  const [x1, y1, r1, x2, y2, r2] = normalised(values);
  return [
    { label: "1", x: 0, y: 0, r: r1, className: "circle-first" },
    { label: "2", x: x2 - x1, y: y2 - y1, r: r2, className: "circle-second" },
  ];
}

// Where the boundaries come closest: along the line of the centres, either
// facing each other (outside) or one inside the other.
function closestApproach(first, second) {
  const dx = second.x - first.x;
  const dy = second.y - first.y;
  const d = Math.hypot(dx, dy);
  const u = d > 0 ? { x: dx / d, y: dy / d } : { x: 1, y: 0 };
  const outside = d - (first.r + second.r);
  const inside = Math.abs(first.r - second.r) - d;
  const size = first.r + second.r + d;
  if (Math.abs(outside) <= Math.abs(inside)) {
    const at = { x: first.x + first.r * u.x, y: first.y + first.r * u.y };
    return { kind: "outside", gap: outside, size, at, u, near: first, far: second };
  }
  const [outer, inner] = first.r >= second.r ? [first, second] : [second, first];
  const v = outer === first ? u : { x: -u.x, y: -u.y };
  const at = { x: outer.x + outer.r * v.x, y: outer.y + outer.r * v.y };
  return { kind: "inside", gap: inside, size, at, u: v, near: outer, far: inner };
}

// The frame: the drawn circles (positive radii) and every centre.
function frameOf(circles) {
  const reach = (c) => Math.max(c.r, 0);
  const left = Math.min(...circles.map((c) => c.x - reach(c)));
  const right = Math.max(...circles.map((c) => c.x + reach(c)));
  const bottom = Math.min(...circles.map((c) => c.y - reach(c)));
  const top = Math.max(...circles.map((c) => c.y + reach(c)));
  const span = Math.max(right - left, top - bottom) * 1.25 || 1;
  const cx = (left + right) / 2;
  const cy = (bottom + top) / 2;
  return {
    span,
    X: (x) => kView / 2 + ((x - cx) / span) * kView,
    Y: (y) => kView / 2 - ((y - cy) / span) * kView,
  };
}

// A label beside a circle, kept inside the view box.
function label(svg, c, x, y, r) {
  const angle = c.label === "1" ? (3 * Math.PI) / 4 : Math.PI / 4;
  const reach = r + 12;
  const lx = Math.min(kView - 10, Math.max(10, x + reach * Math.cos(angle)));
  const ly = Math.min(kView - 6, Math.max(16, y - reach * Math.sin(angle)));
  svg.append(element("text", { x: lx, y: ly, class: `label ${c.className}`, "text-anchor": "middle" }, c.label));
}

// Draws one circle as what it is; returns what the words must add.
function drawCircle(svg, c, frame) {
  const x = frame.X(c.x);
  const y = frame.Y(c.y);
  const r = (c.r / frame.span) * kView;
  if (c.r > 0 && r >= kVisibleRadius) {
    svg.append(element("circle", { cx: x, cy: y, r, class: `shape ${c.className}` }));
    label(svg, c, x, y, r);
    return "drawn";
  }
  // A centre cross for a point, a negative radius or one too small to see,
  // and for the last a ring that marks where it is.
  const arm = 5;
  svg.append(element("path", { d: `M${x - arm},${y - arm}L${x + arm},${y + arm}M${x - arm},${y + arm}L${x + arm},${y - arm}`, class: `centre ${c.className}` }));
  if (c.r > 0) svg.append(element("circle", { cx: x, cy: y, r: kMarkerRadius, class: `marker ${c.className}` }));
  label(svg, c, x, y, c.r > 0 ? kMarkerRadius : arm);
  if (c.r < 0) return "negative";
  return c.r === 0 ? "point" : "tiny";
}

// One boundary near the closest points: `s` along the line of the centres
// (u) from the near circle's closest point, `t` across it; drawn turned as
// in the main picture, x to the right and y up.
function boundary(offset, bend, r, w, u) {
  const points = [];
  for (let i = -20; i <= 20; i++) {
    const t = (i / 20) * w;
    const s = offset + (bend * t * t) / (2 * r);
    const x = (s * u.x - t * u.y) / w;
    const y = (s * u.y + t * u.x) / w;
    points.push([kInset / 2 + x * (kInset / 2), kInset / 2 - y * (kInset / 2)]);
  }
  for (const [x, y] of points) {
    if (!Number.isFinite(x) || !Number.isFinite(y)) throw new Error("picture: an inset point is not finite");
  }
  return points;
}

// A boundary of the magnified view, with its circle's label beside it.
function edge(parent, points, circle) {
  parent.append(element("polyline", { points: points.map(([x, y]) => `${x.toFixed(2)},${y.toFixed(2)}`).join(" "), class: `edge ${circle.className}` }));
  const inView = points.filter(([x, y]) => x > 14 && x < kInset - 14 && y > 18 && y < kInset - 8);
  if (inView.length === 0) return;
  const [x, y] = inView[Math.floor(inView.length * (circle.label === "1" ? 0.15 : 0.85))];
  parent.append(element("text", { x: x + (circle.label === "1" ? -10 : 10), y: y + 6, class: `label ${circle.className}`, "text-anchor": "middle" }, circle.label));
}

// Which way the boundaries lie where the drawing cannot resolve the gap:
// the stored numbers' own, from exact arithmetic, as the explanation gives
// it: -1 they pass through each other, 0 they touch, 1 they are apart.
function exactSide(approach, stored) {
  if (!stored) return undefined;
  const order = approach.kind === "outside" ? stored.crossing : stored.containment;
  if (order === "equal") return 0;
  // Outside: the radius sum beyond the distance means overlap. Inside:
  // the radius difference beyond it means one lies within the other.
  const beyond = order === "greater";
  return approach.kind === "outside" ? (beyond ? -1 : 1) : beyond ? 1 : -1;
}

function insetPicture(approach, stored) {
  const resolved = Math.abs(approach.gap) > kResolved * approach.size;
  const w = resolved ? 2.5 * Math.abs(approach.gap) : approach.size * 1e-14;
  const side = resolved ? Math.sign(approach.gap) : exactSide(approach, stored);
  if (side === undefined) return null;
  const gap = resolved ? approach.gap : (side * w) / 3;
  const svg = element("svg", { viewBox: `0 0 ${kInset} ${kInset}`, role: "img", "aria-label": "The closest points, magnified" });
  const clip = element("clipPath", { id: "inset-clip" });
  clip.append(element("rect", { x: 0, y: 0, width: kInset, height: kInset }));
  svg.append(clip);
  const inside = element("g", { "clip-path": "url(#inset-clip)" });
  const { near, far } = approach;
  // Outside: the far circle's boundary faces the near one at s = gap.
  // Inside: the inner one's closest point lies at s = -gap.
  const farOffset = approach.kind === "outside" ? gap : -gap;
  const farBend = approach.kind === "outside" ? 1 : -1;
  // Not to scale, the bends are a sketch: visible, and the inner circle's
  // the stronger, as it is.
  const nearR = resolved ? near.r : 2 * w;
  const farR = resolved ? far.r : approach.kind === "outside" ? 2 * w : w;
  edge(inside, boundary(0, -1, nearR, w, approach.u), near);
  edge(inside, boundary(farOffset, farBend, farR, w, approach.u), far);
  svg.append(inside);
  svg.append(element("rect", { x: 0.5, y: 0.5, width: kInset - 1, height: kInset - 1, class: "frame" }));
  return { svg, resolved, side, magnification: approach.size / (2 * w) };
}

const sideWords = { "-1": "pass through each other", 0: "touch", 1: "do not meet" };

function insetCaption(approach, inset) {
  const parts = [`The square marks the closest points; beside it they are magnified about ${inset.magnification.toExponential(1)} times.`];
  if (inset.resolved) {
    parts.push(`There the boundaries ${sideWords[inset.side]}, drawn to scale.`);
  } else {
    parts.push(`Their gap is too small to draw to scale, so this view is a sketch: it shows the boundaries as they lie for the stored numbers in exact arithmetic, where they ${sideWords[inset.side]}.`);
  }
  return parts.join(" ");
}

function capitalised(text) {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function numberWords(reading, index) {
  const number = reading?.[index];
  return number ? `${number.name} (“${number.text}”)` : `number ${index + 1}`;
}

// Why there is no picture, true for each way a run can end early.
function noPictureWords(values, outcome, doc) {
  const names = ["x1", "y1", "r1", "x2", "y2", "r2"];
  if (outcome.end === "short") {
    const missing = doc?.verdict.missing_numbers ?? names.slice(Math.max(outcome.numbersRead, 0));
    return `No picture: the input holds ${Math.max(outcome.numbersRead, 0)} of the six numbers; ${missing.join(", ")} ${missing.length === 1 ? "is" : "are"} missing.`;
  }
  if (values.length < 6) {
    return `No picture: the program stopped while reading ${numberWords(doc?.reading, values.length)}, which is too large for its arithmetic.`;
  }
  const index = values.findIndex((v) => !Number.isFinite(v));
  const what = Number.isNaN(values[index]) ? "not a number (NaN)" : "infinite";
  return `No picture: ${numberWords(doc?.reading, index)} is ${what}, which cannot be drawn.`;
}

const circleWords = { first: "circle 1", second: "circle 2" };

// Draws into `figure` the six binary64 numbers as read (`values`), for a
// run that ended as `outcome` (the package's run()), with `doc` the
// explanation's JSON document.
export function drawCircles(figure, values, outcome, doc) {
  figure.replaceChildren();
  const notes = document.createElement("div");
  notes.className = "picture-notes";
  if (values.length < 6 || !values.every(Number.isFinite)) {
    paragraph(notes, noPictureWords(values, outcome, doc));
    figure.append(notes);
    return;
  }
  const circles = circlesOf(values);
  const frame = frameOf(circles);
  const svg = element("svg", { viewBox: `0 0 ${kView} ${kView}`, role: "img", "aria-label": "The two circles at scale, labelled 1 and 2" });
  const drawn = circles.map((c) => drawCircle(svg, c, frame));
  const pictures = document.createElement("div");
  pictures.className = "pictures";
  pictures.append(svg);
  const caption = document.createElement("figcaption");
  const how = drawn.map((state, i) =>
    state === "drawn" ? `circle ${i + 1} is drawn with a ${i === 0 ? "solid" : "dashed"} line` : `circle ${i + 1} is marked by a cross at its centre`);
  paragraph(caption, `${capitalised(how.join(", "))}; each is labelled with its number.`);
  values.forEach((v, i) => {
    if (i % 3 !== 2) return;
    const which = circleWords[i === 2 ? "first" : "second"];
    const state = drawn[i === 2 ? 0 : 1];
    const name = i === 2 ? "r1" : "r2";
    if (state === "negative") {
      paragraph(caption, `The radius of ${which} is negative (${name} = ${doc?.reading?.[i]?.text ?? v}), and no circle has a negative radius: only its centre is marked. The program does not reject it: it uses the signed number as it is in r1 − r2 and r1 + r2.`, "note");
    } else if (state === "point") {
      paragraph(caption, `The radius of ${which} is 0: it is a point, marked by a cross.`, "note");
    } else if (state === "tiny") {
      paragraph(caption, `${capitalised(which)} is too small to see at this scale (its radius is ${doc?.reading?.[i]?.text ?? v}): a ring marks where it is.`, "note");
    }
  });
  const answered = outcome.end === "answer";
  const exact = doc?.verdict.exact_as_read.answer;
  if (answered && exact !== null && exact !== undefined && exact !== outcome.relation) {
    paragraph(caption, `Drawn as the numbers are stored, where exact arithmetic gives ${exact}; the program's roundings make its answer ${outcome.relation} (see “Why, in plain words”).`);
  }
  const bothRound = circles.every((c) => c.r > 0);
  if (!answered) {
    paragraph(caption, "The program gave no answer for these numbers: the picture shows them as stored and decides nothing.");
  } else if (bothRound) {
    const approach = closestApproach(...circles);
    const near = approach.size > 0 && Math.abs(approach.gap) <= kNearlyTouching * approach.size;
    const inset = near ? insetPicture(approach, doc?.verdict.stages?.stored) : null;
    if (inset) {
      svg.append(element("rect", { x: frame.X(approach.at.x) - 8, y: frame.Y(approach.at.y) - 8, width: 16, height: 16, class: "frame dotted" }));
      pictures.append(inset.svg);
      paragraph(caption, insetCaption(approach, inset));
    } else if (!near) {
      paragraph(caption, "The boundaries are far from touching: no magnified view is needed.");
    }
  }
  figure.append(pictures, caption);
}
