// The decimal conversion and the number scanner on generated number texts
// against the x87 reference.

#include "differential/common.h"

namespace circles::differential {
namespace {

// ---- (b) number texts ----------------------------------------------------------------

std::string digit_strings(Random& random) {
    std::string digits = std::string(static_cast<std::size_t>(uniform(random, 0, 3)), '0') +
                         random_digits(random, static_cast<int>(uniform(random, 1, 40))) +
                         std::string(static_cast<std::size_t>(one_in(random, 2) ? uniform(random, 0, 6) : 0), '0');
    if (one_in(random, 4)) {
        // Trailing digits past the 19th that are all nines or all zeros.
        digits += std::string(static_cast<std::size_t>(uniform(random, 1, 25)), one_in(random, 2) ? '9' : '0');
    }
    if (!one_in(random, 4)) {
        const auto at = static_cast<std::size_t>(uniform(random, 0, static_cast<long long>(digits.size())));
        digits = digits.substr(0, at) + "." + digits.substr(at);
    }
    if (!one_in(random, 5)) {
        const long long exponent = one_in(random, 3) ? uniform(random, -5000, 5000) : uniform(random, -400, 400);
        digits += exponent_part(random, exponent);
    }
    return sign_part(random) + digits;
}

// Values next to a binary64 value or halfway between two, anywhere in the
// range, written with 14 to 40 significant digits.
std::string near_binary64(Random& random) {
    const double value = std::fabs(random_double(random, -1080, 1023));
    long double target = value;
    if (one_in(random, 2)) {
        const double next = std::nextafter(value, HUGE_VAL);
        target = (target + (std::isinf(next) ? 0x1p1024L : static_cast<long double>(next))) / 2;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.*Le", static_cast<int>(uniform(random, 13, 39)), target);
    return sign_part(random) + text;
}

// Around the extended format's limits: the largest extended value
// (1.18973149535723176502e4932), 10^+-4932, the extended subnormals, and
// written exponents past +-4932 however many digits they take.
std::string extended_limits(Random& random) {
    std::string digits = "118973149535723176502126385303097021";
    switch (uniform(random, 0, 4)) {
        case 0: {
            digits = digits.substr(0, static_cast<std::size_t>(uniform(random, 1, 36)));
            if (one_in(random, 2)) digits.back() = static_cast<char>('0' + uniform(random, 0, 9));
            const auto point = static_cast<long long>(uniform(random, 0, static_cast<long long>(digits.size())));
            const std::string text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
                                     digits.substr(static_cast<std::size_t>(point));
            return sign_part(random) + text + exponent_part(random, 4932 - point + 1 + uniform(random, -2, 1));
        }
        case 1:
            return sign_part(random) + random_digits(random, static_cast<int>(uniform(random, 1, 25))) +
                   exponent_part(random, uniform(random, 4900, 4940) * (one_in(random, 2) ? 1 : -1));
        case 2:
            return sign_part(random) + "0." + random_digits(random, static_cast<int>(uniform(random, 1, 22))) +
                   exponent_part(random, -uniform(random, 4925, 4965));
        case 3: {
            std::string exponent = "e";
            exponent += sign_part(random);
            exponent.append(static_cast<std::size_t>(uniform(random, 0, 5)), '0');
            exponent += one_in(random, 2) ? std::to_string(uniform(random, 4930, 4935))
                                          : random_digits(random, static_cast<int>(uniform(random, 1, 30)));
            return sign_part(random) + random_digits(random, static_cast<int>(uniform(random, 1, 5))) + exponent;
        }
        default:
            // Leading zeros that move the point far: 0.000...d e+N.
            return sign_part(random) + "0." + std::string(static_cast<std::size_t>(uniform(random, 0, 400)), '0') +
                   random_digits(random, static_cast<int>(uniform(random, 1, 20))) +
                   exponent_part(random, uniform(random, -5000, 5000));
    }
}

__extension__ typedef unsigned __int128 Native128;

// 5^k exactly, for k up to 55.
Native128 power_of_five(int k) {
    Native128 five = 1;
    for (int i = 0; i < k; ++i) five *= 5;
    return five;
}

// 19 digits N and a scale 10^k (k = 1 to 20, where the power is exact) whose
// exact product N x 5^k is odd with 65 bits: rounding it to 64 is a tie, and
// its low bits put that tie at or next to a binary64 rounding boundary, so
// ties-to-even in the extended product shows in the binary64 result.
std::string extended_ties(Random& random) {
    const int k = static_cast<int>(uniform(random, 1, 20));
    const Native128 five = power_of_five(k);
    static const std::uint64_t boundaries[] = {0x400, 0xC00, 0x3FF, 0xBFF, 0x401, 0xC01};
    const std::uint64_t low_bits = boundaries[uniform(random, 0, std::size(boundaries) - 1)] |
                                   static_cast<std::uint64_t>(uniform(random, 0, 1)) << 12;
    // N = (2 x low_bits + 1) / 5^k modulo 2^14: 5^k is odd, so invertible.
    constexpr std::uint64_t kModulus = 1 << 14;
    std::uint64_t inverse = 1;
    const auto five_low = static_cast<std::uint64_t>(five % kModulus);
    for (int i = 0; i < 5; ++i) inverse = inverse * (2 - five_low * inverse) % kModulus;
    const std::uint64_t base = (2 * low_bits + 1) * inverse % kModulus;
    const Native128 two64 = Native128{1} << 64;
    const auto lowest = static_cast<std::uint64_t>((two64 + five - 1) / five);
    const auto highest =
        static_cast<std::uint64_t>(std::min<Native128>((2 * two64 - 1) / five, 9999999999999999999ull));
    const auto steps = static_cast<long long>((highest - base) / kModulus);
    const auto first = static_cast<long long>((lowest - base + kModulus - 1) / kModulus);
    const std::uint64_t n = base + kModulus * static_cast<std::uint64_t>(uniform(random, first, steps));
    std::string digits = std::to_string(n);
    int exponent = k;
    if (one_in(random, 3)) {  // digits past the 19th are dropped, not rounded
        const int extra = static_cast<int>(uniform(random, 1, 6));
        digits += random_digits(random, extra);
        exponent -= extra;
    }
    const auto length = static_cast<long long>(digits.size());
    const auto point = uniform(random, 1, length);
    const std::string written =
        digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    return sign_part(random) + written + exponent_part(random, exponent + length - point);
}

// N / 10^k for k = 1 to 27 (the powers that are exact) with N chosen so
// that the quotient's significand lies within a unit or so of an extended
// midpoint, itself at or next to a binary64 rounding boundary: the exact
// quotient and remainder decide, whichever way the division gets them.
std::string division_near_ties(Random& random) {
    const int k = static_cast<int>(uniform(random, 1, 27));
    const Native128 five = power_of_five(k);
    static const std::uint64_t boundaries[] = {0x3FF, 0x400, 0x401, 0x7FF, 0x000, 0x001};
    std::uint64_t significand = random() | (1ull << 63);
    if (!one_in(random, 4))
        significand = (significand & ~0x7FFull) | boundaries[uniform(random, 0, std::size(boundaries) - 1)];
    const Native128 midpoint = (Native128{significand} << 1 | 1) * five;  // below 2^128
    int shift = 0;
    while ((midpoint >> shift) >= 10000000000000000000ull) ++shift;
    const auto n = static_cast<std::uint64_t>(midpoint >> shift) + static_cast<std::uint64_t>(uniform(random, -1, 1));
    const std::string digits = std::to_string(n);
    const auto point = uniform(random, 0, static_cast<long long>(digits.size()));
    return sign_part(random) + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point)) +
           exponent_part(random, static_cast<long long>(point) - static_cast<long long>(digits.size()) - k);
}

// Text built from the bytes of the syntax, mostly not a number: the scanner
// must stop where the reference stops, with the same verdict.
std::string syntax_soup(Random& random) {
    static const char alphabet[] = "0123456789..eE++--INFANxX \t";
    std::string text;
    const auto length = uniform(random, 1, 12);
    for (long long i = 0; i < length; ++i) text += alphabet[uniform(random, 0, sizeof alphabet - 2)];
    return text;
}

struct NamedTexts {
    const char* name;
    std::string (*generate)(Random&);
    bool whole_number;  // every text is one number and nothing else
};

const NamedTexts kTextGenerators[] = {
    {"digit-strings", digit_strings, true},           {"near-binary64", near_binary64, true},
    {"extended-limits", extended_limits, true},       {"extended-ties", extended_ties, true},
    {"division-near-ties", division_near_ties, true}, {"syntax-soup", syntax_soup, false},
};

DecimalText program_text(const ref::Decimal& d) {
    DecimalText text;
    text.negative = d.negative;
    text.special = d.word == ref::Decimal::Word::Infinity ? NumberWord::Infinity
                   : d.word == ref::Decimal::Word::NaN    ? NumberWord::NaN
                                                          : NumberWord::None;
    text.digits = d.leading;
    text.digit_count = d.significant;
    text.point_pos = d.before_point;
    text.exp10 = d.written_exponent;
    return text;
}

std::string describe(const ref::Decimal& d) {
    return "N=" + std::to_string(d.leading) + " Dn=" + std::to_string(d.significant) +
           " Pos=" + std::to_string(d.before_point) + " X=" + std::to_string(d.written_exponent);
}

const char* status_name(ScanStatus status) {
    switch (status) {
        case ScanStatus::Number: return "number";
        case ScanStatus::NoNumber: return "not a number";
        case ScanStatus::EndOfInput: return "end of input";
        case ScanStatus::Faulted: return "faulted";
    }
    return "?";
}

class TextDifferential : public Differential, public ::testing::WithParamInterface<NamedTexts> {};

TEST_P(TextDifferential, MatchesReference) {
    const NamedTexts generator = GetParam();
    Random random = random_for(generator.name);
    Mismatches mismatches(generator.name);
    const long long cases = case_count(25000);
    static const char* const terminators[] = {"", " ", "\n", "x", ",", "+"};
    static const std::size_t chunks[] = {0, 0, 1, 2, 3, 7, 512};
    for (long long i = 0; i < cases && !mismatches.enough(); ++i) {
        const std::string text = generator.generate(random);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const ref::Parse parsed = ref::parse_number(bytes, text.size());
        const bool number = parsed.status == ref::Parse::Status::Number;
        if (generator.whole_number && (!number || parsed.length != text.size())) {
            mismatches.add("the generator wrote something that is not one number: \"" + escaped(text) + "\"");
            continue;
        }
        const ref::Conversion want = number ? ref::convert(parsed.decimal) : ref::Conversion{};

        // The conversion alone, from the digits as the reference took them apart.
        if (number) {
            const Conversion got = decimal_to_binary64(program_text(parsed.decimal));
            const bool agree = got.fault == program_fault(want.fault) &&
                               (got.fault != Fault::None || bits_of(got.value) == bits_of(want.value));
            if (!agree) {
                mismatches.add("decimal_to_binary64 of \"" + escaped(text) + "\" (" + describe(parsed.decimal) +
                               ")\n  program:   " + hex(got.value) + ", " + fault_name(got.fault) +
                               "\n  reference: " + hex(want.value) + ", " + ref::name(want.fault));
                continue;
            }
        }

        // Scanning the bytes, followed by a terminator, in chunks.
        const std::string input = text + terminators[uniform(random, 0, std::size(terminators) - 1)];
        MemorySource memory{reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                            chunks[uniform(random, 0, std::size(chunks) - 1)]};
        InputBuffer buffer{memory_byte_source(memory)};
        const ScanResult got = scan_real(buffer);
        // The terminator may continue the number ("1e" then "+").
        const ref::Parse scanned =
            ref::parse_number(reinterpret_cast<const unsigned char*>(input.data()), input.size());
        const bool scanned_number = scanned.status == ref::Parse::Status::Number;
        const ref::Conversion scanned_value = scanned_number ? ref::convert(scanned.decimal) : ref::Conversion{};
        ScanStatus expected_status = ScanStatus::NoNumber;
        if (scanned_number) {
            expected_status = scanned_value.fault == ref::Fault::None ? ScanStatus::Number : ScanStatus::Faulted;
        }
        bool agree = got.status == expected_status;
        if (agree && got.status == ScanStatus::Number) {
            agree = bits_of(got.value) == bits_of(scanned_value.value);
            // The byte that stopped the number is the next one read.
            const int next = next_byte(buffer);
            const int expected_next =
                scanned.length < input.size() ? static_cast<unsigned char>(input[scanned.length]) : kEndOfInput;
            agree = agree && next == expected_next;
        }
        if (agree && got.status == ScanStatus::Faulted) agree = got.fault == program_fault(scanned_value.fault);
        if (!agree) {
            mismatches.add("scan_real of \"" + escaped(input) + "\" in chunks of " + std::to_string(memory.chunk) +
                           "\n  program:   " + status_name(got.status) + " " + hex(got.value) + ", " +
                           fault_name(got.fault) + "\n  reference: " + status_name(expected_status) + " " +
                           hex(scanned_value.value) + ", " + ref::name(scanned_value.fault) + ", " +
                           std::to_string(scanned.length) + " bytes");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, TextDifferential, ::testing::ValuesIn(kTextGenerators), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
}  // namespace circles::differential
