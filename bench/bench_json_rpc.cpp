// The account server's replies: writing and reading a reply of about 1 MB
// (goal: at least 20 MB/s each way), and the per-frame cost of the JSON-RPC
// client's update with nothing pending (goal: under 10 microseconds).
#include "online/rpc/IRPCValue.h"
#include "online/rpc/IRequestSender.h"
#include "online/rpc/JSONParser.h"
#include "online/rpc/JSONWriter.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A package list as the server sends it (objects of names, sizes, versions and
// mirrors), a little over 1 MB as text.
IRPCValue* megabyteReply() {
    auto* reply = new ObjectValue();
    reply->members["jsonrpc"] = createRPCValue(std::string("2.0"));
    reply->members["id"] = new LongValue(3);
    auto* list = new ArrayValue();
    for (int i = 0; i < 6400; ++i) {
        auto* item = new ObjectValue();
        item->members["name"] = createRPCValue("Terrain Europe tile " + std::to_string(i));
        item->members["size"] = new LongValue(123456789L + i);
        item->members["version"] = new DoubleValue(3.25 + i * 1e-3);
        item->members["installed"] = new BoolValue(i % 3 == 0);
        item->members["mirror"] = createRPCValue("https://mirror" + std::to_string(i % 7) +
                                                 ".example.com/packages/terrain/tile\"" + std::to_string(i) + "\".zip");
        list->elements.push_back(item);
    }
    reply->members["result"] = list;
    return reply;
}

void BM_WriteMegabyteReply(benchmark::State& state) {
    std::unique_ptr<IRPCValue> reply(megabyteReply());
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = convertRPCValueToJSONString(*reply, true);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteMegabyteReply)->Unit(benchmark::kMillisecond);

void BM_ReadMegabyteReply(benchmark::State& state) {
    std::unique_ptr<IRPCValue> reply(megabyteReply());
    const std::string text = convertRPCValueToJSONString(*reply, true);
    JSONParser parser;
    for (auto _ : state) {
        parser.reset();
        if (parser.parse(text) != 0) state.SkipWithError("the reply did not parse");
        std::unique_ptr<IRPCValue> value(parser.stealResult());
        benchmark::DoNotOptimize(value.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadMegabyteReply)->Unit(benchmark::kMillisecond);

struct SilentSender : IRequestSender {
    unsigned int sendRequest(const std::string&, std::string& reply) override {
        reply.clear();
        return SUCCESS;
    }
};

void BM_ClientUpdateWithNothingPending(benchmark::State& state) {
    SilentSender sender;
    RequestBasedJSONRPC2Client client(&sender, 1, false);
    for (auto _ : state) client.update();
}
BENCHMARK(BM_ClientUpdateWithNothingPending)->Unit(benchmark::kMicrosecond);

}  // namespace
