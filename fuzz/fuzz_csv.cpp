// libFuzzer target: any byte sequence must parse without crash, hang or leak.
// Reported lines keep the slot count fixed by the header, and their fields hold
// only bytes read since the previous line (nothing carried over).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/CSVParser.h"

namespace {

void check(const CSVParser& parser, size_t& slots, size_t bytesSinceLastLine) {
    const auto& line = parser.getCurrentCSVLine();
    if (line.size() < 2) std::abort();
    if (slots == 0) slots = line.size();
    if (line.size() != slots) std::abort();
    size_t total = 0;
    for (const std::string& f : line) total += f.size();
    if (total > bytesSinceLastLine) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // First byte: separator. Second byte: where (if anywhere) clear() happens.
    CSVParser parser(static_cast<char>(data[0]));
    const size_t clearAt = data[1] < 128 ? 2 + data[1] : size;
    size_t slots = 0, lineStart = 2;
    for (size_t i = 2; i < size; ++i) {
        if (i == clearAt) {
            parser.clear();
            slots = 0;
            lineStart = i;
        }
        if (parser.parse(static_cast<char>(data[i]))) {
            check(parser, slots, i + 1 - lineStart);
            lineStart = i + 1;
        }
    }
    if (parser.finish()) check(parser, slots, size - lineStart);
    return 0;
}
