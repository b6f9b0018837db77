// Case tables kept as data files (tests/cases/*.txt) and compiled into the
// tests, so that a cross-built test binary needs no file system access.
// A case is one line "left => right"; blank lines and "#" lines are skipped.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "circles/classify.h"

namespace circles::testing {

struct CaseLine {
    int line = 0;
    std::string left;
    std::string right;
};

inline std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

inline std::vector<CaseLine> case_lines(std::string_view table) {
    std::vector<CaseLine> cases;
    int number = 0;
    while (!table.empty()) {
        const auto end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view{} : table.substr(end + 1);
        ++number;
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        const auto arrow = content.rfind("=>");
        cases.push_back(
            {number, std::string(trimmed(content.substr(0, arrow))), std::string(trimmed(content.substr(arrow + 2)))});
    }
    return cases;
}

inline std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    while (!(text = trimmed(text)).empty()) {
        const auto end = text.find_first_of(" \t");
        result.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
    }
    return result;
}

// The bytes of a double-quoted field with escapes \r \n \t \\ \" \xHH.
inline std::string unescape(std::string_view quoted) {
    std::string bytes;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            bytes += quoted[i];
            continue;
        }
        const char kind = quoted[++i];
        if (kind == 'x') {
            bytes += static_cast<char>(std::stoi(std::string(quoted.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += kind == 'r' ? '\r' : kind == 'n' ? '\n' : kind == 't' ? '\t' : kind;
        }
    }
    return bytes;
}

inline std::uint64_t bits_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A binary64 value as a table writes it: decimal text read with correct
// rounding, or inf, nan and the signed special words.
inline double table_value(const std::string& text) {
    std::string word = text;
    bool negative = false;
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word = word.substr(1);
    }
    double magnitude = 0;
    if (word == "inf" || word == "INF") {
        magnitude = std::numeric_limits<double>::infinity();
    } else if (word == "nan" || word == "NAN") {
        const std::uint64_t quiet_nan = 0x7FF8000000000000ull;
        std::memcpy(&magnitude, &quiet_nan, sizeof magnitude);
    } else {
        magnitude = std::strtod(word.c_str(), nullptr);  // exact; subnormals too
    }
    return negative ? -magnitude : magnitude;
}

// A row of the circles table, "x1 y1 r1 x2 y2 r2 => outcome": the outcome
// is an answer, or a fault and its step. `value_count` is how many values
// the row gave; the circles hold them only when it gave six.
struct CircleCase {
    int line = 0;
    std::string text;
    int value_count = 0;
    Circle first;
    Circle second;
    std::vector<std::string> outcome;
};

// The rows that reach the classification: a fault of the reader ("overflow
// reading") never does.
inline std::vector<CircleCase> circle_cases(std::string_view table) {
    std::vector<CircleCase> cases;
    for (const CaseLine& c : case_lines(table)) {
        std::vector<std::string> outcome = words(c.right);
        if (outcome.size() == 2 && outcome[1] == "reading") continue;
        const std::vector<std::string> v = words(c.left);
        CircleCase row{c.line, c.left, static_cast<int>(v.size()), {}, {}, std::move(outcome)};
        if (v.size() == 6) {
            row.first = {table_value(v[0]), table_value(v[1]), table_value(v[2])};
            row.second = {table_value(v[3]), table_value(v[4]), table_value(v[5])};
        }
        cases.push_back(std::move(row));
    }
    return cases;
}

}  // namespace circles::testing
