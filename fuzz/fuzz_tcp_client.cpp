// libFuzzer target: any byte stream through the TCP JSON-RPC client's
// framing and dispatch. The stream is cut into pieces at positions the input
// chooses; the messages must be the same as when the stream arrives whole
// (framing carries its state across pieces), and every message is then
// dispatched to a client with a receiver bound, without crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONRPC2Client.h"
#include "online/rpc/JSONStreamFramer.h"
#include "online/rpc/JSONWriter.h"

namespace {

struct Receiver : IRemoteProcedureCallReceiver {
    IRPCValue* OnProcedureCall(const std::string&, const std::vector<IRPCValue*>& params) override {
        return params.empty() ? nullptr : new LongValue(static_cast<long>(params.size()));
    }
};

// Framed texts of the stream in pieces; ends early (TOO_LARGE) like the client.
std::vector<std::string> frame(const std::string& stream, const std::vector<size_t>& cuts,
                               std::list<IRPCValue*>* keep) {
    JSONStreamFramer framer(64, 1 << 16);
    std::list<IRPCValue*> values;
    size_t at = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const size_t end = i < cuts.size() ? cuts[i] : stream.size();
        if (framer.feed(stream.data() + at, end - at, values) != JSONStreamFramer::Result::OK) break;
        at = end;
    }
    std::vector<std::string> texts;
    for (IRPCValue* v : values) texts.push_back(convertRPCValueToJSONString(*v, true));
    if (keep)
        keep->splice(keep->end(), values);
    else
        for (IRPCValue* v : values) delete v;
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte: how many cut positions follow (each one byte, scaled).
    const size_t cutCount = data[0] % 8;
    if (size < 1 + cutCount) return 0;
    const std::string stream(reinterpret_cast<const char*>(data + 1 + cutCount), size - 1 - cutCount);
    std::vector<size_t> cuts;
    size_t last = 0;
    for (size_t i = 0; i < cutCount; ++i) {
        size_t cut = stream.empty() ? 0 : (data[1 + i] * stream.size()) / 255;
        if (cut < last) cut = last;
        cuts.push_back(cut);
        last = cut;
    }
    std::list<IRPCValue*> values;
    const std::vector<std::string> pieces = frame(stream, cuts, &values);
    if (pieces != frame(stream, {}, nullptr)) std::abort();

    Receiver receiver;
    JSONRPC2Client client(true);
    client.registerCallReceiver("tell", &receiver);
    client.registerCallReceiver("", &receiver);
    for (IRPCValue* v : values) client.handleEntity(v);
    return 0;
}
