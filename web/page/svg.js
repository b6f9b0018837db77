// SVG elements for the page's drawings. A numeric attribute that is not
// finite is a fault of the drawing code, never something to hand to the
// browser: it throws, naming the drawing, the element and the attribute.
const svgNS = "http://www.w3.org/2000/svg";

// Numbers are written to two decimals: finer than a pixel, and short.
export function svgElement(drawing, name, attributes = {}, text = "") {
  const node = document.createElementNS(svgNS, name);
  for (const [key, value] of Object.entries(attributes)) {
    if (typeof value === "number" && !Number.isFinite(value)) throw new Error(`${drawing}: ${name} ${key} is ${value}`);
    node.setAttribute(key, typeof value === "number" ? String(Math.round(value * 100) / 100) : value);
  }
  if (text) node.textContent = text;
  return node;
}
