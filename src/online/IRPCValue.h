// The values of remote procedure calls: objects, arrays, texts, numbers,
// truth values and null, each converted from and to its native type. Not
// built yet: only the object and text kinds exist, and they hold nothing.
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
