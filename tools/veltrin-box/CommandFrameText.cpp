#include "veltrin-box/CommandFrameText.h"

#include <cstdio>

#include "util/PackedReader.h"

namespace {

std::string number(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string fusionCommand(PackedReader& in, unsigned char kind, size_t length) {
    switch (kind) {
    case 0: {
        const unsigned event = in.u8(), count = in.u8();
        std::string text = "calibration event " + std::to_string(event) + " with " + std::to_string(count) + " values";
        for (unsigned i = 0; i < count && in.has(8 + 5); ++i) text += " " + number(in.f64(), "%g");
        return text;
    }
    case 1:
        return "fallback speed " + number(in.f64(), "%.1f") + " kt";
    case 5: {
        const uint32_t baud = in.u32();
        return "autopilot serial settings: " + std::to_string(baud) + " baud, direct " + std::to_string(in.u8());
    }
    case 6: {
        const uint32_t count = in.u32();
        return "pass on " + std::to_string(count) + " bytes";
    }
    case 7:
        return "shutdown request";
    default:
        return "unknown command kind " + std::to_string(kind) + " (" + std::to_string(length) + " bytes)";
    }
}

}  // namespace

std::string describeCommand(FakeVeltrinBox::Link link, const BoxFrame& frame) {
    const std::string prefix = link == FakeVeltrinBox::FUSION ? "fusion: " : "radio: ";
    if (frame.size() < 10) return prefix + "frame of " + std::to_string(frame.size()) + " bytes";
    const unsigned char kind = frame[4];
    if (kind == 2) return prefix + "register";
    if (kind == 3) return prefix + "unregister";
    if (kind == 4) return prefix + "keep-alive";
    PackedReader in(reinterpret_cast<const char*>(frame.data()), frame.size(), 5);
    if (link == FakeVeltrinBox::RADIO && kind == 0) {
        const unsigned radio = in.u8(), capability = in.u8();
        return prefix + "receiver choice: radio " + std::to_string(radio) + ", capability " +
               std::to_string(capability) + ", " + std::to_string(in.u64()) + " Hz";
    }
    if (link == FakeVeltrinBox::RADIO)
        return prefix + "unknown command kind " + std::to_string(kind) + " (" + std::to_string(frame.size()) +
               " bytes)";
    return prefix + fusionCommand(in, kind, frame.size());
}
