// File names on POSIX: the arguments are already the bytes of the names.
#include "circles/console/names.h"

namespace circles {

void console_utf8_arguments(int&, char**&) {}

}  // namespace circles
