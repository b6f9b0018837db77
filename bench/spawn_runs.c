/* Runs whole processes the way callers do, one per input, and reports what
 * a run costs: wall time from spawn to reaped exit, and the peak resident
 * memory of the process image.
 *
 *   spawn_runs time RUNS INPUT PROGRAM...   wall time, programs alternated
 *   spawn_runs rss  RUNS INPUT PROGRAM...   peak resident memory (VmHWM)
 *
 * A PROGRAM is a path, followed by its arguments if it has any, all in one
 * word separated by spaces ("/usr/bin/wc -l").
 *
 * Output, one line per program: its path, then figures separated by tabs.
 * time: median mean min p10 p90 of the wall time, and the least processor
 *       time (user and system, all threads), nanoseconds per run
 * rss:  the largest VmHWM over the runs, in KiB
 *
 * The programs are alternated run by run, and the order of each round is
 * reversed every other round, so that a busy moment on a shared machine
 * falls on all of them alike. Standard input comes from INPUT, standard
 * output and standard error go to /dev/null. A run that does not exit with
 * the status the first run of the same program had is reported as an error:
 * the figures would not be about the same work.
 *
 * The resident memory of a child that was forked, or spawned with vfork, is
 * charged with the parent's pages up to its exec, so ru_maxrss tells about
 * this program as much as about the one measured. Instead each rss run is
 * traced and stopped at its exit, while its own address space still
 * exists, and its VmHWM is read from /proc. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxPrograms = 8, kMaxWords = 8 };

/* The program's words as an argv, in `words` (kMaxWords + 1 entries); the
 * words point into `copy`, which must outlive them. */
static char** split_words(const char* program, char* copy, size_t capacity, char** words) {
    snprintf(copy, capacity, "%s", program);
    int count = 0;
    for (char* word = strtok(copy, " "); word && count < kMaxWords; word = strtok(NULL, " ")) words[count++] = word;
    words[count] = NULL;
    return words;
}

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void fail(const char* what) {
    fprintf(stderr, "spawn_runs: %s: %s\n", what, strerror(errno));
    exit(1);
}

/* Exit status, or 128 + signal. */
static int status_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

static long long processor_ns(const struct rusage* usage) {
    return ((long long)usage->ru_utime.tv_sec + usage->ru_stime.tv_sec) * 1000000000LL +
           ((long long)usage->ru_utime.tv_usec + usage->ru_stime.tv_usec) * 1000LL;
}

static int timed_run(const char* program, const char* input, long long* elapsed, long long* processor) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char copy[4096];
    char* argv[kMaxWords + 1];
    split_words(program, copy, sizeof copy, argv);
    pid_t pid;
    int status = 0;
    const long long start = now_ns();
    const int error = posix_spawn(&pid, argv[0], &actions, NULL, argv, environ);
    if (error != 0) {
        errno = error;
        fail(program);
    }
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) fail("wait4");
    }
    *elapsed = now_ns() - start;
    *processor = processor_ns(&usage);
    posix_spawn_file_actions_destroy(&actions);
    return status_code(status);
}

/* VmHWM of a stopped process, in KiB; -1 when it cannot be read. */
static long peak_resident_kib(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file) return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, file)) {
        if (strncmp(line, "VmHWM:", 6) == 0) {
            kib = strtol(line + 6, NULL, 10);
            break;
        }
    }
    fclose(file);
    return kib;
}

static void wait_for(pid_t pid, int* status) {
    while (waitpid(pid, status, 0) < 0) {
        if (errno != EINTR) fail("waitpid");
    }
}

static int traced_run(const char* program, const char* input, long* peak_kib) {
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        const int in = open(input, O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) _exit(126);
        char copy[4096];
        char* argv[kMaxWords + 1];
        execv(split_words(program, copy, sizeof copy, argv)[0], argv);
        _exit(127);
    }
    int status = 0;
    wait_for(pid, &status); /* stopped by SIGTRAP once the exec is done */
    if (!WIFSTOPPED(status)) return status_code(status);
    if (ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)(long)PTRACE_O_TRACEEXIT) != 0) fail("ptrace");
    if (ptrace(PTRACE_CONT, pid, NULL, NULL) != 0) fail("ptrace");
    for (;;) {
        wait_for(pid, &status);
        if (!WIFSTOPPED(status)) break;
        if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            *peak_kib = peak_resident_kib(pid);
            ptrace(PTRACE_CONT, pid, NULL, NULL);
        } else {
            /* Any other stop is a signal for the program: deliver it. */
            ptrace(PTRACE_CONT, pid, NULL, (void*)(long)WSTOPSIG(status));
        }
    }
    return status_code(status);
}

static int compare_ll(const void* a, const void* b) {
    const long long x = *(const long long*)a, y = *(const long long*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: spawn_runs time|rss RUNS INPUT PROGRAM...\n");
        return 2;
    }
    const int timing = strcmp(argv[1], "time") == 0;
    if (!timing && strcmp(argv[1], "rss") != 0) {
        fprintf(stderr, "spawn_runs: mode must be time or rss\n");
        return 2;
    }
    const int runs = atoi(argv[2]);
    const char* input = argv[3];
    const int programs = argc - 4;
    if (runs <= 0 || programs > kMaxPrograms) {
        fprintf(stderr, "spawn_runs: 1 or more runs of at most %d programs\n", kMaxPrograms);
        return 2;
    }

    long long* elapsed[kMaxPrograms];
    long long least_processor[kMaxPrograms];
    long peak[kMaxPrograms];
    int expected[kMaxPrograms];
    for (int p = 0; p < programs; ++p) {
        elapsed[p] = calloc((size_t)runs, sizeof(long long));
        if (!elapsed[p]) fail("calloc");
        peak[p] = -1;
        least_processor[p] = -1;
        expected[p] = -1;
    }

    for (int round = 0; round < runs; ++round) {
        for (int k = 0; k < programs; ++k) {
            const int p = (round & 1) ? programs - 1 - k : k;
            int code;
            if (timing) {
                long long processor = 0;
                code = timed_run(argv[4 + p], input, &elapsed[p][round], &processor);
                if (least_processor[p] < 0 || processor < least_processor[p]) least_processor[p] = processor;
            } else {
                long kib = -1;
                code = traced_run(argv[4 + p], input, &kib);
                if (kib > peak[p]) peak[p] = kib;
            }
            if (round == 0) expected[p] = code;
            if (code != expected[p]) {
                fprintf(stderr, "spawn_runs: %s exited %d, earlier %d\n", argv[4 + p], code, expected[p]);
                return 1;
            }
        }
    }

    for (int p = 0; p < programs; ++p) {
        if (timing) {
            qsort(elapsed[p], (size_t)runs, sizeof(long long), compare_ll);
            long long sum = 0;
            for (int i = 0; i < runs; ++i) sum += elapsed[p][i];
            printf("%s\t%lld\t%lld\t%lld\t%lld\t%lld\t%lld\n", argv[4 + p], elapsed[p][runs / 2], sum / runs,
                   elapsed[p][0], elapsed[p][runs / 10], elapsed[p][runs * 9 / 10], least_processor[p]);
        } else {
            if (peak[p] < 0) {
                fprintf(stderr, "spawn_runs: no VmHWM for %s\n", argv[4 + p]);
                return 1;
            }
            printf("%s\t%ld\n", argv[4 + p], peak[p]);
        }
        free(elapsed[p]);
    }
    return 0;
}
