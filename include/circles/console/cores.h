// How many cores the process may run on, for tools that answer on several
// threads.
#pragma once

namespace circles {

// The processors in the process's affinity mask, or, where the platform
// cannot tell, the processors of the machine; at least 1.
int usable_cores();

}  // namespace circles
