#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "circles/console/cores.h"

namespace circles {

int usable_cores() {
#ifdef __linux__
    // A process started under taskset, in a container or by a scheduler may
    // be held to fewer cores than the machine has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
#endif
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? static_cast<int>(machine) : 1;
}

}  // namespace circles
