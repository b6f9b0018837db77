// libFuzzer target over a whole run: bytes in, outcome out.
//
// The first byte of an input chooses how the memory source hands out the
// rest (0: as much as is asked for; n: at most n bytes a read), so numbers,
// CRs and 0x1A bytes land on every kind of chunk boundary. The property is
// that the run neither crashes nor trips a sanitizer, and that its outcome
// (the answer, the count of a short input, or the fault) and the text and
// exit status it leads to are the ones the independent x87 reference
// pipeline finds for the same bytes.
//
// The same bytes, taken nine at a time as digits and a scale, also go
// through both ways of the ordinary conversion: where the fast one decides,
// it must give the bits of the two roundings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "circles/byte_source.h"
#include "circles/run.h"
#include "extended/binary64.h"
#include "reader/conversion_paths.h"
#include "reader/fast_conversion.h"
#include "reference/agreement.h"
#include "reference/reference.h"

namespace {

using circles::Fault;
using circles::RunEnd;
using circles::RunOutcome;
namespace ref = circles::reference;

// What a run with this outcome writes and returns, spelled out here rather
// than taken from run_text.
struct Expected {
    std::string text;
    bool to_error = false;
    int status = 0;
};

Expected expected_of(const ref::Outcome& outcome) {
    switch (outcome.end) {
        case ref::Outcome::End::Answer: return {std::to_string(outcome.relation) + "\r\n", false, 0};
        case ref::Outcome::End::ShortInput:
            return {"circles: expected 6 numbers, read " + std::to_string(outcome.numbers_read) + "\r\n", true, 2};
        case ref::Outcome::End::Faulted: break;
    }
    if (outcome.fault == ref::Fault::Invalid) return {"circles: invalid floating-point operation\r\n", true, 3};
    if (outcome.fault == ref::Fault::Overflow) return {"circles: floating-point overflow\r\n", true, 4};
    return {"(no program counterpart: division by zero)", true, -1};
}

std::string describe(const RunOutcome& got) {
    switch (got.end) {
        case RunEnd::Answer: return "answer " + std::to_string(static_cast<int>(got.relation));
        case RunEnd::ShortInput: return "short input, " + std::to_string(got.numbers_read) + " read";
        case RunEnd::Faulted: break;
    }
    return "fault " + std::to_string(static_cast<int>(got.fault));
}

[[noreturn]] void report(const char* what, const std::uint8_t* data, std::size_t size, const std::string& got,
                         const std::string& want) {
    std::fprintf(stderr, "MISMATCH (%s)\n  program:   %s\n  reference: %s\n  chunk byte 0x%02X, input:", what,
                 got.c_str(), want.c_str(), data[0]);
    for (std::size_t i = 1; i < size && i < 400; ++i) std::fprintf(stderr, " %02X", data[i]);
    std::fprintf(stderr, "%s\n", size > 400 ? " ..." : "");
    std::abort();
}

// Eight bytes of digits (below 10^19, not zero) and one of scale.
void check_fast_conversion(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kBlock = 9;
    constexpr std::uint64_t kDigitsLimit = 10000000000000000000ull;
    for (; size >= kBlock; data += kBlock, size -= kBlock) {
        std::uint64_t digits = 0;
        std::memcpy(&digits, data, sizeof digits);
        digits = 1 + digits % (kDigitsLimit - 1);
        const int scale = data[8] % (2 * circles::kLargestExactScale + 1) - circles::kLargestExactScale;
        const bool negative = (data[8] & 0x80) != 0;
        const circles::FastConversion fast = circles::convert_ordinary_fast(digits, scale, negative);
        if (!fast.decided) continue;
        const double fixed = circles::convert_ordinary(digits, scale, negative);
        if (circles::binary64::bits_of(fast.value) == circles::binary64::bits_of(fixed)) continue;
        std::fprintf(stderr, "MISMATCH (fast conversion) of %s%llue%d: fast %a, two roundings %a\n",
                     negative ? "-" : "", static_cast<unsigned long long>(digits), scale, fast.value, fixed);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    check_fast_conversion(data, size);
    circles::MemorySource memory{data + 1, size - 1, data[0]};
    const RunOutcome got = circles::run_circles(circles::memory_byte_source(memory));
    const circles::RunText text = circles::run_text(got);
    const int status = circles::exit_status(got);
    if (!ref::kReferenceAvailable) return 0;

    const ref::Outcome want = ref::run(data + 1, size - 1);
    if (!ref::same_outcome(got, want)) report("outcome", data, size, describe(got), ref::describe(want));
    const Expected expected = expected_of(want);
    const std::string written(text.bytes, text.size);
    if (written != expected.text || text.to_error != expected.to_error || status != expected.status) {
        report("text or status", data, size, written + " status " + std::to_string(status),
               expected.text + " status " + std::to_string(expected.status));
    }
    return 0;
}
