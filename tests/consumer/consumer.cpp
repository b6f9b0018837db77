// Uses the installed library through its umbrella header only, as a
// caller's program would, and checks a few results of each entry point
// against the answers the program gives. Prints what it checked; the exit
// status is 0 only when every check held.
#include <circles/circles.h>

#include <cstdio>
#include <limits>
#include <string_view>

namespace {

// Running totals shared by every check; main builds its exit status and summary line from them.
int checked = 0;
int failed = 0;

// Counts each check and prints only the failing ones, so a passing run prints just the summary
// line.
void expect(bool holds, const char* what) {
    ++checked;
    if (!holds) {
        ++failed;
        std::printf("FAIL %s\n", what);
    }
}

void check_classify() {
    using circles::CircleRelation;
    using circles::Fault;
    using circles::FaultStep;
    // The centres are 2 apart, between the radius difference 1 and the radius sum 3, which is why
    // Crossing is expected.
    const auto crossing = circles::classify_circles({0, 0, 2}, {2, 0, 1});
    expect(crossing.fault == Fault::None && crossing.relation == CircleRelation::Crossing,
           "classify_circles (0 0 2) (2 0 1) is Crossing");

    const double inf = std::numeric_limits<double>::infinity();
    // Both x coordinates are infinite, so the centre difference computes inf - inf, which is an
    // invalid operation.
    const auto invalid = circles::classify_circles({inf, 0, 1}, {inf, 0, 1});
    expect(invalid.fault == Fault::InvalidOperation && invalid.fault_step == FaultStep::CentreDifference,
           "classify_circles with inf - inf faults at the centre difference");
}

void check_read_number() {
    using circles::NumberStatus;
    // Two spaces and the five bytes of "2.5e1" make 7 consumed bytes; the trailing x is left
    // unread.
    const auto number = circles::read_number("  2.5e1x");
    expect(number.status == NumberStatus::Number && number.value == 25 && number.consumed == 7,
           "read_number \"  2.5e1x\" reads 25 from 7 bytes");
    expect(circles::read_number("2e4932").status == NumberStatus::Overflow,
           "read_number \"2e4932\" is the overflow fault");
}

void check_run_input() {
    // The centres are 0.6 apart and the radii 0.4 and 1 differ by 0.6 in decimal; the expected
    // answer goes to standard output (to_error false), ending in CR LF.
    const auto answer = circles::run_input("0 0 0.4 0.6 0 1\n");
    expect(answer.outcome.end == circles::RunEnd::Answer && answer.exit_status == 0 && !answer.text.to_error &&
               std::string_view(answer.text.bytes, answer.text.size) == "1\r\n",
           "run_input \"0 0 0.4 0.6 0 1\" writes 1 CR LF, status 0");

    // Input ends after five numbers with no newline, so the run reports short input, status 2, and
    // writes its message to the error stream.
    const auto short_input = circles::run_input("1 2 3 4 5");
    expect(short_input.outcome.end == circles::RunEnd::ShortInput && short_input.outcome.numbers_read == 5 &&
               short_input.exit_status == 2 && short_input.text.to_error &&
               std::string_view(short_input.text.bytes, short_input.text.size) ==
                   "circles: expected 6 numbers, read 5\r\n",
           "run_input \"1 2 3 4 5\" is short input, status 2");
}

}  // namespace

int main() {
    check_classify();
    check_read_number();
    check_run_input();
    std::printf("consumer: %d checked, %d failed\n", checked, failed);
    // A run that checked nothing also exits with 1.
    return failed == 0 && checked > 0 ? 0 : 1;
}
