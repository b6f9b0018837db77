/*
 * Builds the decision line: a number line centred on the program's D, the binary64 squared
 * distance, measured in units of D's binary64 ulp. Ticks mark D and its binary64 neighbours. Marks
 * place the squared distance and the squared radii as written, as stored and as computed on the
 * same line. Each mark carries its exact decimal, a 17-digit decimal and its offset (value − D) /
 * spacing to 10 digits. telling_comparison picks whether the radii are a difference or a sum. A
 * quantity whose exact value cannot be had is left off the line rather than stopping it.
 */
#include "line.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "exact.h"
#include "written.h"

namespace circles::explain {

namespace {

using Step = EvaluationStep;
using Six = std::array<Rational, kCircleNumbers>;

constexpr int kOffsetDigits = 10;
constexpr int kShortDigits = 17;
// Binary64 neighbours shown on each side of D.
constexpr int kNeighbours = 3;

// Gives all six read numbers as exact rationals, or nullopt if exact_binary64 gives none for any
// one of them. In that case no stored mark is drawn.
std::optional<Six> stored_numbers(const RunTrace& trace) {
    Six six;
    for (int i = 0; i < kCircleNumbers; ++i) {
        const std::optional<Exact> value = exact_binary64(trace.reading.numbers[i].value);
        if (!value) return std::nullopt;
        six[i] = value->value;
    }
    return six;
}

Rational squared_distance(const Six& v) {
    // Numbers 0, 1 and 3, 4 are the two centres, and 2 and 5 the two radii.
    const Rational dx = v[0] - v[3], dy = v[1] - v[4];
    return dx * dx + dy * dy;
}

Rational squared_radii(const Six& v, Comparison comparison) {
    // Containment uses r1 − r2 and crossing r1 + r2. Squaring makes the sign of the difference
    // irrelevant.
    const Rational r = comparison == Comparison::Containment ? Rational(v[2] - v[5]) : Rational(v[2] + v[5]);
    return r * r;
}

// Equal counts as contained, matching the containment test (r1 − r2)^2 >= d^2.
bool contained(StepOrder order) { return order == StepOrder::Equal || order == StepOrder::Greater; }

// The comparison whose outcome the stages disagree on, the evaluation's
// first; where they all agree, the one that gave the program's answer.
Comparison telling_comparison(const ShownVerdict& verdict) {
    if (verdict.evaluation_decided) return verdict.decided_comparison;
    const StageView& written = verdict.stages[static_cast<int>(Stage::Written)];
    const StageView& stored = verdict.stages[static_cast<int>(Stage::Stored)];
    const StageView& computed = verdict.stages[static_cast<int>(Stage::Computed)];
    // Only the written and stored views are compared here. For example, a written containment of
    // Less against a stored Equal disagrees on containment. A crossing counts only as Greater or
    // not.
    if (written.known && stored.known) {
        if (contained(written.containment) != contained(stored.containment)) return Comparison::Containment;
        if ((written.crossing == StepOrder::Greater) != (stored.crossing == StepOrder::Greater)) {
            return Comparison::Crossing;
        }
    }
    // No disagreement: containment if the computed stage contained, else crossing, since crossing
    // is only reached after containment fails.
    return contained(computed.containment) ? Comparison::Containment : Comparison::Crossing;
}

struct Placing {
    Rational distance;  // the program's D
    // The ulp of D in binary64; every offset on the line is a multiple or fraction of it.
    Rational spacing;
};

// For example, a value of D + 1.5·spacing gives "1.5", and D itself gives 0.
std::string offset_of(const Rational& value, const Placing& at) {
    return decimal((value - at.distance) / at.spacing, kOffsetDigits);
}

LineMark mark(LineQuantity quantity, Stage stage, const Rational& value, const Placing& at, bool unrounded = false) {
    // The unrounded flag marks the extended sum s before it was rounded to D.
    return {quantity, stage, unrounded, exact_decimal(value), decimal(value, kShortDigits), offset_of(value, at)};
}

// A written quantity, n x 10^exp10, kept unreduced: a written decimal may
// be long, and reducing it would cost far more than its digits.
LineMark written_mark(LineQuantity quantity, const Integer& n, long exp10, const Placing& at) {
    // Since exp10 <= 0, scale is a whole power of ten of at least 1.
    const Integer scale = power_of_ten(-exp10);  // exp10 <= 0
    // (n / scale - D) / spacing, D and the spacing each a fraction.
    const Integer& dn = numerator(at.distance);
    const Integer& dd = denominator(at.distance);
    const Integer& sn = numerator(at.spacing);
    const Integer& sd = denominator(at.spacing);
    // This is the offset as one fraction p/q in integers. For example, n = 25 with exp10 = −1 is
    // 2.5; with D = 2 and spacing 1/2, p = (25·1 − 2·10)·2 = 10 and q = 10·1·1 = 10, which gives
    // an offset of 1.
    const Integer offset_p = (n * dd - dn * scale) * sd;
    const Integer offset_q = scale * dd * sn;
    return {quantity,
            Stage::Written,
            false,
            exact_decimal(n, exp10),
            decimal(n, scale, kShortDigits),
            decimal(offset_p, offset_q, kOffsetDigits)};
}

// The written squared distance and squared radii.
std::pair<LineMark, LineMark> written_marks(const CommonScale& written, Comparison comparison, const Placing& at) {
    // All six written values are integers sharing one exp10, so differences need no rescaling. For
    // example, 1.5 and 0.25 become 150 and 25 at exp10 −2, and their squares are at −4.
    const Integer* v = written.values;
    const Integer dx = v[0] - v[3], dy = v[1] - v[4];
    const Integer r = comparison == Comparison::Containment ? Integer(v[2] - v[5]) : Integer(v[2] + v[5]);
    const long exp10 = 2 * written.exp10;  // of the squares
    return {written_mark(LineQuantity::Distance, dx * dx + dy * dy, exp10, at),
            written_mark(LineQuantity::Radii, r * r, exp10, at)};
}

std::optional<Rational> extended_step(const RunTrace& trace, Step step) {
    // A step that never ran gives nullopt, as does one whose extended result has no exact value.
    if (trace.evaluation.steps_run <= static_cast<int>(step)) return std::nullopt;
    const std::optional<Exact> value = exact_extended(trace.evaluation.steps[static_cast<int>(step)].extended);
    if (!value) return std::nullopt;
    return value->value;
}

void add_ticks(double distance, const Placing& at, DecisionLine& line) {
    double tick = distance;
    // Walks down kNeighbours binary64 values, then up 2·kNeighbours + 1 values: D with three on
    // each side. A value without an exact form, such as an infinity, is skipped. Offsets are whole
    // numbers except across a power-of-two boundary, where the spacing changes.
    for (int i = 0; i < kNeighbours; ++i) tick = std::nextafter(tick, -INFINITY);
    for (int i = 0; i <= 2 * kNeighbours; ++i, tick = std::nextafter(tick, INFINITY)) {
        const std::optional<Exact> value = exact_binary64(tick);
        if (value) line.ticks.push_back({exact_decimal(*value), offset_of(value->value, at)});
    }
}

}  // namespace

DecisionLine decision_line(const RunTrace& trace, const std::vector<std::string>& texts, const ShownVerdict& verdict) {
    DecisionLine line;
    // Runs that did not answer get the default line, not present, with no ticks or marks.
    if (verdict.outcome.end != RunEnd::Answer) return line;
    const double distance = trace.evaluation.steps[static_cast<int>(Step::SquaredDistance)].binary64;
    const std::optional<Exact> d = exact_binary64(distance);
    // A D with no exact value, such as an infinity, also leaves the line absent.
    if (!d) return line;
    line.present = true;
    line.comparison = telling_comparison(verdict);
    // The spacing is D's own ulp, so D sits at offset 0 and its upper neighbour at 1.
    const Placing at{d->value, ulp(d->value, Format::Binary64)};
    line.spacing = exact_decimal(at.spacing);
    add_ticks(distance, at, line);

    using Q = LineQuantity;
    NoExactAnswer missing = NoExactAnswer::None;
    const std::optional<CommonScale> written =
        verdict.stages[static_cast<int>(Stage::Written)].known ? common_scale(texts, missing) : std::nullopt;
    const std::optional<Six> stored = stored_numbers(trace);
    std::optional<std::pair<LineMark, LineMark>> as_written;
    if (written) as_written = written_marks(*written, line.comparison, at);
    // In the order the explanation tells them: the distance, then the radii,
    // each as written, as stored, as computed.
    if (as_written) line.marks.push_back(as_written->first);
    if (stored) line.marks.push_back(mark(Q::Distance, Stage::Stored, squared_distance(*stored), at));
    if (const auto s = extended_step(trace, Step::SumOfSquares)) {
        line.marks.push_back(mark(Q::Distance, Stage::Computed, *s, at, true));
    }
    // The program's D is always marked, at offset 0, whatever else is missing.
    line.marks.push_back(mark(Q::Distance, Stage::Computed, at.distance, at));
    if (as_written) line.marks.push_back(as_written->second);
    if (stored) line.marks.push_back(mark(Q::Radii, Stage::Stored, squared_radii(*stored, line.comparison), at));
    // Picks the squared-radius step that belongs to the telling comparison.
    const Step squared =
        line.comparison == Comparison::Containment ? Step::RadiusDifferenceSquared : Step::RadiusSumSquared;
    // Left out when that step did not run or has no exact value.
    if (const auto radii = extended_step(trace, squared))
        line.marks.push_back(mark(Q::Radii, Stage::Computed, *radii, at));
    return line;
}

}  // namespace circles::explain
