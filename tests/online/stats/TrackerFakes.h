// A recording RPC endpoint and a stepped clock for the usage tracker's tests.
#pragma once

#include <gtest/gtest.h>

#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "online/stats/AppTracker.h"

#include <memory>
#include <string>
#include <vector>

// Keeps every call's first parameter (the record object) for inspection.
class RecordingRPC : public IRPC {
public:
    struct Call {
        std::string method;
        IRemoteProcedureCaller* caller;
        unsigned int callerId;
        std::unique_ptr<IRPCValue> param;
    };

    bool callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                             IRemoteProcedureCaller* caller, unsigned int callerId, bool deleteParams) override {
        EXPECT_TRUE(deleteParams);
        EXPECT_EQ(params.size(), 1u);
        calls.push_back({method, caller, callerId, std::unique_ptr<IRPCValue>(params.empty() ? nullptr : params[0])});
        for (size_t i = 1; i < params.size(); ++i) delete params[i];
        return true;
    }
    void registerCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
    void unregisterCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
    void removeProcedureCaller(IRemoteProcedureCaller*) override {}
    void update() override {}

    const ObjectValue& last() const { return *static_cast<const ObjectValue*>(calls.back().param.get()); }

    std::vector<Call> calls;
};

inline long longMember(const ObjectValue& object, const std::string& name) {
    auto* value = dynamic_cast<const LongValue*>(object.members.at(name));
    return value ? value->value : -1;
}

inline std::string stringMember(const ObjectValue& object, const std::string& name) {
    auto* value = dynamic_cast<const StringValue*>(object.members.at(name));
    return value ? value->value : "<not a string>";
}

inline std::vector<std::string> fieldsMember(const ObjectValue& object) {
    std::vector<std::string> fields;
    auto* array = dynamic_cast<const ArrayValue*>(object.members.at("additionalFields"));
    if (!array) return {"<not an array>"};
    for (IRPCValue* element : array->elements) {
        auto* text = dynamic_cast<const StringValue*>(element);
        fields.push_back(text ? text->value : "<not a string>");
    }
    return fields;
}

// Wall seconds, monotonic seconds and the window state, all set by the test.
struct SteppedClock {
    uint64_t wall = 1000000;
    double mono = 0;
    bool active = true;

    AppTrackerClock clock() {
        return {[this] { return wall; }, [this] { return mono; }, [this] { return active; }};
    }
};
