// Runs one of the timed kernels a given number of times, so that callgrind
// can count the instructions of one call: the count for N runs minus the
// count for 0 runs, divided by N. Shows how much work each side does,
// independently of a shared machine's noise.
//
//   circles_kernel_runs classify|classify-x87|read|read-x87 N
//   circles_kernel_runs classify-fresh|classify-fresh-x87 N typical|spread|near-tangent
//
// The fresh kernels walk a set of fresh pairs (fresh_inputs.h) in order;
// its making is in the count for 0 runs too, so it drops out.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench_inputs.h"
#include "circles/byte_source.h"
#include "circles/classify.h"
#include "fresh_inputs.h"
#include "reader/read_circles.h"
#include "x87_evaluation.h"

namespace {

using namespace circles;
using namespace circles::bench;

[[gnu::noinline]] ReadResult program_read(std::string_view line, Circle& first, Circle& second) {
    MemorySource memory{reinterpret_cast<const unsigned char*>(line.data()), line.size(), 0};
    InputBuffer input{memory_byte_source(memory)};
    return read_circles(input, first, second);
}

// A power of two: the index wraps with a mask, not a division.
constexpr std::size_t kPairCount = 1024;

PairMix fresh_mix(std::string_view name) {
    for (const PairMix mix : {PairMix::Typical, PairMix::Spread, PairMix::NearTangent}) {
        if (name == mix_name(mix)) return mix;
    }
    std::fprintf(stderr, "circles_kernel_runs: no fresh pairs %.*s\n", static_cast<int>(name.size()), name.data());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: circles_kernel_runs classify|classify-x87|read|read-x87 N\n"
                     "       circles_kernel_runs classify-fresh|classify-fresh-x87 N typical|spread|near-tangent\n");
        return 2;
    }
    const std::string_view kernel = argv[1];
    const long runs = std::atol(argv[2]);
    const std::vector<CirclePair> pairs = mixed_circle_pairs(kPairCount);
    const std::vector<CirclePair> fresh = argc == 4 ? fresh_pairs(fresh_mix(argv[3])) : std::vector<CirclePair>{};
    double sink = 0;  // every result feeds the output, so that none is optimised away
    if (kernel == "classify-fresh") {
        for (long i = 0; i < runs; ++i) {
            const CirclePair& pair = fresh[static_cast<std::size_t>(i) & (kFreshCount - 1)];
            sink += static_cast<int>(classify_circles(pair.first, pair.second).relation);
        }
    } else if (kernel == "classify") {
        for (long i = 0; i < runs; ++i) {
            const CirclePair& pair = pairs[static_cast<std::size_t>(i) % kPairCount];
            sink += static_cast<int>(classify_circles(pair.first, pair.second).relation);
        }
    } else if (kernel == "read") {
        for (long i = 0; i < runs; ++i) {
            Circle first, second;
            sink +=
                program_read(kTypicalLines[static_cast<std::size_t>(i) % kTypicalLines.size()], first, second).count;
            sink += first.x + second.r;
        }
#if CIRCLES_HAVE_X87
    } else if (kernel == "classify-fresh-x87") {
        for (long i = 0; i < runs; ++i) {
            const CirclePair& pair = fresh[static_cast<std::size_t>(i) & (kFreshCount - 1)];
            sink += static_cast<int>(x87::classify(pair.first, pair.second));
        }
    } else if (kernel == "classify-x87") {
        for (long i = 0; i < runs; ++i) {
            const CirclePair& pair = pairs[static_cast<std::size_t>(i) % kPairCount];
            sink += static_cast<int>(x87::classify(pair.first, pair.second));
        }
    } else if (kernel == "read-x87") {
        const x87::Reader reader;
        for (long i = 0; i < runs; ++i) {
            const std::string_view line = kTypicalLines[static_cast<std::size_t>(i) % kTypicalLines.size()];
            double values[6];
            sink += reader.read_six(line.data(), line.data() + line.size(), values);
            sink += values[0] + values[5];
        }
#endif
    } else {
        std::fprintf(stderr, "circles_kernel_runs: no kernel %s here\n", argv[1]);
        return 2;
    }
    std::printf("%g\n", sink);
    return 0;
}
