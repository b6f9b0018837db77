// The program entry: one run, one line out, one exit status. Command-line
// arguments are ignored.
#include "circles/console/console.h"
#include "circles/run.h"

int main() {
    using namespace circles;
    console_start();
    const RunOutcome outcome = run_circles(console_standard_input());
    const RunText text = run_text(outcome);
    if (text.to_error) {
        console_write_error(text.bytes, text.size);
    } else {
        console_write_output(text.bytes, text.size);
    }
    return exit_status(outcome);
}
