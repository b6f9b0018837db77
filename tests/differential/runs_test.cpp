// Whole runs on generated input streams against the x87 reference.

#include "differential/circle_generators.h"
#include "differential/common.h"

namespace circles::differential {
namespace {

// ---- (c) whole runs ----------------------------------------------------------------------

std::string white_space(Random& random) {
    // The single space appears three times so that it is picked most often.
    static const char* const pieces[] = {" ", " ", " ", "\n", "\r\n", "\t", "\x0b", "\x0c", "  ", "\r\n\r\n"};
    std::string text;
    // There are one to three pieces, so consecutive numbers are never joined.
    const auto count = uniform(random, 1, 3);
    for (long long i = 0; i < count; ++i) text += pieces[uniform(random, 0, std::size(pieces) - 1)];
    return text;
}

// What may follow the sixth number: nothing that is ever read.
std::string tail(Random& random) {
    // Each tail is picked uniformly; the empty entry lets a stream end right after its sixth
    // number.
    static const char* const tails[] = {"", "\n", "\r\n", " 7 8 9", " x", "\x1a", " \x00\xff", "e5", ".5", "\r1"};
    return tails[uniform(random, 0, std::size(tails) - 1)];
}

std::string circle_stream(Random& random) {
    // A sample's own text for a slot is used verbatim when it has one; otherwise value_text writes
    // s.v[i].
    const NamedCircles& generator = kCircleGenerators[uniform(random, 0, std::size(kCircleGenerators) - 1)];
    const Sample s = generator.generate(random);
    std::string text = one_in(random, 4) ? white_space(random) : "";
    for (int i = 0; i < 6; ++i) {
        if (i > 0) text += white_space(random);
        text += s.text[i].empty() ? value_text(random, s.v[i]) : s.text[i];
    }
    return text + tail(random);
}

// Streams with a byte or three changed: CRs that join numbers, an end of
// input byte, NULs, garbage, bytes lost, the stream cut short.
std::string mangled_stream(Random& random) {
    std::string text = circle_stream(random);
    static const char inserts[] = {'\r', '\x1a', '\0', 'x', '.', 'e', '-', '+', '0', ' ', '\n', 'I', 'N'};
    // One to three edits fall at random positions; erase and resize can shrink the text to
    // nothing, which ends the loop early.
    const auto changes = uniform(random, 1, 3);
    for (long long i = 0; i < changes && !text.empty(); ++i) {
        // The position lies within the text, so an insert never lands after the last byte, and a
        // resize at 0 empties the stream.
        const auto at = static_cast<std::size_t>(uniform(random, 0, static_cast<long long>(text.size()) - 1));
        switch (uniform(random, 0, 3)) {
            case 0: text.insert(at, 1, inserts[uniform(random, 0, std::size(inserts) - 1)]); break;
            case 1: text[at] = inserts[uniform(random, 0, std::size(inserts) - 1)]; break;
            case 2: text.erase(at, 1); break;
            default: text.resize(at); break;
        }
    }
    return text;
}

// Number texts of hundreds to tens of thousands of bytes, some right at
// the 32767-byte limit, where a number ends and the rest begins the next.
std::string long_numbers(Random& random) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) text += white_space(random);
        // Two numbers in three are short single digits from -9 to 9.
        if (!one_in(random, 3)) {
            text += std::to_string(uniform(random, -9, 9));
            continue;
        }
        const auto length =
            static_cast<std::size_t>(one_in(random, 3) ? uniform(random, 32760, 32775) : uniform(random, 20, 3000));
        std::string number;
        switch (uniform(random, 0, 3)) {
            case 0: number = "0." + std::string(length, '0') + random_digits(random, 3); break;
            case 1: number = random_digits(random, 1) + std::string(length, '0'); break;
            case 2: number = random_digits(random, static_cast<int>(length)) + "e-" + std::to_string(length); break;
            default: number = std::string(length, '0') + "1e" + std::to_string(uniform(random, -5000, 5000)); break;
        }
        // Cut so that the limit falls on every part of the number.
        if (one_in(random, 2) && number.size() > 32767) number.resize(32767 + uniform(random, -3, 3));
        text += sign_part(random) + number;
    }
    return text + tail(random);
}

