// The rows of the case tables in tests/cases/ (CIRCLES_CASES), for the
// JavaScript tests: `input => outcome`, blank lines and # comments skipped,
// each row with where it stands (file:line).
import { readFileSync } from "node:fs";
import { join } from "node:path";

export function rows(name) {
  const lines = readFileSync(join(process.env.CIRCLES_CASES, name), "utf8").split("\n");
  const found = [];
  lines.forEach((raw, i) => {
    const line = raw.trim();
    if (line === "" || line.startsWith("#")) return;
    const arrow = line.lastIndexOf("=>");
    found.push({ where: `${name}:${i + 1}`, input: line.slice(0, arrow).trim(), outcome: line.slice(arrow + 2).trim() });
  });
  return found;
}

// The bytes of a double-quoted field (\r \n \t \\ \" \xHH).
export function unescape(quoted) {
  const body = quoted.slice(1, -1);
  const bytes = [];
  for (let i = 0; i < body.length; ) {
    if (body[i] !== "\\") {
      bytes.push(body.charCodeAt(i++));
      continue;
    }
    const kind = body[i + 1];
    if (kind === "x") {
      bytes.push(parseInt(body.slice(i + 2, i + 4), 16));
      i += 4;
      continue;
    }
    bytes.push({ r: 13, n: 10, t: 9 }[kind] ?? kind.charCodeAt(0));
    i += 2;
  }
  return Uint8Array.from(bytes);
}
