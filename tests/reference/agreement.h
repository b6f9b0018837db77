// How the program's results and the reference's are held side by side: the
// two name their faults separately, so that neither depends on the other.
#pragma once

#include "circles/classify.h"
#include "circles/run.h"
#include "fpenv/fpenv.h"
#include "reference/reference.h"

namespace circles::reference {

// The program has no division-by-zero fault (it never divides by zero), so
// a reference that finds one can agree with no program result.
inline bool fault_has_program_counterpart(Fault fault) { return fault != Fault::DivideByZero; }

inline circles::Fault program_fault(Fault fault) {
    switch (fault) {
        case Fault::None:
        case Fault::DivideByZero: return circles::Fault::None;
        case Fault::Invalid: return circles::Fault::InvalidOperation;
        case Fault::Overflow: return circles::Fault::Overflow;
    }
    return circles::Fault::None;
}

inline FaultStep program_step(Step step) {
    switch (step) {
        case Step::None: return FaultStep::None;
        case Step::Centre: return FaultStep::CentreDifference;
        case Step::Distance: return FaultStep::DistanceRounding;
        case Step::RadiusDifference: return FaultStep::RadiusDifference;
        case Step::Containment: return FaultStep::Containment;
        case Step::RadiusSum: return FaultStep::RadiusSum;
    }
    return FaultStep::None;
}

// The same fault at the same step, or the same relation.
inline bool same_classification(const circles::Classification& got, const Classification& want) {
    if (!fault_has_program_counterpart(want.fault)) return false;
    if (got.fault != program_fault(want.fault)) return false;
    if (got.fault != circles::Fault::None) return got.fault_step == program_step(want.step);
    return static_cast<int>(got.relation) == want.relation;
}

// The same end, and the same answer, count or fault within it.
inline bool same_outcome(const RunOutcome& got, const Outcome& want) {
    if (!fault_has_program_counterpart(want.fault)) return false;
    switch (want.end) {
        case Outcome::End::Answer: return got.end == RunEnd::Answer && static_cast<int>(got.relation) == want.relation;
        case Outcome::End::ShortInput: return got.end == RunEnd::ShortInput && got.numbers_read == want.numbers_read;
        case Outcome::End::Faulted: return got.end == RunEnd::Faulted && got.fault == program_fault(want.fault);
    }
    return false;
}

}  // namespace circles::reference
