#include "reader/read_circles.h"

namespace circles {

ReadResult read_circles(InputBuffer& input, Circle& first, Circle& second) {
    double* const slots[] = {&first.x, &first.y, &first.r, &second.x, &second.y, &second.r};
    int count = 0;
    for (double* slot : slots) {
        skip_white_space(input);
        const ScanResult scanned = scan_real(input);
        switch (scanned.status) {
            case ScanStatus::Number:
                *slot = scanned.value;
                ++count;
                break;
            case ScanStatus::NoNumber: return {count, Fault::None};
            case ScanStatus::EndOfInput: return {count > 0 ? count : -1, Fault::None};
            case ScanStatus::Faulted: return {count, scanned.fault};
        }
    }
    return {count, Fault::None};
}

}  // namespace circles
