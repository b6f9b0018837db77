/* The least a run of circles could cost: a static C program that reads
 * standard input once and writes one 3-byte answer line. Every process-level
 * figure of the benchmarks is a ratio to this program, so that the cost of
 * starting a process on the machine at hand cancels out. */
#include <unistd.h>

int main(void) {
    char input[512];
    if (read(STDIN_FILENO, input, sizeof input) < 0) return 1;
    if (write(STDOUT_FILENO, "1\r\n", 3) != 3) return 1;
    return 0;
}
