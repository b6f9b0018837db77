// The picture: the two circles at scale, and an inset magnified on the
// closest points of their boundaries where they nearly touch. This is
// drawing only: the answer shown beside it is the program's, never one
// computed here, and where the gap is below what binary64 drawing
// arithmetic resolves the inset draws it on the side the program decided.
const svgNS = "http://www.w3.org/2000/svg";
const kView = 400; // the main picture's view box side
const kInset = 200; // the inset's
// Boundaries closer than this share of the picture's size nearly touch.
const kNearlyTouching = 0.02;
// Gaps below this share of the sizes involved are rounding noise here.
const kResolved = 1e-12;

function element(name, attributes = {}, text = "") {
  const node = document.createElementNS(svgNS, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (text) node.textContent = text;
  return node;
}

function caption(figure, text) {
  const node = document.createElement("figcaption");
  node.textContent = text;
  figure.append(node);
}

// Values this large would overflow the drawing's sums: the picture is the
// same at any scale, so they are scaled down together.
function drawable(values) {
  const largest = Math.max(...values.map(Math.abs));
  const scale = largest > 1e300 ? largest : 1;
  const [x1, y1, r1, x2, y2, r2] = values.map((v) => v / scale);
  return [
    { x: x1, y: y1, r: Math.abs(r1), name: "first", className: "circle-first" },
    { x: x2, y: y2, r: Math.abs(r2), name: "second", className: "circle-second" },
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

function mainPicture(circles, approach) {
  const left = Math.min(...circles.map((c) => c.x - c.r));
  const right = Math.max(...circles.map((c) => c.x + c.r));
  const bottom = Math.min(...circles.map((c) => c.y - c.r));
  const top = Math.max(...circles.map((c) => c.y + c.r));
  const span = Math.max(right - left, top - bottom) * 1.1 || 1;
  const cx = (left + right) / 2;
  const cy = (bottom + top) / 2;
  const X = (x) => kView / 2 + ((x - cx) / span) * kView;
  const Y = (y) => kView / 2 - ((y - cy) / span) * kView;
  const svg = element("svg", { viewBox: `0 0 ${kView} ${kView}`, role: "img", "aria-label": "The two circles at scale" });
  for (const c of circles) {
    const r = (c.r / span) * kView;
    svg.append(element("circle", { cx: X(c.x), cy: Y(c.y), r, fill: "none", class: c.className, "stroke-width": 2 }));
    svg.append(element("circle", { cx: X(c.x), cy: Y(c.y), r: 2.5, class: c.className, fill: "currentColor" }));
  }
  if (approach) {
    svg.append(element("rect", { x: X(approach.at.x) - 8, y: Y(approach.at.y) - 8, width: 16, height: 16, fill: "none", stroke: "currentColor", "stroke-dasharray": "3 2" }));
  }
  return svg;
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
    points.push(`${(kInset / 2 + x * (kInset / 2)).toFixed(2)},${(kInset / 2 - y * (kInset / 2)).toFixed(2)}`);
  }
  return points.join(" ");
}

function insetPicture(approach, relation) {
  const resolved = Math.abs(approach.gap) > kResolved * approach.size;
  const w = resolved ? 2.5 * Math.abs(approach.gap) : approach.size * 1e-14;
  // Unresolved: a third of the window, on the program's side. Whether they
  // face each other or one lies inside the other, the boundaries pass
  // through each other exactly when the circles cross.
  const sign = relation === 1 ? -1 : 1;
  const gap = resolved ? approach.gap : (sign * w) / 3;
  const svg = element("svg", { viewBox: `0 0 ${kInset} ${kInset}`, role: "img", "aria-label": "The closest points, magnified" });
  svg.append(element("rect", { x: 0, y: 0, width: kInset, height: kInset, fill: "none", stroke: "currentColor" }));
  const { near, far } = approach;
  // Outside: the far circle's boundary faces the near one at s = gap.
  // Inside: the inner one's closest point lies at s = -gap.
  const farOffset = approach.kind === "outside" ? gap : -gap;
  const farBend = approach.kind === "outside" ? 1 : -1;
  svg.append(element("polyline", { points: boundary(0, -1, near.r, w, approach.u), fill: "none", class: near.className, "stroke-width": 2 }));
  svg.append(element("polyline", { points: boundary(farOffset, farBend, far.r, w, approach.u), fill: "none", class: far.className, "stroke-width": 2 }));
  return { svg, resolved, magnification: approach.size / (2 * w), gap };
}

const relationWords = { 2: "the first encloses the second", "-2": "the second encloses the first", 1: "they cross", 0: "they are apart" };

function insetCaption(approach, inset, relation, verdict) {
  const parts = [`Closest points, magnified about ${inset.magnification.toExponential(1)} times.`];
  parts.push(inset.resolved
    ? `The gap between the boundaries is about ${approach.gap.toPrecision(3)} as drawn.`
    : "The gap is below what this drawing's arithmetic resolves: drawn on the side the program decided.");
  if (verdict?.exact_as_read?.answer !== undefined) parts.push(`Exact arithmetic on the numbers as read: ${relationWords[verdict.exact_as_read.answer]}.`);
  if (relation !== undefined) parts.push(`The program: ${relationWords[relation]}.`);
  return parts.join(" ");
}

// Draws into `figure`: values are the six binary64 numbers as read.
export function drawCircles(figure, values, outcome, verdict) {
  figure.replaceChildren();
  if (values.length < 6) return caption(figure, "No picture: fewer than six numbers were read.");
  if (!values.every(Number.isFinite)) return caption(figure, "No picture: a value is infinite or NaN.");
  const circles = drawable(values);
  const approach = closestApproach(...circles);
  const near = approach.size > 0 && Math.abs(approach.gap) <= kNearlyTouching * approach.size;
  const relation = outcome.end === "answer" ? outcome.relation : undefined;
  const pictures = document.createElement("div");
  pictures.className = "pictures";
  pictures.append(mainPicture(circles, near ? approach : null));
  figure.append(pictures);
  if (!near) return caption(figure, "The first circle in green, the second in red. The boundaries are far from touching: no inset.");
  const inset = insetPicture(approach, relation);
  pictures.append(inset.svg);
  caption(figure, `The first circle in green, the second in red; the square marks the inset. ${insetCaption(approach, inset, relation, verdict)}`);
}