// The name seeds the generator's Random and names its test instance.
struct NamedStreams {
    const char* name;
    std::string (*generate)(Random&);
};

const NamedStreams kStreamGenerators[] = {
    {"circle-streams", circle_stream},
    {"mangled-streams", mangled_stream},
    {"long-numbers", long_numbers},
};

class RunDifferential : public Differential, public ::testing::WithParamInterface<NamedStreams> {};

TEST_P(RunDifferential, MatchesReference) {
    const NamedStreams generator = GetParam();
    Random random = random_for(generator.name);
    Mismatches mismatches(generator.name);
    // long-numbers makes much longer inputs, so it runs a tenth as many cases.
    const long long cases = case_count(std::string(generator.name) == "long-numbers" ? 1500 : 15000);
    // The 0 entry appears three times, so it is drawn most often; 511 to 513 sit around 512.
    static const std::size_t chunks[] = {0, 0, 0, 1, 2, 5, 13, 511, 512, 513};
    for (long long i = 0; i < cases && !mismatches.enough(); ++i) {
        const std::string input = generator.generate(random);
        const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
        const std::size_t chunk = chunks[uniform(random, 0, std::size(chunks) - 1)];
        const ref::Outcome want = ref::run(bytes, input.size());
        const ref::Reading reading = ref::read(bytes, input.size());

        // The numbers read, slot by slot.
        MemorySource memory{bytes, input.size(), chunk};
        InputBuffer buffer{memory_byte_source(memory)};
        // Any slot the program leaves unwritten shows as 777.25 in the report.
        Circle first{777.25, 777.25, 777.25}, second = first;
        const ReadResult read = read_circles(buffer, first, second);
        const double slots[] = {first.x, first.y, first.r, second.x, second.y, second.r};
        // For no number at all the reference reports count 0 with end_of_input, and the program
        // reports -1; empty input, for example, expects -1.
        const int expected_count = reading.count == 0 && reading.end_of_input ? -1 : reading.count;
        bool agree = read.count == expected_count && read.fault == program_fault(reading.fault);
        // Only the first reading.count slots are compared, so slots past a fault or the input's
        // end may hold anything.
        for (int k = 0; k < reading.count && agree; ++k) agree = bits_of(slots[k]) == bits_of(reading.values[k]);
        if (!agree) {
            std::string report = "read_circles of \"" + escaped(input) + "\" in chunks of " + std::to_string(chunk) +
                                 "\n  program:   count " + std::to_string(read.count) + ", " + fault_name(read.fault);
            for (int k = 0; k < 6; ++k) report += "\n    " + hex(slots[k]);
            report += "\n  reference: count " + std::to_string(expected_count) + ", " + ref::name(reading.fault);
            for (int k = 0; k < reading.count; ++k) report += "\n    " + hex(reading.values[k]);
            mismatches.add(report);
            // A read mismatch skips the whole run, so one input gives at most one report.
            continue;
        }

        // The whole run.
        MemorySource again{bytes, input.size(), chunk};
        const RunOutcome got = run_circles(memory_byte_source(again));
        if (!ref::same_outcome(got, want)) {
            mismatches.add("run of \"" + escaped(input) + "\" in chunks of " + std::to_string(chunk) +
                           "\n  program:   " + describe(got) + "\n  reference: " + ref::describe(want));
        }
    }
}

// Dashes become underscores because googletest allows only letters, digits and underscores in
// parameter names.
INSTANTIATE_TEST_SUITE_P(, RunDifferential, ::testing::ValuesIn(kStreamGenerators), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
}  // namespace circles::differential
