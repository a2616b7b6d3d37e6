// The exact request, notification and result texts.
#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONRPCMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(JSONRPCMessages, RequestsAndNotifications) {
    const uint32_t five = 5;
    EXPECT_EQ(makeJSONRPCRequest("getNonce", {}, &five, true),
              "{\"jsonrpc\": \"2.0\", \"method\": \"getNonce\", \"params\": [], \"id\": 5}\n");
    EXPECT_EQ(makeJSONRPCRequest("getNonce", {}, nullptr, true),
              "{\"jsonrpc\": \"2.0\", \"method\": \"getNonce\", \"params\": []}\n");

    std::unique_ptr<IRPCValue> one(new LongValue(1));
    std::unique_ptr<IRPCValue> a(createRPCValue(std::string("a\n")));
    const uint32_t largest = 4294967295u;
    EXPECT_EQ(makeJSONRPCRequest("m\"x", {one.get(), a.get()}, &largest, true),
              "{\"jsonrpc\": \"2.0\", \"method\": \"m\\\"x\", \"params\": [1,\"a\\u000a\"], \"id\": 4294967295}\n");
    EXPECT_EQ(makeJSONRPCRequest("m", {one.get(), a.get()}, nullptr, false),
              "{\"jsonrpc\": \"2.0\", \"method\": \"m\", \"params\": [1,\"a\n\"]}\n");
}

TEST(JSONRPCMessages, Results) {
    const BoolValue yes(true);
    EXPECT_EQ(convertRPCValueToJSONResult(yes, 3, true), "{\"jsonrpc\": \"2.0\", \"result\": true, \"id\": 3}\n");
    const NULLValue nothing;
    EXPECT_EQ(convertRPCValueToJSONResult(nothing, 0, true), "{\"jsonrpc\": \"2.0\", \"result\": null, \"id\": 0}\n");
}

}  // namespace
