/*
 * Renders the explanation as a text report, mostly within 79 columns. It has a Reading block per
 * number, an Evaluation block with one line per step when the run was evaluated, and a Verdict
 * section. value_line aligns label, hex, short decimal and rounding in fixed columns, and wrapped
 * flows prose to the width. render_text joins the sections and then strips trailing spaces before
 * every newline. This stripping lets each column be padded without checking whether anything
 * follows it.
 */
#include <cstdio>
#include <sstream>

#include "circles/explanation.h"
#include "circles/shown_bytes.h"
#include "words.h"

namespace circles::explain {

namespace {

constexpr std::size_t kWidth = 79;
constexpr std::size_t kShownTextBytes = 48;

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The bytes as a quoted string: printable ASCII as it is, others as \xHH.
std::string quoted(const std::string& bytes) {
    // A text of at most 48 bytes is shown whole. A 100-byte text shows its first 40 bytes and then
    // "... (100 bytes)".
    const std::size_t shown = bytes.size() <= kShownTextBytes ? bytes.size() : kShownTextBytes - 8;
    std::string text(1, '"');
    text += shown_bytes(std::string_view(bytes).substr(0, shown), [](unsigned char byte) {
        // The quote and the backslash are backslashed, so the quoted string stays unambiguous next
        // to \xHH escapes.
        if (byte == '"' || byte == '\\') return ByteShown::Backslashed;
        return is_printable_ascii(byte) ? ByteShown::AsItIs : ByteShown::Hex;
    });
    text += '"';
    if (shown < bytes.size()) text += "... (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

std::string rounding_text(const ShownRounding& rounding, const char* unit = "ulp") {
    std::string direction = direction_word(rounding.direction);
    // An exact rounding, or one without a count, prints only the direction word; otherwise the
    // word, the short count and the unit follow.
    if (rounding.direction == RoundingDirection::Exact || rounding.short_ulps.empty()) return direction;
    return direction + " " + rounding.short_ulps + " " + unit;
}

// label, exact hex, short decimal, rounding: one aligned line, the last
// column moved left where a long rounding would pass the width.
std::string value_line(const std::string& indent, const std::string& label, const ShownValue& value,
                       const std::string& rounding) {
    // For example, a six-space indent plus the 10-wide label and the 23-wide hex column reaches
    // 39. The decimal column pads to 18, bringing it to 57, so a rounding of up to 22 characters
    // fits.
    const std::string start = indent + padded(label, 10) + padded(value.hex, 23);
    std::string decimal = padded(value.short_decimal, 18);
    // The decimal's padding shrinks but keeps one space, so a very long rounding still passes the
    // width.
    while (start.size() + decimal.size() + rounding.size() > kWidth &&
           decimal.size() > value.short_decimal.size() + 1) {
        decimal.pop_back();
    }
    return start + decimal + rounding + "\n";
}

// Words wrapped to the width: the first line starts with `first`, the
// others with `indent`.
std::string wrapped(const std::string& text, const std::string& indent, const std::string& first) {
    std::istringstream words(text);
    std::string line = first, out, word;
    // empty means no word is on the current line yet. The first word of a line is always placed,
    // even one longer than the width.
    bool empty = true;
    while (words >> word) {
        if (!empty && line.size() + word.size() + 1 > kWidth) {
            out += line + "\n";
            line = indent;
            empty = true;
        }
        if (!empty) line += ' ';
        line += word;
        empty = false;
    }
    // Text with no words still yields the first prefix and a newline.
    return out + line + "\n";
}

std::string wrapped(const std::string& text, const std::string& indent) { return wrapped(text, indent, indent); }

std::string number_lines(const ShownNumber& n) {
    std::string out = "  " + padded(number_name(n.index), 4) + quoted(n.text);
    if (n.reading.status == NumberStatus::NoNumber) {
        // A negative stop byte means the input ended before any byte stopped the reading.
        out += n.reading.stop_byte < 0
                   ? "  no number: input ended"
                   : "  no number: stopped at " + quoted(std::string(1, static_cast<char>(n.reading.stop_byte)));
        return out + "\n";
    }
    if (n.reading.status == NumberStatus::EndOfInput) return out + "  end of input\n";
    out += "\n";
    const std::string indent = "      ";
    const bool word = n.reading.word != NumberWord::None;
    // A word such as an infinity or NaN spelling takes no arithmetic, so it has no digits line.
    if (word) {
        out +=
            indent + "the word " + (n.reading.negative ? "-" : "+") + number_word(n.reading.word) + ": no arithmetic\n";
    } else if (n.reading.route == ConversionRoute::Zero) {
        out += indent + "no non-zero digit: a zero\n";
    } else {
        out += wrapped("digits " + std::to_string(n.reading.digits) + " (" + std::to_string(n.reading.digit_count) +
                           " significant), point " + std::to_string(n.reading.point_pos) + ", exponent " +
                           std::to_string(n.reading.exp10) + ", scale " + std::to_string(n.reading.scale) + ", " +
                           route_word(n.reading.route),
                       indent);
    }
    // Only digits past the 19th are dropped. For example, 23 significant digits print "4 digits
    // past the 19th" with the truncation's rounding.
    if (n.reading.digit_count > 19 && n.reading.route != ConversionRoute::Zero && !word) {
        out += indent + padded("dropped", 10) +
               padded(std::to_string(n.reading.digit_count - 19) + " digits past the 19th", 33) +
               rounding_text(n.truncation, "digit") + "\n";
    }
    if (n.has_power) {
        // The label shows only the magnitude of the scale, so a negative scale prints as the same
        // power.
        const int magnitude = n.reading.scale < 0 ? -n.reading.scale : n.reading.scale;
        out += value_line(indent, "10^" + std::to_string(magnitude), n.power, rounding_text(n.power_rounding));
    }
    if (n.has_extended) out += value_line(indent, "extended", n.extended, rounding_text(n.extended_rounding));
    // An overflowing number has no binary64 line, since the run stops before storing it.
    if (n.reading.status == NumberStatus::Overflow)
        return out + indent + "overflow: beyond the extended range, the run stops here\n";
    out += value_line(indent, "binary64", n.binary64, rounding_text(n.binary64_rounding));
    if (n.moved.direction != RoundingDirection::Unknown) {
        out += indent + padded("written to stored, in binary64 units", 51) + rounding_text(n.moved) + "\n";
    }
    return out;
}

std::string comparison_outcome(const ShownStep& step) {
    const std::string order = order_word(step.order);
    // Unordered is checked first; a NaN decides neither comparison.
    if (step.order == StepOrder::Unordered) return "unordered: a NaN";
    if (step.step == EvaluationStep::Containment) {
        // At the containment step, Less sends the run on to the crossing test, and every other
        // order contains. At the crossing step, only Greater crosses.
        return step.order == StepOrder::Less ? "less: not contained, on to the sum" : order + ": contained";
    }
    return step.order == StepOrder::Greater ? "greater: crossing" : order + ": apart";
}

std::string step_line(const ShownStep& step) {
    std::string rounding = rounding_text(step.rounding);
    if (step.invalid) rounding = "INVALID OPERATION";
    // Overflow is assigned last, so it wins when both flags are set. A comparison line shows only
    // the invalid flag.
    if (step.overflow) rounding = "OVERFLOW";
    if (step_format(step.step) == StepFormat::Comparison) {
        return "  " + padded(step_name(step.step), 10) + padded(comparison_outcome(step), 41) +
               (step.invalid ? rounding : "") + "\n";
    }
    return value_line("  ", step_name(step.step), step.value, rounding);
}

std::string answer_text(const ExactAnswer& answer) {
    if (answer.missing == NoExactAnswer::None) return std::to_string(answer.answer);
    return std::string("none: ") + missing_reason(answer.missing);
}

std::string verdict_lines(const ShownVerdict& v) {
    std::string out = "Verdict\n";
    const std::string program =
        v.outcome.end == RunEnd::Answer ? std::to_string(static_cast<int>(v.outcome.relation)) : v.message;
    out += "  " + padded("program", 20) + program + "  (exit status " + std::to_string(v.exit_status) + ")\n";
    const std::string answer_indent(22, ' ');
    out += wrapped(answer_text(v.as_written), answer_indent, "  " + padded("exact, as written", 20));
    out += wrapped(answer_text(v.as_read), answer_indent, "  " + padded("exact, as read", 20));
    if (!v.inexact_readings.empty()) {
        std::string names;
        for (const int index : v.inexact_readings) {
            if (!names.empty()) names += ' ';
            names += number_name(index);
        }
        out += "  " + padded("moved by reading", 20) + names + "\n";
    }
    if (v.evaluation_decided) {
        out +=
            "  " + padded("deciding roundings", 20) + "at the " + comparison_word(v.decided_comparison) + " comparison";
        // An empty share on the first deciding rounding means the exact gap was 0, so no share can
        // be given.
        out += v.deciding.empty() || !v.deciding.front().share.empty() ? ":\n" : ", whose exact gap is 0:\n";
        for (const DecidingRounding& d : v.deciding) {
            std::string line =
                "    " + padded(step_name(d.step), 8) +
                padded(std::string(direction_word(d.rounding.direction)) + " " + d.rounding.short_ulps + " ulp", 22);
            if (!d.share.empty()) line += "moved the gap " + d.share + " x its exact size";
            out += line + "\n";
        }
    }
    return out + wrapped(summary(v), "  ");
}

}  // namespace

std::string render_text(const Explanation& e) {
    std::string out =
        "Reading (hex: extended as exponent:significand, binary64 as its 64 bits;\n"
        "roundings signed, in units in the last place of the result)\n";
    for (const ShownNumber& number : e.numbers) out += number_lines(number);
    if (e.evaluated) {
        out +=
            "\nEvaluation (dx = x1-x2, dy = y1-y2, s = dx^2+dy^2 in extended; D = s,\n"
            "dr = r1-r2 and sr = r1+r2 rounded to binary64, dr and sr via extended)\n";
        for (const ShownStep& step : e.steps) out += step_line(step);
        if (e.verdict.outcome.end == RunEnd::Faulted) {
            out += std::string("  fault: ") + fault_word(e.verdict.outcome.fault) + " at the " +
                   fault_step_word(e.verdict) + "\n";
        }
    }
    out += '\n';
    out += verdict_lines(e.verdict);
    // Columns are padded for what follows them; nothing follows at a line's end.
    std::string trimmed;
    for (const char c : out) {
        if (c == '\n') {
            while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        }
        trimmed += c;
    }
    return trimmed;
}

}  // namespace circles::explain
