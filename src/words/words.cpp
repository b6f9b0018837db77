/*
 * Holds, for each enumeration, a table of terms (code, enumerator name, short word, phrase), and
 * looks up a single term by value or a whole table by vocabulary. kTables is indexed by the
 * Vocabulary value, so its entries must stay in that enumeration's order. Fault, FaultStep, RunEnd
 * and NumberStatus find their term by using the value as an index, which the static_asserts tie to
 * each term's code. CircleRelation's codes (2, -2, 1, 0) are not positions, so its lookup goes
 * through a switch.
 */
#include "circles/words.h"

namespace circles {

namespace {

// Each enumeration's terms in the order of its declaration.
constexpr Term kRelations[] = {
    {2, "FirstEnclosesSecond", "2", "the first circle encloses the second"},
    {-2, "SecondEnclosesFirst", "-2", "the second circle encloses the first"},
    {1, "Crossing", "1", "the boundaries cross"},
    {0, "Apart", "0", "the circles are apart"},
};

constexpr Term kFaults[] = {
    {0, "None", "none", "no fault"},
    {1, "InvalidOperation", "invalid", "invalid operation"},
    {2, "Overflow", "overflow", "overflow"},
};

constexpr Term kFaultSteps[] = {
    {0, "None", "none", "no step"},
    {1, "CentreDifference", "centre", "centre difference"},
    {2, "DistanceRounding", "distance", "squared distance"},
    {3, "RadiusDifference", "radius-difference", "radius difference"},
    {4, "Containment", "containment", "containment"},
    {5, "RadiusSum", "radius-sum", "radius sum"},
    {6, "Reading", "reading", "reading"},
};

constexpr Term kRunEnds[] = {
    {0, "Answer", "answer", "answer"},
    {1, "ShortInput", "short", "short input"},
    {2, "Faulted", "fault", "fault"},
};

constexpr Term kNumberStatuses[] = {
    {0, "Number", "number", "number"},
    {1, "NoNumber", "no-number", "no number"},
    {2, "EndOfInput", "end-of-input", "end of input"},
    {3, "Overflow", "overflow", "overflow"},
};

// Pairs an enumeration's name with a view over its term array.
struct Table {
    std::string_view name;
    Terms terms;
};

template <std::size_t N>
constexpr Table table(std::string_view name, const Term (&terms)[N]) {
    // N comes from the array reference, so the count always matches the array's length.
    return {name, Terms{terms, N}};
}

// By Vocabulary.
constexpr Table kTables[kVocabularies] = {
    table("CircleRelation", kRelations),    table("Fault", kFaults),
    table("FaultStep", kFaultSteps),        table("RunEnd", kRunEnds),
    table("NumberStatus", kNumberStatuses),
};

// The enumerators of these are their own indexes.
template <std::size_t N, typename Enumeration>
constexpr const Term& by_index(const Term (&terms)[N], Enumeration value) {
    return terms[static_cast<std::size_t>(value)];
}

// True when each term's code equals its position: kFaults gives 0, 1, 2 and passes, while
// kRelations would fail at once, with code 2 at position 0.
constexpr bool codes_are_indexes(Terms terms) {
    for (std::size_t i = 0; i < terms.count; ++i) {
        if (terms.terms[i].code != static_cast<int>(i)) return false;
    }
    return true;
}

// Entries 1 to 4 are Fault, FaultStep, RunEnd and NumberStatus; entry 0, the relations, is left
// out because its codes are not positions.
static_assert(codes_are_indexes(kTables[1].terms) && codes_are_indexes(kTables[2].terms) &&
              codes_are_indexes(kTables[3].terms) && codes_are_indexes(kTables[4].terms));
// Fixes the value of the enumerator each table's last term names, so by_index lands on the term
// whose code is that value.
static_assert(static_cast<int>(FaultStep::Reading) == 6 && static_cast<int>(NumberStatus::Overflow) == 3 &&
              static_cast<int>(RunEnd::Faulted) == 2 && static_cast<int>(Fault::Overflow) == 2);

}  // namespace

Terms terms(Vocabulary vocabulary) noexcept { return kTables[static_cast<int>(vocabulary)].terms; }

std::string_view vocabulary_name(Vocabulary vocabulary) noexcept { return kTables[static_cast<int>(vocabulary)].name; }

// Apart and any value not listed fall through to the last entry.
const Term& term(CircleRelation relation) noexcept {
    switch (relation) {
        case CircleRelation::FirstEnclosesSecond: return kRelations[0];
        case CircleRelation::SecondEnclosesFirst: return kRelations[1];
        case CircleRelation::Crossing: return kRelations[2];
        case CircleRelation::Apart: break;
    }
    return kRelations[3];
}

const Term& term(Fault fault) noexcept { return by_index(kFaults, fault); }
const Term& term(FaultStep step) noexcept { return by_index(kFaultSteps, step); }
const Term& term(RunEnd end) noexcept { return by_index(kRunEnds, end); }
const Term& term(NumberStatus status) noexcept { return by_index(kNumberStatuses, status); }

}  // namespace circles
