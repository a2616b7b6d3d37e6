// libFuzzer target for the GDL90 reader. The input is a byte stream fed to
// one parser; every completed frame is turned into a message, checked and
// dumped. Beyond "no crash, no leak, no undefined behaviour" it checks that
// each completed frame's check sequence is right (or zero on a message of
// exactly its fixed length), that no frame is lost to a shared flag, that the message
// type is a real one, and that framing the completed message again and
// parsing it gives the same message and type back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzRequire.h"
#include "sensors/gdl90/GDL90FrameWriter.h"
#include "sensors/gdl90/GDL90Parser.h"
#include "sensors/gdl90/IGDL90Message.h"

namespace {

void checkMessage(GDL90Parser& parser) {
    const uint32_t frameSize = parser.getLastFrameSize();
    require(frameSize >= 5 && frameSize <= GDL90Parser::FRAME_BUFFER_SIZE);
    const uint32_t length = frameSize - 4;
    const uint8_t* m = parser.getLastMessage();
    const std::vector<uint8_t> message(m, m + length);
    const uint16_t stored = static_cast<uint16_t>(m[length] | m[length + 1] << 8);
    require(stored == computeGDL90CRC(m, length) ||
            (stored == 0 && GDL90Parser::fixedMessageLength(m, length) == length));

    std::unique_ptr<IGDL90Message> decoded(parser.createParsedMessage());
    require(decoded != nullptr);
    const int type = decoded->getType();
    require(type >= 0 && type <= IGDL90Message::UNKNOWN && type != IGDL90Message::UPLINK);
    if (!decoded->isTimeStampAvail()) require(decoded->getTimeStampIfAvail() == 0.0);
    decoded->isValidMsg();
    decoded->print();

    // Written again by the frame writer, the message reads back unchanged.
    const std::vector<uint8_t> frame = createGDL90Message(message.data(), length);
    GDL90Parser again;
    size_t completions = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        if (again.parse(frame[i])) {
            ++completions;
            require(i + 1 == frame.size());
        }
    require(completions == 1);
    require(again.getLastFrameSize() == frameSize);
    require(std::memcmp(again.getLastMessage(), message.data(), length) == 0);
    std::unique_ptr<IGDL90Message> reread(again.createParsedMessage());
    require(reread->getType() == type);
}

// The input with every run of flags cut to one flag (a flag after an escape
// byte is data, and is kept with the flag after it).
std::vector<uint8_t> withSharedFlags(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < size; ++i)
        if (!(data[i] == GDL90_FLAG && !out.empty() && out.back() == GDL90_FLAG &&
              (out.size() < 2 || out[out.size() - 2] != GDL90_ESCAPE)))
            out.push_back(data[i]);
    return out;
}

std::vector<std::vector<uint8_t>> acceptedMessages(const uint8_t* data, size_t size, bool check) {
    GDL90Parser parser;
    std::vector<std::vector<uint8_t>> messages;
    for (size_t i = 0; i < size; ++i)
        if (parser.parse(data[i])) {
            const uint8_t* m = parser.getLastMessage();
            messages.emplace_back(m, m + parser.getLastFrameSize() - 4);
            if (check) checkMessage(parser);
        }
    return messages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto messages = acceptedMessages(data, size, true);
    // A doubled flag and a single shared one frame the stream alike.
    const std::vector<uint8_t> shared = withSharedFlags(data, size);
    require(acceptedMessages(shared.data(), shared.size(), false) == messages);
    return 0;
}
