// libFuzzer target for the Veltrin deframer. The input's first byte sets the
// chunk sizes, the rest is the received byte stream. Beyond "no crash, no
// leak, no undefined behaviour" it checks that every frame handed out starts
// with "PREA", ends with its first "POST" and carries a matching checksum,
// that the pending bytes stay bounded, and that the frame writer's frames
// are read back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

#include "FuzzRequire.h"
#include "sensors/wire/FusionProtocolParser.h"

namespace {

void checkFrame(const std::vector<unsigned char>& frame) {
    const size_t n = frame.size();
    require(n >= 9);
    require(std::memcmp(frame.data(), "PREA", 4) == 0);
    require(std::memcmp(frame.data() + n - 4, "POST", 4) == 0);
    const std::string_view view(reinterpret_cast<const char*>(frame.data()), n);
    require(view.find("POST", 4) == n - 4);
    unsigned sum = 0;
    for (size_t i = 4; i + 5 < n; ++i) sum += frame[i];
    require(static_cast<uint8_t>(n < 10 ? 0 : sum) == frame[n - 5]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 64;
    std::ostringstream diagnostics;
    FusionProtocolParser parser(diagnostics);
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = std::min(chunk, size - at);
        parser.parse(data + at, static_cast<unsigned>(n));
        require(parser.getPendingSize() <= FusionProtocolParser::MAX_PENDING + n);
        for (const auto& frame : parser.getFrames()) checkFrame(frame);
        parser.clearFrames();
    }

    // The input as a payload (cut at its first "POST", which would end the
    // frame), framed by the writer: one frame, the same bytes.
    std::vector<unsigned char> payload(data, data + size);
    const std::string_view view(reinterpret_cast<const char*>(data), size);
    const size_t post = view.find("POST");
    if (post != std::string_view::npos) payload.resize(post);
    if (payload.empty()) return 0;
    const std::vector<unsigned char> frame = makeSFFrame(payload);
    FusionProtocolParser reader(diagnostics);
    reader.parse(frame.data(), static_cast<unsigned>(frame.size()));
    // A payload ending in "POS" or "PO"/"P" with a checksum completing "POST"
    // ends the frame early; otherwise the frame comes back whole.
    const std::string_view framed(reinterpret_cast<const char*>(frame.data()), frame.size());
    if (framed.find("POST", 4) == frame.size() - 4) {
        require(reader.getFrames().size() == 1);
        require(reader.getFrames()[0] == frame);
    }
    return 0;
}
