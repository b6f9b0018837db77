// A speed anchor for circles-batch, not a reference: a fast binary64
// program. Reads the whole input into memory, converts with fast_float and
// classifies in binary64; its answers differ from circles' near tangency,
// and its memory grows with the input. Writes the batch's words, one line
// per input line, in one write at the end.
#include <cstdio>
#include <cstring>
#include <string>

#include <fast_float/fast_float.h>

namespace {

int classify(const double v[6]) {
    const double dx = v[0] - v[3], dy = v[1] - v[4];
    const double distance = dx * dx + dy * dy;
    const double difference = v[2] - v[5], sum = v[2] + v[5];
    if (difference * difference >= distance) return v[2] > v[5] ? 2 : -2;
    return distance < sum * sum ? 1 : 0;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int main() {
    std::string input;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;) input.append(block, got);

    std::string output;
    const char* at = input.data();
    const char* const end = at + input.size();
    while (at < end) {
        const char* line_end = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!line_end) line_end = end;
        double v[6];
        int count = 0;
        for (; count < 6; ++count) {
            while (at < line_end && is_space(*at)) ++at;
            if (at < line_end && *at == '+') ++at;
            const auto result = fast_float::from_chars(at, line_end, v[count]);
            if (result.ec != std::errc()) break;
            at = result.ptr;
        }
        if (count < 6) {
            output += "short ";
            output += static_cast<char>('0' + count);
            output += '\n';
        } else {
            static const char* const words[] = {"0\n", "1\n", "2\n", "-2\n"};
            const int answer = classify(v);
            output += words[answer == -2 ? 3 : answer];
        }
        at = line_end + 1;
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    return 0;
}
