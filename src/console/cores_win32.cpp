#include <bit>

#include "circles/console/cores.h"
#include "console/win32.h"

namespace circles {

int usable_cores() {
    // The process's affinity covers its processor group, as a process is
    // given by default; cores outside the mask are not the process's to use.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return std::popcount(static_cast<unsigned long long>(process));
    }
    return 1;
}

}  // namespace circles
