/*
 * Replays a table of recorded vectors through the portable extended arithmetic. Each line's left
 * side names an operation with hex operands, and its right side gives the expected result and flag
 * letters. Results from both sides are turned into the same text, so any two NaNs match whatever
 * their payload. Where an x87 unit exists, each line is also run on the hardware and compared with
 * the same recording.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_table.h"
#include "extended/extended.h"
#include "x87_reference.h"

namespace circles {
namespace {

using testing::bits_of;
using testing::case_lines;
using testing::words;

constexpr const char* kExtendedVectors =
#include "cases_extended.inc"
    ;

Extended extended_of(const std::string& text) {
    // The text must be four hex digits of sign and exponent, one separator, then the significand.
    // For example, "3FFF:8000000000000000" gives sign_exponent 0x3FFF and significand 2^63.
    return {static_cast<std::uint16_t>(std::stoul(text.substr(0, 4), nullptr, 16)),
            std::stoull(text.substr(5), nullptr, 16)};
}

double binary64_of(const std::string& text) {
    const std::uint64_t bits = std::stoull(text, nullptr, 16);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint8_t flags_of(const std::string& text) {
    std::uint8_t flags = 0;
    for (char c : text) {
        // Each letter adds its flag, and any other character adds nothing, so a field without i, o
        // or z reads as no flags.
        if (c == 'i') flags |= kFlagInvalid;
        if (c == 'o') flags |= kFlagOverflow;
        if (c == 'z') flags |= kFlagDivideByZero;
    }
    return flags;
}

// Results as text, NaNs folded together so that payloads do not matter.
std::string text_of(Extended a) {
    if (ext_is_nan(a)) return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", a.sign_exponent, static_cast<unsigned long long>(a.significand));
    return text;
}

std::string text_of(double value) {
    if (value != value) return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits_of(value)));
    return text;
}

std::string text_of(Ordering order) {
    const char* names[] = {"lt", "eq", "gt", "un"};
    // The array is indexed by the enum's underlying value, so Ordering must number its members in
    // the order lt, eq, gt, un from zero.
    return names[static_cast<int>(order)];
}

// A recorded result in the form text_of gives it.
std::string recorded_value(const std::string& text) {
    // A colon marks an extended value and exactly 16 characters mark a binary64 value. Anything
    // else, such as an ordering name, passes through unchanged. Both numeric forms are
    // reformatted, so a recorded NaN becomes "NaN".
    if (text.find(':') != std::string::npos) return text_of(extended_of(text));
    if (text.size() == 16) return text_of(binary64_of(text));
    return text;
}

struct Result {
    std::string value;
    std::uint8_t flags = 0;
};

// The operation of one vector line, by our arithmetic.
Result ours(const std::vector<std::string>& op) {
    FpFlags flags;
    std::string value;
    const std::string& name = op[0];
    // The tests are separate ifs, not else-ifs, so a name matching none of them leaves value
    // empty.
    if (name == "add") value = text_of(ext_add(extended_of(op[1]), extended_of(op[2]), flags));
    if (name == "sub") value = text_of(ext_sub(extended_of(op[1]), extended_of(op[2]), flags));
    if (name == "mul") value = text_of(ext_mul(extended_of(op[1]), extended_of(op[2]), flags));
    if (name == "div") value = text_of(ext_div(extended_of(op[1]), extended_of(op[2]), flags));
    if (name == "to_nearest") value = text_of(ext_to_binary64(extended_of(op[1]), Rounding::NearestEven, flags));
    if (name == "to_zero") value = text_of(ext_to_binary64(extended_of(op[1]), Rounding::TowardZero, flags));
    if (name == "compare") value = text_of(ext_compare_binary64(extended_of(op[1]), binary64_of(op[2]), flags));
    if (name == "from_binary64") value = text_of(ext_from_binary64(binary64_of(op[1])));
    if (name == "from_u64") value = text_of(ext_from_u64(std::stoull(op[1], nullptr, 16)));
    return {value, flags.raised};
}

#if CIRCLES_HAVE_X87
// The same operation on the x87 unit, so that the recorded vectors are
// checked against the hardware wherever it exists.
Result hardware(const std::vector<std::string>& op) {
    using namespace x87;
    const std::string& name = op[0];
    auto result = [](auto outcome) { return Result{text_of(outcome.value), outcome.flags}; };
    if (name == "add") return result(arithmetic(Op::Add, extended_of(op[1]), extended_of(op[2])));
    if (name == "sub") return result(arithmetic(Op::Sub, extended_of(op[1]), extended_of(op[2])));
    if (name == "mul") return result(arithmetic(Op::Mul, extended_of(op[1]), extended_of(op[2])));
    if (name == "div") return result(arithmetic(Op::Div, extended_of(op[1]), extended_of(op[2])));
    if (name == "to_nearest") return result(to_binary64(extended_of(op[1]), Rounding::NearestEven));
    if (name == "to_zero") return result(to_binary64(extended_of(op[1]), Rounding::TowardZero));
    if (name == "compare") return result(compare_binary64(extended_of(op[1]), binary64_of(op[2])));
    if (name == "from_binary64") return result(from_binary64(binary64_of(op[1])));
    // Any name not matched above falls through to from_u64, which parses op[1] as hex.
    return result(from_u64(std::stoull(op[1], nullptr, 16)));
}
#endif

TEST(ExtendedVectors, EveryTargetReproducesThem) {
#if CIRCLES_HAVE_X87
    // The guard lives for the whole loop, so every hardware call runs under the control settings
    // it establishes.
    x87::ControlGuard guard;
#endif
    int mismatches = 0, checked = 0;
    for (const auto& c : case_lines(kExtendedVectors)) {
        ++checked;
        const auto op = words(c.left);
        const auto want = words(c.right);
        // The right side must hold at least two words: the result in its first word and the flag
        // letters in its second.
        const Result recorded{recorded_value(want[0]), flags_of(want[1])};
        const Result got = ours(op);
        if (got.value != recorded.value || got.flags != recorded.flags) {
            ADD_FAILURE() << "line " << c.line << ": " << c.left << " => " << got.value << " flags " << int(got.flags)
                          << ", recorded " << c.right;
            // Only disagreements with our arithmetic count toward this limit of five. Hardware
            // disagreements are reported for every line without stopping the loop.
            if (++mismatches == 5) break;
        }
#if CIRCLES_HAVE_X87
        const Result x87 = hardware(op);
        EXPECT_TRUE(x87.value == recorded.value && x87.flags == recorded.flags)
            << "line " << c.line << " disagrees with this x87 unit: " << x87.value;
#endif
    }
    // A table that read no rows checked nothing.
    EXPECT_GT(checked, 0) << "no recorded vector was read";
    std::printf("recorded vectors: %d checked, %d mismatched\n", checked, mismatches);
}

}  // namespace
}  // namespace circles
