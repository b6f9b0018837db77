// Every target must give the same answers. Here each target reads and
// classifies the same large seeded set of inputs and folds every result bit
// into one digest, which must equal the digest recorded on x86-64 Linux.
// Where the host has the x87 unit, every one of those results is also held
// against the independent reference, so the recorded digest is known good.
// A target whose compiler, library or processor changed a single bit of a
// single result fails here, even if no hand-written case happens to see it.
//
// Nothing here may itself depend on the target: a fixed generator drawn in
// one order (never twice in one expression, whose order of evaluation a
// compiler may choose), digits
// written by hand (no printf, whose formatting differs between C
// libraries), and host floating-point arithmetic only where IEEE binary64
// fixes its result (sums and products by powers of two).
#include <bit>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "circles/classify.h"
#include "circles/run.h"
#include "reader/read_circles.h"
#include "reference/agreement.h"
#include "reference/reference.h"

namespace circles {
namespace {

// SplitMix64: small, fixed, and the same everywhere.
struct Generator {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A value from 0 to limit - 1; the slight bias does not matter here.
    std::uint64_t below(std::uint64_t limit) { return next() % limit; }
    bool one_in(std::uint64_t n) { return below(n) == 0; }
};

// FNV-1a over 64-bit words.
struct Digest {
    std::uint64_t value = 0xCBF29CE484222325ull;
    void add(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            value ^= (word >> (8 * i)) & 0xFF;
            value *= 0x100000001B3ull;
        }
    }
    void add(double number) { add(std::bit_cast<std::uint64_t>(number)); }
};

void append_decimal(std::string& text, std::uint64_t number) {
    char digits[24];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (length > 0) text += digits[--length];
}

// A number text: sign, 1 to 40 digits with the point anywhere, an exponent
// mostly small but now and then out to the edges of the extended range,
// and a few special words and non-numbers.
std::string number_text(Generator& random) {
    std::string text;
    const auto sign = random.below(4);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    if (random.one_in(40)) return text + (random.one_in(2) ? "INF" : "NAN");
    if (random.one_in(200)) return text + "x";
    const auto digits = 1 + random.below(40);
    const auto point = random.below(digits + 2);
    for (std::uint64_t i = 0; i < digits; ++i) {
        if (i == point) text += '.';
        // Runs of zeros and nines reach the carries and the ties.
        const auto kind = random.below(8);
        text += kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + random.below(10));
    }
    if (point == digits) text += '.';
    if (random.one_in(3)) {
        text += random.one_in(2) ? 'e' : 'E';
        const bool negative = random.one_in(2);
        if (negative) text += '-';
        const auto reach = random.one_in(8) ? 5000 : random.one_in(3) ? 400 : 30;
        append_decimal(text, random.below(reach));
    }
    return text;
}

// Doubles from every region: tiny and huge, subnormal, signed zeros,
// infinities, NaNs, small integers and whole random bit patterns.
double any_double(Generator& random) {
    switch (random.below(8)) {
    case 0: return static_cast<double>(static_cast<std::int64_t>(random.below(21)) - 10);
    case 1: return std::bit_cast<double>(random.next() & 0x800FFFFFFFFFFFFFull);  // subnormal
    case 2: return std::bit_cast<double>((random.next() & 0x800FFFFFFFFFFFFFull) | 0x7FE0000000000000ull);
    case 3: return std::bit_cast<double>(random.one_in(2) ? 0x7FF0000000000000ull : 0xFFF8000000000000ull);
    default: return std::bit_cast<double>(random.next());
    }
}

// A double whose bits lie within a few units of the given one: circles built
// to touch stay within rounding distance of touching.
double near(Generator& random, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return std::bit_cast<double>(bits + random.below(9) - 4);
}

// A double of the same binade as `scale`, or a small multiple of it.
double at_scale(Generator& random, double scale) {
    if (random.one_in(2)) return static_cast<double>(static_cast<std::int64_t>(random.below(81)) - 40) * scale;
    const auto exponent = std::bit_cast<std::uint64_t>(scale) & 0x7FF0000000000000ull;
    const auto fraction = random.next() >> 12;
    const auto sign = random.next() & (1ull << 63);
    return std::bit_cast<double>(exponent | fraction | sign);
}

// Two circles that touch from inside or outside, or cross, up to a few
// units in the last place; or two circles from anywhere.
void circle_pair(Generator& random, Circle& first, Circle& second) {
    if (random.one_in(5)) {
        first = {any_double(random), any_double(random), any_double(random)};
        second = {any_double(random), any_double(random), any_double(random)};
        return;
    }
    // Pythagorean distances make touching exact before the nudges.
    static const int kTriples[][3] = {{3, 4, 5}, {5, 12, 13}, {8, 15, 17}, {20, 21, 29}};
    const auto* triple = kTriples[random.below(4)];
    // Mostly moderate sizes, now and then the whole exponent range.
    const auto biased = random.one_in(8) ? 1 + random.below(2046) : 823 + random.below(400);
    const double scale = std::bit_cast<double>(biased << 52);
    const double x = at_scale(random, scale), y = at_scale(random, scale);
    const double r1 = static_cast<double>(1 + random.below(40)) * scale;
    const double distance = triple[2] * scale;
    const auto shape = random.below(4);
    const double r2 = shape == 0 ? distance - r1 : shape == 1 ? r1 - distance
                    : shape == 2 ? r1 + distance : distance;
    first = {near(random, x), near(random, y), near(random, r1)};
    second = {near(random, x + triple[0] * scale), near(random, y + triple[1] * scale),
              near(random, r2)};
}

