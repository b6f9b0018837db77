// The native side of the WebAssembly benchmark (web/bench/run-web-benchmarks):
// the same typical pairs classified here and by the npm package in Node.
//
//   circles_classify_pairs write FILE COUNT   COUNT fresh typical pairs, as six
//                                              columns of binary64 (x1..r2)
//   circles_classify_pairs time FILE RUNS     classifies them all RUNS times and
//                                              prints the best run's ns per pair
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "circles/classify.h"
#include "fresh_inputs.h"

namespace {

using namespace circles;
using namespace circles::bench;

// Pairs are stored as x1, y1, r1, x2, y2, r2.
constexpr int kColumns = 6;

int write_pairs(const char* path, std::size_t count) {
    std::vector<double> columns(kColumns * count);
    // A fixed seed makes two writes with the same COUNT produce identical files.
    Sequence random(20261219);
    for (std::size_t i = 0; i < count; ++i) {
        const CirclePair pair = typical_pair(random);
        const double values[kColumns] = {pair.first.x,  pair.first.y,  pair.first.r,
                                         pair.second.x, pair.second.y, pair.second.r};
        // Values are stored column by column: value k of pair i sits at k*count + i, so with count
        // 1000, r2 of pair 7 is at 5007.
        for (int k = 0; k < kColumns; ++k) columns[k * count + i] = values[k];
    }
    std::FILE* file = std::fopen(path, "wb");
    // Exits 1 when the file cannot be opened or not every value is written.
    if (!file || std::fwrite(columns.data(), sizeof(double), columns.size(), file) != columns.size()) return 1;
    return std::fclose(file) == 0 ? 0 : 1;
}

std::vector<double> read_pairs(const char* path) {
    std::vector<double> columns;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return columns;
    double value = 0;
    while (std::fread(&value, sizeof value, 1, file) == 1) columns.push_back(value);
    std::fclose(file);
    return columns;
}

int time_pairs(const char* path, int runs) {
    const std::vector<double> columns = read_pairs(path);
    const std::size_t count = columns.size() / kColumns;
    if (count == 0) return 1;
    const double* c = columns.data();
    // Starts far above any real time, so the first run always replaces it.
    double best = 1e300;
    // Summing the relations makes every classification feed the output, so none can be optimised
    // away.
    long checksum = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < count; ++i) {
            const Classification result = classify_circles({c[i], c[count + i], c[2 * count + i]},
                                                           {c[3 * count + i], c[4 * count + i], c[5 * count + i]});
            checksum += static_cast<int>(result.relation);
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    std::printf("%.2f ns per pair (%zu pairs, best of %d; checksum %ld)\n", best / static_cast<double>(count), count,
                runs, checksum);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly three arguments are required; any other count leaves the mode empty and prints the
    // usage with exit 2.
    const std::string mode = argc == 4 ? argv[1] : "";
    if (mode == "write") return write_pairs(argv[2], std::strtoul(argv[3], nullptr, 10));
    // With RUNS of 0 or a non-numeric RUNS, no run happens and the printed figure is 1e300 divided
    // by the pair count.
    if (mode == "time") return time_pairs(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: circles_classify_pairs write FILE COUNT | time FILE RUNS\n");
    return 2;
}
