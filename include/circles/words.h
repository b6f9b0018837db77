// The words of the library's enumerations: one table that every front end
// takes its names, words and prose from (the programs, the batch, the
// explanation, the Python module, the WebAssembly package and the page), so
// that a relation, a fault or a step is called one thing everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "circles/classify.h"
#include "circles/export.h"
#include "circles/fault.h"
#include "circles/read_number.h"
#include "circles/run.h"

namespace circles {

// One enumerator. Each text is a string literal, so its data() also ends
// in a NUL for callers that want a C string.
struct Term {
    int code = 0;            // its value
    std::string_view name;   // as C++ spells it: "DistanceRounding"
    std::string_view word;   // the case tables' and circles-batch's word: "distance"
    std::string_view prose;  // as a sentence says it: "squared distance"
};

// The enumerations the table covers.
enum class Vocabulary : std::uint8_t {
    Relation,      // CircleRelation
    Fault,         // Fault
    FaultStep,     // FaultStep
    RunEnd,        // RunEnd
    NumberStatus,  // NumberStatus
};
inline constexpr int kVocabularies = 5;

// The terms of one enumeration, in the order of its declaration.
struct Terms {
    const Term* terms = nullptr;
    std::size_t count = 0;

    [[nodiscard]] const Term* begin() const noexcept { return terms; }
    [[nodiscard]] const Term* end() const noexcept { return terms + count; }
};

CIRCLES_API Terms terms(Vocabulary vocabulary) noexcept;
// The name of the enumeration itself: "CircleRelation", "FaultStep", ...
CIRCLES_API std::string_view vocabulary_name(Vocabulary vocabulary) noexcept;

CIRCLES_API const Term& term(CircleRelation relation) noexcept;
CIRCLES_API const Term& term(Fault fault) noexcept;
CIRCLES_API const Term& term(FaultStep step) noexcept;
CIRCLES_API const Term& term(RunEnd end) noexcept;
CIRCLES_API const Term& term(NumberStatus status) noexcept;

}  // namespace circles
