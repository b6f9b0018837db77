// Everything circles-explain shows, as plain text fields: the text and the
// JSON reports both print this one record, so they cannot disagree.
#pragma once

#include <string>
#include <vector>

#include "circles/explain.h"

namespace circles::explain {

// One value: exact hex, a decimal that identifies it (21 significant
// digits for extended, 17 for binary64) and a short one for reading.
struct ShownValue {
    std::string hex;  // extended: "SEEE:SSSSSSSSSSSSSSSS", binary64: 16 digits
    std::string decimal;
    std::string short_decimal;
};

// How one rounding moved a value: "exact", "up", "down", "truncated",
// "to infinity", "overflow" (a fault), or "" where no exact value exists.
// `ulps` is signed, in units in the last place of the result's format at
// the exact value.
struct ShownRounding {
    std::string direction;
    std::string ulps;
    std::string short_ulps;
};

struct ShownNumber {
    std::string name;    // x1, y1, r1, x2, y2, r2
    std::string text;    // the bytes as read, CRs dropped
    std::string status;  // "number", "no number", "end of input", "overflow"
    int stop_byte = -1;
    bool scanned = false;  // the decimal fields below are set
    bool negative = false;
    std::string word;  // "INF", "NAN" or ""
    std::string digits;
    int digit_count = 0;
    int point_pos = 0;
    int exp10 = 0;
    std::string route;  // "special", "zero", "ordinary", "far", "exponent beyond reach"
    int kept = 0;
    int scale = 0;
    ShownRounding truncation;  // the digits past the 19th, in units of the 19th
    bool has_power = false;
    ShownValue power;  // 10^|scale|
    ShownRounding power_rounding;
    bool has_extended = false;
    ShownValue extended;
    ShownRounding extended_rounding;  // against the kept digits scaled exactly by `power`
    bool has_value = false;
    ShownValue binary64;
    ShownRounding binary64_rounding;  // against `extended`
    ShownRounding moved;              // binary64 against the written value
};

struct ShownStep {
    std::string name;       // "dx", "D", "dr^2 : D", ...
    std::string operation;  // what it computes, in words
    std::string format;     // "extended", "binary64" or "comparison"
    ShownValue value;
    ShownRounding rounding;  // against the exact result of the step's operation
    std::string order;       // comparisons: "less", "equal", "greater", "unordered"
    bool invalid = false;
    bool overflow = false;
};

// What exact arithmetic answers, or why it cannot.
struct ExactAnswer {
    bool known = false;
    int answer = 0;
    std::string reason;
};

// A rounding that pushed a comparison to the program's side: its step, how
// far it moved, and what it moved the comparison's two sides apart by, as a
// share of the exact gap between them.
struct DecidingRounding {
    std::string step;
    std::string direction;
    std::string short_ulps;
    std::string share;
};

struct ShownVerdict {
    std::string end;  // "answer", "short input", "fault"
    int answer = 0;
    std::string fault;       // "invalid operation", "overflow"
    std::string fault_step;  // "reading", "centre difference", ...
    int numbers_read = 0;
    int exit_status = 0;
    std::string message;  // the run's line, without its CR LF
    ExactAnswer as_written;
    ExactAnswer as_read;
    std::vector<std::string> inexact_readings;  // numbers whose reading moved them
    bool reading_decided = false;
    bool evaluation_decided = false;
    std::string decided_comparison;  // "containment" or "crossing"
    std::vector<DecidingRounding> deciding;
    std::string summary;
};

struct Explanation {
    std::vector<ShownNumber> numbers;
    bool evaluated = false;
    std::vector<ShownStep> steps;
    ShownVerdict verdict;
};

// `texts` holds the bytes of each number as the reader took them.
Explanation explain(const RunTrace& trace, const std::vector<std::string>& texts);

}  // namespace circles::explain
