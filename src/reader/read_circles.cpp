/*
 * Reads two circles through read_numbers, whose index chooses the field each scanned number goes
 * into.
 */
#include "reader/read_circles.h"

namespace circles {

ReadResult read_circles(InputBuffer& input, Circle& first, Circle& second) {
    // Index 4, for example, is second.y.
    double* const slots[] = {&first.x, &first.y, &first.r, &second.x, &second.y, &second.r};
    return read_numbers(input, [&input, &slots](int index) {
        const ScanResult scanned = scan_real(input);
        if (scanned.status == ScanStatus::Number) *slots[index] = scanned.value;
        return scanned;
    });
}

}  // namespace circles
