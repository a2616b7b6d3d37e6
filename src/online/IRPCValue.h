// Values of remote procedure calls; filled in with the JSON-RPC client.
#pragma once

class IRPCValue {
public:
    virtual ~IRPCValue();
};

class ObjectValue : public IRPCValue {};

class StringValue : public IRPCValue {};

// A new value holding a copy of the native value; the caller owns it.
template <typename T>
IRPCValue* createRPCValue(const T& value);
