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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circles/classify.h"
#include "circles/run.h"
#include "extended/binary64.h"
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
    void add(double number) { add(binary64::bits_of(number)); }
};

// Where a digest differs, which input made it differ. The inputs are
// grouped in blocks; for each block the sums of r_i, i r_i and i^2 r_i
// (modulo the prime 2^61 - 1) over its inputs' result words r_i are
// recorded. When a single input i of a block changes its result by d, the
// three sums change by d, i d and i^2 d: their ratio names i, and the third
// sum confirms that only one input changed.
constexpr std::uint64_t kPrime = (1ull << 61) - 1;

std::uint64_t mod_mul(std::uint64_t a, std::uint64_t b) {
    // Both below 2^61: the product splits into 61-bit halves.
    const std::uint64_t a_hi = a >> 32, a_lo = a & 0xFFFFFFFFu, b_hi = b >> 32, b_lo = b & 0xFFFFFFFFu;
    // a b = a_hi b_hi 2^64 + (a_hi b_lo + a_lo b_hi) 2^32 + a_lo b_lo, and 2^61 = 1.
    std::uint64_t sum = (a_hi * b_hi) << 3;                  // 2^64 = 8
    const std::uint64_t middle = a_hi * b_lo + a_lo * b_hi;  // below 2^62
    sum += (middle >> 29) + ((middle & ((1ull << 29) - 1)) << 32);
    sum %= kPrime;
    return (sum + (a_lo * b_lo) % kPrime) % kPrime;
}

std::uint64_t mod_pow(std::uint64_t base, std::uint64_t exponent) {
    std::uint64_t result = 1;
    for (; exponent != 0; exponent >>= 1, base = mod_mul(base, base)) {
        if (exponent & 1) result = mod_mul(result, base);
    }
    return result;
}

struct BlockSums {
    std::uint64_t s1 = 0, s2 = 0, s3 = 0;
    void add(std::uint64_t index, std::uint64_t word) {
        const std::uint64_t r = word % kPrime, i = index + 1;  // i from 1, so that input 0 counts in s2
        s1 = (s1 + r) % kPrime;
        s2 = (s2 + mod_mul(i, r)) % kPrime;
        s3 = (s3 + mod_mul(mod_mul(i, i), r)) % kPrime;
    }
    bool operator==(const BlockSums&) const = default;
};

constexpr int kBlocks = 64;

struct Recorded {
    std::uint64_t digest;
    BlockSums blocks[kBlocks];
};

// The first input whose result differs from the recorded one, as far as the
// block sums tell: -1 when no block differs, the index of the first input
// of the first differing block (and `located` false) when more than one of
// its inputs changed.
struct Difference {
    long long index = -1;
    bool located = false;
};

Difference first_difference(const BlockSums (&got)[kBlocks], const Recorded& recorded, long long per_block) {
    for (int b = 0; b < kBlocks; ++b) {
        if (got[b] == recorded.blocks[b]) continue;
        const auto minus = [](std::uint64_t x, std::uint64_t y) { return (x + kPrime - y) % kPrime; };
        const std::uint64_t d1 = minus(got[b].s1, recorded.blocks[b].s1);
        const std::uint64_t d2 = minus(got[b].s2, recorded.blocks[b].s2);
        const std::uint64_t d3 = minus(got[b].s3, recorded.blocks[b].s3);
        const long long first = b * per_block;
        if (d1 == 0) return {first, false};
        const std::uint64_t i = mod_mul(d2, mod_pow(d1, kPrime - 2));
        if (i == 0 || i > static_cast<std::uint64_t>(per_block) || mod_mul(i, d2) != d3) return {first, false};
        return {first + static_cast<long long>(i) - 1, true};
    }
    return {};
}

std::string difference_text(const Difference& difference, const std::string& input) {
    if (difference.index < 0) return "no block of inputs differs: the recorded blocks are out of date";
    if (!difference.located) {
        return "several inputs of the block from input " + std::to_string(difference.index) +
               " differ; the block's first input is " + input;
    }
    return "the first input that differs is number " + std::to_string(difference.index) + ": " + input;
}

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
        case 1: return binary64::from_bits(random.next() & 0x800FFFFFFFFFFFFFull);  // subnormal
        case 2: return binary64::from_bits((random.next() & 0x800FFFFFFFFFFFFFull) | 0x7FE0000000000000ull);
        case 3: return binary64::from_bits(random.one_in(2) ? 0x7FF0000000000000ull : 0xFFF8000000000000ull);
        default: return binary64::from_bits(random.next());
    }
}

// A double whose bits lie within a few units of the given one: circles built
// to touch stay within rounding distance of touching.
double near(Generator& random, double value) {
    const auto bits = binary64::bits_of(value);
    return binary64::from_bits(bits + random.below(9) - 4);
}

