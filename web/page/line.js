// The deciding comparison on a number line: the squared distance of the
// centres and the squared radii (difference or sum) as written, as stored
// and as computed, placed by their distance from the program's D in units
// of the gap to the next binary64 number (the explanation's `line`), with
// D's binary64 neighbours as ticks where the scale lets them be told apart.
import { svgElement } from "./svg.js";

const kWidth = 360;
const kMargin = 16;
const kRow = 14; // one row of labels
const kNearRange = 16; // spacings: below this the ticks are drawn
const kCharWidth = 6; // an estimate for 11 px labels

const element = (...args) => svgElement("line", ...args);

export const quantityWords = {
  distance: "the squared distance of the centres",
  containment: "the squared difference of the radii",
  crossing: "the squared sum of the radii",
};

export function markWords(mark) {
  if (mark.stage !== "computed") return `as ${mark.stage}`;
  if (mark.unrounded) return "computed, before rounding (s)";
  return mark.quantity === "distance" ? "computed: D" : "computed";
}

// Marks of one exact value share a label.
function grouped(marks) {
  const groups = [];
  for (const mark of marks) {
    const same = groups.find((g) => g.quantity === mark.quantity && g.marks[0].exact === mark.exact);
    if (same) same.marks.push(mark);
    else groups.push({ quantity: mark.quantity, offset: mark.offset, marks: [mark] });
  }
  return groups;
}

// x for each offset: to scale where every offset is a finite number,
// else in order only (the caption says which).
function placing(line) {
  const offsets = line.marks.map((m) => Number(m.offset));
  const toScale = offsets.every(Number.isFinite);
  if (!toScale) {
    const order = [...new Set(line.marks.map((m) => m.offset))].sort((a, b) => compareDecimal(a, b));
    const step = (kWidth - 2 * kMargin) / Math.max(order.length - 1, 1);
    return { toScale, near: false, x: (offset) => kMargin + order.indexOf(offset) * step };
  }
  let lo = Math.min(...offsets);
  let hi = Math.max(...offsets);
  const near = hi - lo <= kNearRange;
  if (near) {
    lo = Math.min(lo, -1) - 0.6;
    hi = Math.max(hi, 1) + 0.6;
  } else {
    const pad = (hi - lo) * 0.08;
    lo -= pad;
    hi += pad;
  }
  return { toScale, near, lo, hi, x: (offset) => kMargin + ((Number(offset) - lo) / (hi - lo)) * (kWidth - 2 * kMargin) };
}

// Two decimals' order, by their values as far as a number can tell, for
// the in-order placing only.
function compareDecimal(a, b) {
  const x = Number(a);
  const y = Number(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Labels into rows so that none overlaps the one before it in its row.
function rowsFor(groups, x) {
  const ends = [];
  return groups
    .map((g) => ({ ...g, at: x(g.offset), text: g.marks.map(markWords).join(" = ") }))
    .sort((a, b) => a.at - b.at)
    .map((g) => {
      const width = g.text.length * kCharWidth;
      const left = Math.max(kMargin / 2, Math.min(kWidth - width - kMargin / 2, g.at - width / 2));
      let row = ends.findIndex((end) => end < left);
      if (row < 0) row = ends.push(0) - 1;
      ends[row] = left + width + 4;
      return { ...g, left, row };
    });
}

// The line as an SVG; `comparison` names the radii's quantity.
export function drawLine(line) {
  const where = placing(line);
  const groups = grouped(line.marks);
  const above = rowsFor(groups.filter((g) => g.quantity === "distance"), where.x);
  const below = rowsFor(groups.filter((g) => g.quantity === "radii"), where.x);
  const rowsAbove = Math.max(1, ...above.map((g) => g.row + 1));
  const rowsBelow = Math.max(1, ...below.map((g) => g.row + 1));
  const axis = 10 + rowsAbove * kRow + 10;
  const height = axis + 10 + rowsBelow * kRow + 22;
  const svg = element("svg", { viewBox: `0 0 ${kWidth} ${height}`, role: "img", "aria-label": "The deciding comparison on a number line; the table below lists the same values" });
  svg.append(element("line", { x1: kMargin / 2, y1: axis, x2: kWidth - kMargin / 2, y2: axis, class: "axis" }));
  if (where.near) {
    for (const tick of line.ticks) {
      const offset = Number(tick.offset);
      if (offset < where.lo || offset > where.hi) continue;
      const x = where.x(tick.offset);
      svg.append(element("line", { x1: x, y1: axis - 6, x2: x, y2: axis + 6, class: "tick" }));
      if (offset === 0) svg.append(element("text", { x, y: height - 6, "text-anchor": "middle", class: "tick-label" }, "D"));
    }
  }
  // Each label hangs on a thin leader from its mark.
  for (const g of above) {
    const y = axis - 12 - g.row * kRow;
    if (g.row > 0) svg.append(element("line", { x1: g.at, y1: axis - 8, x2: g.at, y2: y + 3, class: "leader" }));
    svg.append(element("circle", { cx: g.at, cy: axis - 4, r: 4, class: "distance" }));
    svg.append(element("text", { x: g.left, y, class: "distance" }, g.text));
  }
  for (const g of below) {
    const y = axis + 22 + g.row * kRow;
    if (g.row > 0) svg.append(element("line", { x1: g.at, y1: axis + 8, x2: g.at, y2: y - 10, class: "leader" }));
    svg.append(element("rect", { x: g.at - 3.5, y: axis + 1, width: 7, height: 7, class: "radii" }));
    svg.append(element("text", { x: g.left, y, class: "radii" }, g.text));
  }
  return { svg, where };
}
