// The two pieces of a run whose cost is the program's own: classifying two
// circles and reading six numbers, each timed next to the same steps done
// by the host's x87 unit. The per-operation benchmarks below them show
// where the time of the two goes.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "circles/byte_source.h"
#include "circles/classify.h"
#include "extended/extended.h"
#include "fresh_inputs.h"
#include "reader/read_circles.h"
#include "x87_evaluation.h"

namespace circles::bench {
namespace {

// The mask in every index below, and the 2048-value mask in BM_operation, only visits every pair
// because this is a power of two; with 1000, `& 999` would skip most of the pairs.
constexpr std::size_t kPairCount = 1024;  // a power of two: the index wraps with a mask

// A function-local static builds the pairs once, on the first call from any benchmark, so
// generating them is never timed and every benchmark walks the same set.
const std::vector<CirclePair>& pairs() {
    static const std::vector<CirclePair> all = mixed_circle_pairs(kPairCount);
    return all;
}

// ---- classify_circles ----------------------------------------------------

void BM_classify_program(benchmark::State& state) {
    const std::vector<CirclePair>& all = pairs();
    std::size_t i = 0;
    for (auto _ : state) {
        // `i++ & 1023` walks the pairs in order and wraps: i = 1025 reads pair 1. The pairs are
        // aimed at the four answers in turn, so this replays a short repeating pattern.
        const CirclePair& pair = all[i++ & (kPairCount - 1)];
        // DoNotOptimize keeps the result observable, so the compiler cannot drop the call.
        benchmark::DoNotOptimize(classify_circles(pair.first, pair.second));
    }
}
BENCHMARK(BM_classify_program);

#if CIRCLES_HAVE_X87
void BM_classify_x87(benchmark::State& state) {
    const std::vector<CirclePair>& all = pairs();
    // The reference is only a reference if it answers like the program.
    int enclosing = 0, enclosed = 0, crossing = 0, apart = 0;
    // Every pair is checked before any timing: the first fault or disagreeing relation ends the
    // benchmark with an error and no figure.
    for (const CirclePair& pair : all) {
        const Classification program = classify_circles(pair.first, pair.second);
        if (program.fault != Fault::None || program.relation != x87::classify(pair.first, pair.second)) {
            state.SkipWithError("the x87 evaluation and the program disagree");
            return;
        }
        // These tallies only feed the label; they are counted during the check, outside the timed
        // loop.
        switch (program.relation) {
            case CircleRelation::FirstEnclosesSecond: ++enclosing; break;
            case CircleRelation::SecondEnclosesFirst: ++enclosed; break;
            case CircleRelation::Crossing: ++crossing; break;
            case CircleRelation::Apart: ++apart; break;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const CirclePair& pair = all[i++ & (kPairCount - 1)];
        benchmark::DoNotOptimize(x87::classify(pair.first, pair.second));
    }
    // The four counts appear in the order FirstEnclosesSecond, SecondEnclosesFirst, Crossing,
    // Apart. Each should be near 256, since each answer is aimed at by a quarter of the 1024 pairs
    // and rounding moves only a few.
    state.SetLabel("answers 2/-2/1/0: " + std::to_string(enclosing) + "/" + std::to_string(enclosed) + "/" +
                   std::to_string(crossing) + "/" + std::to_string(apart));
}
BENCHMARK(BM_classify_x87);
#endif

// ---- reading six numbers -------------------------------------------------

constexpr std::size_t kLineCount = kTypicalLines.size();

// One run of the reader as the program makes it: a fresh input buffer over
// the bytes, six numbers scanned and converted.
ReadResult program_read(std::string_view line, Circle& first, Circle& second) {
    // Each call builds a new source and buffer over the line, so a timed read includes that setup,
    // as one run of the program would.
    MemorySource memory{reinterpret_cast<const unsigned char*>(line.data()), line.size(), 0};
    InputBuffer input{memory_byte_source(memory)};
    return read_circles(input, first, second);
}

void BM_read_program(benchmark::State& state) {
    std::size_t i = 0;
    // `%` rather than a mask, so this stays correct for any number of typical lines.
    for (auto _ : state) {
        // Declared inside the loop so each read writes into new objects; the two DoNotOptimize
        // calls after the read keep those stores.
        Circle first, second;
        benchmark::DoNotOptimize(program_read(kTypicalLines[i++ % kLineCount], first, second));
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
    }
}
BENCHMARK(BM_read_program);

#if CIRCLES_HAVE_X87
// Both readers store the same six values, bit for bit: a timing of the x87
// reader means nothing unless it does the program's work.
bool x87_reader_agrees(const x87::Reader& reader, std::string_view line) {
    Circle first, second;
    double values[6] = {};
    const ReadResult read = program_read(line, first, second);
    const double expected[6] = {first.x, first.y, first.r, second.x, second.y, second.r};
    // Both sides must report six values; once `same` is false, `&&` skips the remaining
    // comparisons.
    bool same = read.count == 6 && reader.read_six(line.data(), line.data() + line.size(), values) == 6;
    for (int k = 0; k < 6; ++k) {
        // Comparing bit patterns rather than with `==` also catches 0.0 against -0.0, which `==`
        // treats as equal.
        same = same && std::bit_cast<std::uint64_t>(values[k]) == std::bit_cast<std::uint64_t>(expected[k]);
    }
    return same;
}

void BM_read_x87(benchmark::State& state) {
    const x87::Reader reader;
    // All 16 lines must agree before the x87 reader is timed.
    for (std::string_view line : kTypicalLines) {
        if (!x87_reader_agrees(reader, line)) {
            state.SkipWithError("the x87 reader and the program disagree");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string_view line = kTypicalLines[i++ % kLineCount];
        double values[6];
        benchmark::DoNotOptimize(reader.read_six(line.data(), line.data() + line.size(), values));
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_read_x87);
#endif

// ---- fresh inputs ------------------------------------------------------------

const std::vector<CirclePair>& fresh(PairMix mix) {
    // The first call for any mix builds all three sets of 131072 pairs. The array is indexed by
    // the enum's value, so its order must follow PairMix.
    static const std::vector<CirclePair> sets[3] = {fresh_pairs(PairMix::Typical), fresh_pairs(PairMix::Spread),
                                                    fresh_pairs(PairMix::NearTangent)};
    return sets[static_cast<int>(mix)];
}

template <PairMix Mix>
void BM_classify_fresh_program(benchmark::State& state) {
    const std::vector<CirclePair>& all = fresh(Mix);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask is 131071: the pairs are read in order and repeat only after 131072 of them,
        // too many for a predictor to learn.
        const CirclePair& pair = all[i++ & (kFreshCount - 1)];
        benchmark::DoNotOptimize(classify_circles(pair.first, pair.second));
    }
}
// Name gives each instantiation a readable name in place of its template spelling.
BENCHMARK(BM_classify_fresh_program<PairMix::Typical>)->Name("BM_classify_fresh_typical_program");
BENCHMARK(BM_classify_fresh_program<PairMix::Spread>)->Name("BM_classify_fresh_spread_program");
BENCHMARK(BM_classify_fresh_program<PairMix::NearTangent>)->Name("BM_classify_fresh_near-tangent_program");

#if CIRCLES_HAVE_X87
template <PairMix Mix>
void BM_classify_fresh_x87(benchmark::State& state) {
    const std::vector<CirclePair>& all = fresh(Mix);
    // Agreement is checked over the whole set, outside the timed loop, so its cost is not in the
    // figure.
    for (const CirclePair& pair : all) {
        const Classification program = classify_circles(pair.first, pair.second);
        if (program.fault != Fault::None || program.relation != x87::classify(pair.first, pair.second)) {
            state.SkipWithError("the x87 evaluation and the program disagree");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const CirclePair& pair = all[i++ & (kFreshCount - 1)];
        benchmark::DoNotOptimize(x87::classify(pair.first, pair.second));
    }
}
BENCHMARK(BM_classify_fresh_x87<PairMix::Typical>)->Name("BM_classify_fresh_typical_x87");
BENCHMARK(BM_classify_fresh_x87<PairMix::Spread>)->Name("BM_classify_fresh_spread_x87");
BENCHMARK(BM_classify_fresh_x87<PairMix::NearTangent>)->Name("BM_classify_fresh_near-tangent_x87");
#endif

const FreshLines& fresh(LineMix mix) {
    // As with the pair sets, both line sets are built on the first call, and their order must
    // follow LineMix.
    static const FreshLines sets[2] = {fresh_lines(LineMix::Typical), fresh_lines(LineMix::LongDigits)};
    return sets[static_cast<int>(mix)];
}

std::string_view line_of(const FreshLines& set, std::size_t i) {
    // The index is masked here, so callers may pass an ever-growing counter; substr on a view
    // returns a slice of the shared text.
    const auto [offset, length] = set.lines[i & (kFreshCount - 1)];
    return std::string_view(set.text).substr(offset, length);
}

template <LineMix Mix>
void BM_read_fresh_program(benchmark::State& state) {
    const FreshLines& set = fresh(Mix);
    std::size_t i = 0;
    for (auto _ : state) {
        Circle first, second;
        benchmark::DoNotOptimize(program_read(line_of(set, i++), first, second));
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
    }
}
BENCHMARK(BM_read_fresh_program<LineMix::Typical>)->Name("BM_read_fresh_typical_program");
BENCHMARK(BM_read_fresh_program<LineMix::LongDigits>)->Name("BM_read_fresh_long-digits_program");

#if CIRCLES_HAVE_X87
template <LineMix Mix>
void BM_read_fresh_x87(benchmark::State& state) {
    const FreshLines& set = fresh(Mix);
    const x87::Reader reader;
    // Every one of the 131072 lines is checked bit for bit before the x87 reader is timed.
    for (std::size_t n = 0; n < kFreshCount; ++n) {
        if (!x87_reader_agrees(reader, line_of(set, n))) {
            state.SkipWithError("the x87 reader and the program disagree");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string_view line = line_of(set, i++);
        double values[6];
        benchmark::DoNotOptimize(reader.read_six(line.data(), line.data() + line.size(), values));
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_read_fresh_x87<LineMix::Typical>)->Name("BM_read_fresh_typical_x87");
BENCHMARK(BM_read_fresh_x87<LineMix::LongDigits>)->Name("BM_read_fresh_long-digits_x87");
#endif

// ---- single operations -------------------------------------------------------

// Operands of the magnitudes the classification meets: centre differences
// and radii of the mixed pairs.
std::vector<Extended> operands() {
    std::vector<Extended> values;
    for (const CirclePair& pair : pairs()) {
        // Two operands per pair, a centre difference and a radius, give 2 x 1024 = 2048 values.
        values.push_back(ext_from_binary64(pair.first.x - pair.second.x));
        values.push_back(ext_from_binary64(pair.first.r));
    }
    return values;
}

template <Extended (*Operation)(Extended, Extended, FpFlags&)>
void BM_operation(benchmark::State& state) {
    const std::vector<Extended> values = operands();
    const std::size_t mask = values.size() - 1;  // 2 x kPairCount
    std::size_t i = 0;
    // One flags object collects across every call, so no flag setup is timed.
    FpFlags flags;
    for (auto _ : state) {
        // Neighbours i and i+1 are paired, so the operand pairings repeat only after 2048 calls; i
        // = 2047 pairs the last value with the first.
        benchmark::DoNotOptimize(Operation(values[i & mask], values[(i + 1) & mask], flags));
        ++i;
    }
}
// Each operation with this signature becomes its own instantiation, named after the operation.
BENCHMARK(BM_operation<ext_add>)->Name("BM_ext_add");
BENCHMARK(BM_operation<ext_mul>)->Name("BM_ext_mul");
BENCHMARK(BM_operation<ext_div>)->Name("BM_ext_div");

void BM_ext_to_binary64(benchmark::State& state) {
    const std::vector<Extended> values = operands();
    const std::size_t mask = values.size() - 1;
    std::size_t i = 0;
    FpFlags flags;
    for (auto _ : state) {
        // Conversion is timed with round-to-nearest-even only.
        benchmark::DoNotOptimize(ext_to_binary64(values[i++ & mask], Rounding::NearestEven, flags));
    }
}
BENCHMARK(BM_ext_to_binary64);

}  // namespace
}  // namespace circles::bench

// Supplies main, which parses the library's command-line flags and runs every registered
// benchmark.
BENCHMARK_MAIN();