// The x87 reference's view of the same input; only the first few
// disagreements are shown.
void expect_reference_reading(const std::string& text, const ReadResult& read,
                              const Circle& first, const Circle& second) {
    static int shown = 0;
    const auto want = reference::read(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    const double got[6] = {first.x, first.y, first.r, second.x, second.y, second.r};
    bool same = reference::program_fault(want.fault) == read.fault &&
                want.count == (read.count < 0 ? 0 : read.count);
    for (int i = 0; same && i < want.count; ++i)
        same = std::bit_cast<std::uint64_t>(want.values[i]) == std::bit_cast<std::uint64_t>(got[i]);
    if (!same && shown++ < 5) ADD_FAILURE() << "reading differs from the x87 reference: " << text;
}

void expect_reference_classification(const Circle& first, const Circle& second,
                                     const Classification& got) {
    static int shown = 0;
    const auto want = reference::classify(first.x, first.y, first.r, second.x, second.y, second.r);
    if (!reference::same_classification(got, want) && shown++ < 5)
        ADD_FAILURE() << "classification differs from the x87 reference for " << first.x << ' '
                      << first.y << ' ' << first.r << ' ' << second.x << ' ' << second.y << ' ' << second.r;
}

// The codes the recorded digests were made with, kept apart from the
// enumeration so that renumbering it cannot change a digest.
std::uint64_t fault_code(Fault fault) {
    switch (fault) {
        case Fault::None: return 0;
        case Fault::InvalidOperation: return 1;
        case Fault::Overflow: return 3;
    }
    return 255;
}

std::uint64_t reading_digest(std::uint64_t seed, int runs) {
    Generator random{seed};
    Digest digest;
    for (int i = 0; i < runs; ++i) {
        std::string text;
        for (int n = 0; n < 6; ++n) {
            text += number_text(random);
            text += random.one_in(9) ? "\r\n" : " ";
        }
        MemorySource memory{reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                            1 + random.below(64)};
        InputBuffer input(memory_byte_source(memory));
        Circle first, second;
        const ReadResult read = read_circles(input, first, second);
        if constexpr (reference::kReferenceAvailable) expect_reference_reading(text, read, first, second);
        digest.add(static_cast<std::uint64_t>(read.count) << 8 | fault_code(read.fault));
        for (const Circle* circle : {&first, &second}) {
            digest.add(circle->x);
            digest.add(circle->y);
            digest.add(circle->r);
        }
        MemorySource again{reinterpret_cast<const unsigned char*>(text.data()), text.size(), 0};
        const RunOutcome outcome = run_circles(memory_byte_source(again));
        const RunText written = run_text(outcome);
        digest.add(static_cast<std::uint64_t>(written.size));
        for (std::size_t b = 0; b < written.size; ++b) digest.add(static_cast<std::uint64_t>(written.bytes[b]));
        digest.add(static_cast<std::uint64_t>(exit_status(outcome)));
    }
    return digest.value;
}

std::uint64_t classifying_digest(std::uint64_t seed, int pairs) {
    Generator random{seed};
    Digest digest;
    for (int i = 0; i < pairs; ++i) {
        Circle first, second;
        circle_pair(random, first, second);
        const Classification result = classify_circles(first, second);
        if constexpr (reference::kReferenceAvailable) expect_reference_classification(first, second, result);
        digest.add(static_cast<std::uint64_t>(static_cast<int>(result.relation) + 2) << 16 |
                   fault_code(result.fault) << 8 |
                   static_cast<std::uint64_t>(result.fault_step));
    }
    return digest.value;
}

// Recorded on x86-64 Linux. If a change to the program is meant to change
// answers, the differential runs say whether the new ones are right, and
// these figures are recorded again from that build.
constexpr std::uint64_t kReadingDigest = 508818234667485968ull;
constexpr std::uint64_t kClassifyingDigest = 6895860121244374618ull;

TEST(PlatformDigest, ReadingAndWholeRunsMatchTheRecordedResults) {
    EXPECT_EQ(reading_digest(20261212, 100000), kReadingDigest)
        << "this target reads or answers some input differently from x86-64 Linux";
}

TEST(PlatformDigest, ClassificationsMatchTheRecordedResults) {
    EXPECT_EQ(classifying_digest(20261212, 1000000), kClassifyingDigest)
        << "this target classifies some circles differently from x86-64 Linux";
}

}  // namespace
}  // namespace circles
