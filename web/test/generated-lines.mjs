// Seeded input lines of every kind a run meets: short decimals, circles
// that touch in exact decimal arithmetic (decided by the roundings),
// special words and far exponents (faults among them), and lines cut short
// or broken by text, CR or 0x1A. ASCII, no LF.

// xorshift64*: the same lines for the same seed on every machine.
function generator(seed) {
  let state = BigInt(seed) | 1n;
  const next = () => {
    state ^= state >> 12n;
    state ^= (state << 25n) & 0xffffffffffffffffn;
    state ^= state >> 27n;
    return Number(((state * 0x2545f4914f6cdd1dn) & 0xffffffffffffffffn) >> 11n) / 2 ** 53;
  };
  return { below: (n) => Math.floor(next() * n), pick: (items) => items[Math.floor(next() * items.length)] };
}

// A decimal of up to `digits` digits with `decimals` of them after the point.
function decimal(random, digits, decimals) {
  const units = random.below(10 ** digits);
  const text = String(units).padStart(decimals + 1, "0");
  const point = text.length - decimals;
  const sign = random.below(4) === 0 ? "-" : "";
  return decimals === 0 ? sign + text : `${sign}${text.slice(0, point)}.${text.slice(point)}`;
}

// Centres 5t apart along a (3, 4) direction, radii s and s + 5t (touching
// inside) or 5t - s (touching outside), all short decimals: exact ties.
function touching(random) {
  const scale = 10 ** random.below(4);
  const t = (1 + random.below(999)) / scale;
  const s = (1 + random.below(999)) / scale;
  const inside = random.below(2) === 0;
  const text = (v) => String(Number(v.toFixed(8)));
  const r2 = inside ? s + 5 * t : 5 * t - s;
  return ["0", "0", text(s), text(3 * t), text(4 * t), text(r2)].join(" ");
}

const specials = ["+INF", "-INF", "+NAN", "-NAN", "1e308", "-1e308", "1e400", "2e4932", "1e-320", "8.98846567431158e307"];
const breakers = ["x", "\r", "\x1a", "1e", "-", "..5", "\t"];

function line(random) {
  const kind = random.below(10);
  if (kind < 4) return Array.from({ length: 6 }, () => decimal(random, 1 + random.below(6), random.below(4))).join(" ");
  if (kind < 7) return touching(random);
  const fields = Array.from({ length: 6 }, () => decimal(random, 3, random.below(3)));
  if (kind < 9) fields[random.below(6)] = random.pick(specials);
  else fields.splice(random.below(6), random.below(3), random.pick(breakers));
  return fields.join(random.below(8) === 0 ? "\r " : " ");
}

export function generatedLines(count, seed) {
  const random = generator(seed);
  return Array.from({ length: count }, () => line(random));
}
