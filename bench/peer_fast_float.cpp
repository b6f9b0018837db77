// A speed anchor for circles-batch, not a reference: the fastest binary64
// program of the kind a user might write. Streams its input in 1 MiB
// blocks, finds each line with memchr, converts with fast_float and
// classifies in binary64; its answers differ from circles' near tangency,
// it knows nothing of the input rules (CR, 0x1A, the number length limit)
// and a line longer than a block is cut into block-long lines. Writes the
// batch's words, one line per input line, through a 64 KiB buffer.
#include <cstdio>
#include <cstring>

#include <fast_float/fast_float.h>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr std::size_t kOutputBlock = std::size_t{1} << 16;

int classify(const double v[6]) {
    const double dx = v[0] - v[3], dy = v[1] - v[4];
    const double distance = dx * dx + dy * dy;
    const double difference = v[2] - v[5], sum = v[2] + v[5];
    if (difference * difference >= distance) return v[2] > v[5] ? 2 : -2;
    return distance < sum * sum ? 1 : 0;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

class Output {
public:
    void put(const char* text, std::size_t size) {
        if (kOutputBlock - used_ < size) flush();
        std::memcpy(bytes_ + used_, text, size);
        used_ += size;
    }
    void flush() {
        std::fwrite(bytes_, 1, used_, stdout);
        used_ = 0;
    }

private:
    char bytes_[kOutputBlock];
    std::size_t used_ = 0;
};

void answer_line(const char* at, const char* line_end, Output& output) {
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
        const char text[] = {'s', 'h', 'o', 'r', 't', ' ', static_cast<char>('0' + count), '\n'};
        output.put(text, sizeof text);
        return;
    }
    switch (classify(v)) {
        case 2: output.put("2\n", 2); break;
        case -2: output.put("-2\n", 3); break;
        case 1: output.put("1\n", 2); break;
        default: output.put("0\n", 2); break;
    }
}

// Answers the whole lines of the block; returns how many bytes they took.
std::size_t answer_lines(const char* bytes, std::size_t size, Output& output) {
    const char* at = bytes;
    const char* const end = bytes + size;
    while (const char* line_end = static_cast<const char*>(std::memchr(at, '\n', end - at))) {
        answer_line(at, line_end, output);
        at = line_end + 1;
    }
    return at - bytes;
}

}  // namespace

int main() {
    static char block[kBlock];
    static Output output;
    std::size_t held = 0;  // the start of a line that the last read cut
    for (;;) {
        const std::size_t got = std::fread(block + held, 1, kBlock - held, stdin);
        if (got == 0) break;
        const std::size_t size = held + got;
        std::size_t taken = answer_lines(block, size, output);
        if (taken == 0 && size == kBlock) {
            answer_line(block, block + size, output);
            taken = size;
        }
        held = size - taken;
        std::memmove(block, block + taken, held);
    }
    if (held != 0) answer_line(block, block + held, output);
    output.flush();
    return 0;
}