// A double of the same binade as `scale`, or a small multiple of it.
double at_scale(Generator& random, double scale) {
    if (random.one_in(2)) return static_cast<double>(static_cast<std::int64_t>(random.below(81)) - 40) * scale;
    const auto exponent = binary64::bits_of(scale) & 0x7FF0000000000000ull;
    const auto fraction = random.next() >> 12;
    const auto sign = random.next() & (1ull << 63);
    return binary64::from_bits(exponent | fraction | sign);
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
    const double scale = binary64::from_bits(biased << 52);
    const double x = at_scale(random, scale), y = at_scale(random, scale);
    const double r1 = static_cast<double>(1 + random.below(40)) * scale;
    const double distance = triple[2] * scale;
    const auto shape = random.below(4);
    const double r2 = shape == 0 ? distance - r1 : shape == 1 ? r1 - distance : shape == 2 ? r1 + distance : distance;
    first = {near(random, x), near(random, y), near(random, r1)};
    second = {near(random, x + triple[0] * scale), near(random, y + triple[1] * scale), near(random, r2)};
}

// The x87 reference's view of the same input; only the first few
// disagreements are shown. Unused on targets without the x87 unit.
[[maybe_unused]] void expect_reference_reading(const std::string& text, const ReadResult& read, const Circle& first,
                                               const Circle& second) {
    static int shown = 0;
    const auto want = reference::read(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    const double got[6] = {first.x, first.y, first.r, second.x, second.y, second.r};
    bool same = reference::program_fault(want.fault) == read.fault && want.count == (read.count < 0 ? 0 : read.count);
    for (int i = 0; same && i < want.count; ++i) same = binary64::bits_of(want.values[i]) == binary64::bits_of(got[i]);
    if (!same && shown++ < 5) ADD_FAILURE() << "reading differs from the x87 reference: " << text;
}

[[maybe_unused]] void expect_reference_classification(const Circle& first, const Circle& second,
                                                      const Classification& got) {
    static int shown = 0;
    const auto want = reference::classify(first.x, first.y, first.r, second.x, second.y, second.r);
    if (!reference::same_classification(got, want) && shown++ < 5)
        ADD_FAILURE() << "classification differs from the x87 reference for " << first.x << ' ' << first.y << ' '
                      << first.r << ' ' << second.x << ' ' << second.y << ' ' << second.r;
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

// One reading run: the input text, and the words its results fold into.
struct ReadingRun {
    std::string text;
    std::vector<std::uint64_t> words;
    void add(std::uint64_t word) { words.push_back(word); }
    void add(double number) { add(binary64::bits_of(number)); }
};

ReadingRun reading_run(Generator& random) {
    ReadingRun run;
    std::string& text = run.text;
    for (int n = 0; n < 6; ++n) {
        text += number_text(random);
        text += random.one_in(9) ? "\r\n" : " ";
    }
    MemorySource memory{reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                        static_cast<std::size_t>(1 + random.below(64))};
    InputBuffer input(memory_byte_source(memory));
    Circle first, second;
    const ReadResult read = read_circles(input, first, second);
    if constexpr (reference::kReferenceAvailable) expect_reference_reading(text, read, first, second);
    ReadingRun& digest = run;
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
    return run;
}

// The input text as a C string literal would show it.
std::string escaped(const std::string& text) {
    std::string shown = "\"";
    for (const char c : text) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    return shown + "\"";
}

struct Outcome {
    std::uint64_t digest = 0;
    BlockSums blocks[kBlocks];
};

// Runs are spread over the blocks in order, this many to a block.
constexpr int runs_per_block(int runs) { return (runs + kBlocks - 1) / kBlocks; }

constexpr int kReadingRuns = 100000;
constexpr int kClassifyingPairs = 1000000;

// The digest folds every result word of every run in order, as it always
// has; the block sums hold the same words per block.
Outcome reading_outcome(std::uint64_t seed, int runs) {
    Generator random{seed};
    Digest digest;
    Outcome outcome;
    const int in_block = runs_per_block(runs);
    for (int i = 0; i < runs; ++i) {
        const ReadingRun run = reading_run(random);
        Digest words;
        for (const std::uint64_t word : run.words) {
            digest.add(word);
            words.add(word);
        }
        outcome.blocks[i / in_block].add(static_cast<std::uint64_t>(i % in_block), words.value);
    }
    outcome.digest = digest.value;
    return outcome;
}

std::string reading_input(std::uint64_t seed, long long index) {
    Generator random{seed};
    for (long long i = 0; i < index; ++i) reading_run(random);
    return escaped(reading_run(random).text);
}

std::uint64_t classification_word(const Classification& result) {
    return static_cast<std::uint64_t>(static_cast<int>(result.relation) + 2) << 16 | fault_code(result.fault) << 8 |
           static_cast<std::uint64_t>(result.fault_step);
}

Outcome classifying_outcome(std::uint64_t seed, int pairs) {
    Generator random{seed};
    Digest digest;
    Outcome outcome;
    const int in_block = runs_per_block(pairs);
    for (int i = 0; i < pairs; ++i) {
        Circle first, second;
        circle_pair(random, first, second);
        const Classification result = classify_circles(first, second);
        if constexpr (reference::kReferenceAvailable) expect_reference_classification(first, second, result);
        digest.add(classification_word(result));
        outcome.blocks[i / in_block].add(static_cast<std::uint64_t>(i % in_block), classification_word(result));
    }
    outcome.digest = digest.value;
    return outcome;
}

std::string classifying_input(std::uint64_t seed, long long index) {
    Generator random{seed};
    Circle first, second;
    for (long long i = 0; i <= index; ++i) circle_pair(random, first, second);
    std::ostringstream text;
    text << std::hexfloat << first.x << ' ' << first.y << ' ' << first.r << ' ' << second.x << ' ' << second.y << ' '
         << second.r;
    return text.str();
}

// CIRCLES_RECORD_DIGESTS=1 prints the recorded figures of this target in the
// form of platform_digests.inc, to record them again when a change is meant
// to change results.
void print_recorded(const char* name, const Outcome& outcome) {
    if (!std::getenv("CIRCLES_RECORD_DIGESTS")) return;
    std::printf("constexpr Recorded %s{%lluull, {\n", name, static_cast<unsigned long long>(outcome.digest));
    for (const BlockSums& b : outcome.blocks) {
        std::printf("    {%lluull, %lluull, %lluull},\n", static_cast<unsigned long long>(b.s1),
                    static_cast<unsigned long long>(b.s2), static_cast<unsigned long long>(b.s3));
    }
    std::printf("}};\n");
}

// Recorded on x86-64 Linux. If a change to the program is meant to change
// answers, the differential runs say whether the new ones are right, and
// these figures are recorded again from that build.
#include "platform_digests.inc"

constexpr std::uint64_t kSeed = 20261212;

// The block sums find one changed input among many, and tell a block with
// several changes from one with a single change.
TEST(PlatformDigest, BlockSumsNameTheChangedInput) {
    constexpr long long kPerBlock = 1000;
    Recorded recorded{0, {}};
    BlockSums got[kBlocks];
    Generator random{7};
    for (long long i = 0; i < kBlocks * kPerBlock; ++i) {
        const std::uint64_t word = random.next();
        recorded.blocks[i / kPerBlock].add(static_cast<std::uint64_t>(i % kPerBlock), word);
        const bool changed = i == 5 * kPerBlock + 417 || i == 9 * kPerBlock + 3 || i == 9 * kPerBlock + 999;
        got[i / kPerBlock].add(static_cast<std::uint64_t>(i % kPerBlock), changed ? word ^ 0x10 : word);
    }
    const Difference single = first_difference(got, recorded, kPerBlock);
    EXPECT_TRUE(single.located);
    EXPECT_EQ(single.index, 5 * kPerBlock + 417);
    got[5] = recorded.blocks[5];
    const Difference several = first_difference(got, recorded, kPerBlock);
    EXPECT_FALSE(several.located);
    EXPECT_EQ(several.index, 9 * kPerBlock);
    got[9] = recorded.blocks[9];
    EXPECT_EQ(first_difference(got, recorded, kPerBlock).index, -1);
}

// Fails unless this target's outcome has the recorded digest, naming the
// first input that differs, as `input_text` shows it.
void expect_recorded(const Outcome& got, const Recorded& recorded, int runs, const char* what,
                     std::string (*input_text)(std::uint64_t, long long)) {
    if (got.digest == recorded.digest) return;
    const Difference difference = first_difference(got.blocks, recorded, runs_per_block(runs));
    ADD_FAILURE() << "this target " << what << " differently from x86-64 Linux; "
                  << difference_text(difference, difference.index < 0 ? "" : input_text(kSeed, difference.index));
}

TEST(PlatformDigest, ReadingAndWholeRunsMatchTheRecordedResults) {
    const Outcome got = reading_outcome(kSeed, kReadingRuns);
    print_recorded("kRecordedReading", got);
    expect_recorded(got, kRecordedReading, kReadingRuns, "reads or answers some input", reading_input);
}

TEST(PlatformDigest, ClassificationsMatchTheRecordedResults) {
    const Outcome got = classifying_outcome(kSeed, kClassifyingPairs);
    print_recorded("kRecordedClassifying", got);
    expect_recorded(got, kRecordedClassifying, kClassifyingPairs, "classifies some circles", classifying_input);
}

}  // namespace
}  // namespace circles
