#include "verdict.h"

#include <algorithm>
#include <optional>

#include "shown.h"
#include "written.h"

namespace circles::explain {

namespace {

using Step = EvaluationStep;

template <typename Number>
StepOrder order_of(const Number& left, const Number& right) {
    if (left < right) return StepOrder::Less;
    return left == right ? StepOrder::Equal : StepOrder::Greater;
}

// The evaluation's two decisions in exact arithmetic: containment when
// (r1 - r2)^2 >= d^2, crossing when (r1 + r2)^2 > d^2. Scaling all six
// numbers by one positive factor changes neither.
template <typename Number>
StageView exact_view(const Number (&v)[kCircleNumbers]) {
    const Number dx = v[0] - v[3], dy = v[1] - v[4];
    const Number d2 = dx * dx + dy * dy;
    const Number dr = v[2] - v[5], sr = v[2] + v[5];
    StageView view{true, order_of(Number(dr * dr), d2), order_of(Number(sr * sr), d2), 0};
    if (view.containment != StepOrder::Less) {
        view.answer = dr > 0 ? 2 : -2;
    } else {
        view.answer = view.crossing == StepOrder::Greater ? 1 : 0;
    }
    return view;
}

ExactAnswer answer_of(const StageView& view) { return {NoExactAnswer::None, view.answer}; }

// On the texts as written: every number as an integer times one common
// power of ten, so that the comparisons need integers only.
ExactAnswer answer_as_written(const std::vector<std::string>& texts, StageView& view) {
    NoExactAnswer missing = NoExactAnswer::None;
    const std::optional<CommonScale> scale = common_scale(texts, missing);
    if (!scale) return {missing, 0};
    view = exact_view(scale->values);
    return answer_of(view);
}

std::optional<Rational> exact_read(const NumberTrace& number) {
    const std::optional<Exact> value = exact_binary64(number.value);
    if (!value) return std::nullopt;
    return value->value;
}

ExactAnswer answer_as_read(const RunTrace& trace, StageView& view) {
    Rational values[kCircleNumbers];
    for (int i = 0; i < kCircleNumbers; ++i) {
        const std::optional<Rational> value = exact_read(trace.reading.numbers[i]);
        if (!value) return {NoExactAnswer::ReadNotFinite, 0};
        values[i] = *value;
    }
    view = exact_view(values);
    return answer_of(view);
}

// The program's own comparisons, for an answer.
StageView computed_view(const RunTrace& trace) {
    const EvaluationTrace& t = trace.evaluation;
    StageView view;
    view.known = true;
    view.containment = t.steps[static_cast<int>(Step::Containment)].order;
    if (t.steps_run > static_cast<int>(Step::Crossing)) view.crossing = t.steps[static_cast<int>(Step::Crossing)].order;
    view.answer = static_cast<int>(trace.outcome.relation);
    return view;
}

// ---- which roundings decided ------------------------------------------------------
//
// A comparison of two evaluated sides L and D went the other way than in
// exact arithmetic. Each side is a chain of roundings; replacing the exact
// result by the program's rounded one, one step at a time in the program's
// order, changes the gap L - D by a telescoping sum of exact amounts, one
// per rounding, that adds up to the whole difference. The roundings whose
// amount has the sign of the program's side put the comparison there.

struct Contribution {
    Step step;
    Rational amount;  // change of L - D
};

Rational extended_value(const EvaluationTrace& trace, Step step) {
    return exact_extended(trace.steps[static_cast<int>(step)].extended)->value;
}

Rational binary64_value(const EvaluationTrace& trace, Step step) {
    return exact_binary64(trace.steps[static_cast<int>(step)].binary64)->value;
}

Rational square(const Rational& x) { return x * x; }

// D's chain: (x1-x2)^2 + (y1-y2)^2, then the program's dx, dy, dx^2, dy^2,
// s and D in turn. Its amounts count against the gap.
void distance_chain(const EvaluationTrace& t, const Rational (&v)[kCircleNumbers], std::vector<Contribution>& out) {
    const Rational dx = extended_value(t, Step::CentreDifferenceX), dy = extended_value(t, Step::CentreDifferenceY);
    const Rational dx2 = extended_value(t, Step::SquareX), dy2 = extended_value(t, Step::SquareY);
    const Rational chain[] = {square(v[0] - v[3]) + square(v[1] - v[4]),
                              square(dx) + square(v[1] - v[4]),
                              square(dx) + square(dy),
                              dx2 + square(dy),
                              dx2 + dy2,
                              extended_value(t, Step::SumOfSquares),
                              binary64_value(t, Step::SquaredDistance)};
    const Step steps[] = {Step::CentreDifferenceX, Step::CentreDifferenceY, Step::SquareX,
                          Step::SquareY,           Step::SumOfSquares,      Step::SquaredDistance};
    for (int i = 0; i < 6; ++i) out.push_back({steps[i], chain[i] - chain[i + 1]});
}

// A radius side: (r1 -+ r2)^2, then the program's extended r1 -+ r2, its
// binary64 rounding and its square. Its amounts count for the gap.
void radius_chain(const EvaluationTrace& t, const Rational& exact, Step first, std::vector<Contribution>& out) {
    const Step rounded = static_cast<Step>(static_cast<int>(first) + 1);
    const Step squared = static_cast<Step>(static_cast<int>(first) + 2);
    const Rational chain[] = {square(exact), square(extended_value(t, first)), square(binary64_value(t, rounded)),
                              extended_value(t, squared)};
    const Step steps[] = {first, rounded, squared};
    for (int i = 0; i < 3; ++i) out.push_back({steps[i], chain[i + 1] - chain[i]});
}

void find_deciding(const RunTrace& trace, const std::vector<ShownStep>& steps, ShownVerdict& verdict) {
    const EvaluationTrace& t = trace.evaluation;
    Rational v[kCircleNumbers];
    for (int i = 0; i < kCircleNumbers; ++i) v[i] = *exact_read(trace.reading.numbers[i]);
    const Rational d2 = square(v[0] - v[3]) + square(v[1] - v[4]);
    const Rational containment_gap = square(v[2] - v[5]) - d2;
    const bool program_contains = t.steps[static_cast<int>(Step::Containment)].order != StepOrder::Less;
    std::vector<Contribution> amounts;
    Rational gap;
    bool program_side_positive = false;
    if (program_contains != (containment_gap >= 0)) {
        verdict.decided_comparison = Comparison::Containment;
        gap = containment_gap;
        program_side_positive = program_contains;  // contained: L - D >= 0
        radius_chain(t, v[2] - v[5], Step::RadiusDifference, amounts);
    } else if (!program_contains) {
        verdict.decided_comparison = Comparison::Crossing;
        gap = square(v[2] + v[5]) - d2;
        program_side_positive = t.steps[static_cast<int>(Step::Crossing)].order == StepOrder::Greater;
        radius_chain(t, v[2] + v[5], Step::RadiusSum, amounts);
    } else {
        return;
    }
    distance_chain(t, v, amounts);
    std::stable_sort(amounts.begin(), amounts.end(),
                     [](const Contribution& a, const Contribution& b) { return a.step < b.step; });
    for (const Contribution& c : amounts) {
        if (c.amount == 0 || (c.amount > 0) != program_side_positive) continue;
        const ShownStep& step = steps[static_cast<int>(c.step)];
        const std::string share = gap == 0 ? "" : show_ratio(abs(c.amount / gap));
        verdict.deciding.push_back({step.step, step.rounding, share});
    }
}

// ---- the whole verdict ------------------------------------------------------------------

void describe_outcome(const RunTrace& trace, ShownVerdict& verdict) {
    const RunOutcome& outcome = trace.outcome;
    const RunText text = run_text(outcome);
    verdict.outcome = outcome;
    verdict.message.assign(text.bytes, text.size);
    while (!verdict.message.empty() && (verdict.message.back() == '\n' || verdict.message.back() == '\r')) {
        verdict.message.pop_back();
    }
    verdict.exit_status = exit_status(outcome);
    if (outcome.end != RunEnd::Faulted) return;
    verdict.reading_faulted = !trace.evaluated;
    if (trace.evaluated) verdict.fault_step = trace.evaluation.result.fault_step;
}

bool known(const ExactAnswer& answer) { return answer.missing == NoExactAnswer::None; }

}  // namespace

ShownVerdict judge(const RunTrace& trace, const std::vector<std::string>& texts, const std::vector<ShownStep>& steps) {
    ShownVerdict verdict;
    describe_outcome(trace, verdict);
    if (!trace.evaluated) {
        const NoExactAnswer missing =
            verdict.outcome.end == RunEnd::Faulted ? NoExactAnswer::ReadingFaulted : NoExactAnswer::ShortInput;
        verdict.as_written = verdict.as_read = {missing, 0};
        if (missing == NoExactAnswer::ShortInput) {
            for (int i = std::max(verdict.outcome.numbers_read, 0); i < kCircleNumbers; ++i) {
                verdict.missing_numbers.push_back(i);
            }
        }
        return verdict;
    }
    verdict.as_written = answer_as_written(texts, verdict.stages[static_cast<int>(Stage::Written)]);
    verdict.as_read = answer_as_read(trace, verdict.stages[static_cast<int>(Stage::Stored)]);
    if (verdict.outcome.end == RunEnd::Answer) verdict.stages[static_cast<int>(Stage::Computed)] = computed_view(trace);
    verdict.reading_decided =
        known(verdict.as_written) && known(verdict.as_read) && verdict.as_written.answer != verdict.as_read.answer;
    verdict.evaluation_decided = verdict.outcome.end == RunEnd::Answer && known(verdict.as_read) &&
                                 verdict.as_read.answer != static_cast<int>(verdict.outcome.relation);
    if (verdict.evaluation_decided) find_deciding(trace, steps, verdict);
    return verdict;
}

}  // namespace circles::explain
