/* A speed anchor for circles-batch, not a reference: the naive binary64
 * program a user might write. Reads lines with fgets, converts with strtod
 * and classifies in binary64; its answers differ from circles' near
 * tangency, and it knows nothing of the input rules (CR, 0x1A, the number
 * length limit). Writes the batch's words, one line per input line. */
#include <stdio.h>
#include <stdlib.h>

static int classify(const double v[6]) {
    const double dx = v[0] - v[3], dy = v[1] - v[4];
    const double distance = dx * dx + dy * dy;
    const double difference = v[2] - v[5], sum = v[2] + v[5];
    if (difference * difference >= distance) return v[2] > v[5] ? 2 : -2;
    return distance < sum * sum ? 1 : 0;
}

int main(void) {
    static char line[65536];
    static const char* const words[] = {"0\n", "1\n", "2\n", "-2\n"};
    while (fgets(line, sizeof line, stdin)) {
        double v[6];
        char* at = line;
        int count = 0;
        for (; count < 6; ++count) {
            char* end;
            v[count] = strtod(at, &end);
            if (end == at) break;
            at = end;
        }
        if (count < 6) {
            printf("short %d\n", count);
            continue;
        }
        const int answer = classify(v);
        fputs(words[answer == -2 ? 3 : answer], stdout);
    }
    return 0;
}
