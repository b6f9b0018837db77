// The classifier on generated circles against the x87 reference.

#include "differential/circle_generators.h"
#include "differential/common.h"

namespace circles::differential {
namespace {

// ---- (a) the classifier -----------------------------------------------------------

class ClassifierDifferential : public Differential, public ::testing::WithParamInterface<NamedCircles> {};

// Draws case_count(25000) samples (CIRCLES_DIFF_CASES overrides) from this generator's own seeded
// stream, classifies each with the program and the x87 reference, and reports the inputs and both
// results of each mismatch.
TEST_P(ClassifierDifferential, MatchesReference) {
    const NamedCircles generator = GetParam();
    Random random = random_for(generator.name);
    Mismatches mismatches(generator.name);
    const long long cases = case_count(25000);
    // The loop ends early once Mismatches has counted kMaxReported failures for this generator.
    for (long long i = 0; i < cases && !mismatches.enough(); ++i) {
        const Sample s = generator.generate(random);
        const Classification got = classify_circles({s.v[0], s.v[1], s.v[2]}, {s.v[3], s.v[4], s.v[5]});
        const ref::Classification want = ref::classify(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
        if (ref::same_classification(got, want)) continue;
        std::string report = "case " + std::to_string(i) + "\n";
        const char* names[] = {"x1", "y1", "r1", "x2", "y2", "r2"};
        for (int k = 0; k < 6; ++k) {
            report += std::string("  ") + names[k] + " = " + hex(s.v[k]);
            // Only generators that work in decimal fill the texts, so the text read is shown just
            // for those.
            if (!s.text[k].empty()) report += " from \"" + s.text[k] + "\"";
            report += "\n";
        }
        mismatches.add(report + "  program:   " + describe(got) + "\n  reference: " + describe(want));
    }
}

// Test parameter names may hold only letters, digits and underscores, so hyphens become
// underscores: "binary-near-tangent" is shown as binary_near_tangent.
INSTANTIATE_TEST_SUITE_P(, ClassifierDifferential, ::testing::ValuesIn(kCircleGenerators), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
}  // namespace circles::differential
