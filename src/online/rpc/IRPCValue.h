// The values of remote procedure calls: a tree of heap values (null, truth
// values, numbers, texts, arrays and objects). Every value has one owner at
// a time and is deleted through the base pointer; a container deletes what
// it holds.
#pragma once

#include <map>
#include <string>
#include <vector>

class IRPCValue {
public:
    enum Type {
        NULL_TYPE = 0,
        BOOL_TYPE = 1,
        DOUBLE_TYPE = 2,
        LONG_TYPE = 3,
        STRING_TYPE = 4,
        ARRAY_TYPE = 5,
        OBJECT_TYPE = 6,
        // Not a kind of value: getObjectField takes it to mean any kind.
        ANY_TYPE = 7
    };

    IRPCValue() = default;
    IRPCValue(const IRPCValue&) = delete;
    IRPCValue& operator=(const IRPCValue&) = delete;
    virtual Type getType() const = 0;
    virtual ~IRPCValue();
};

class NULLValue : public IRPCValue {
public:
    Type getType() const override { return NULL_TYPE; }
};

template <typename T, IRPCValue::Type KIND>
class ScalarValue : public IRPCValue {
public:
    explicit ScalarValue(const T& value) : value(value) {}
    Type getType() const override { return KIND; }
    T value;
};

using BoolValue = ScalarValue<bool, IRPCValue::BOOL_TYPE>;
using DoubleValue = ScalarValue<double, IRPCValue::DOUBLE_TYPE>;
using LongValue = ScalarValue<long, IRPCValue::LONG_TYPE>;
using StringValue = ScalarValue<std::string, IRPCValue::STRING_TYPE>;

// A new value holding a copy of the native value; the caller owns it.
template <typename T>
IRPCValue* createRPCValue(const T& value);

class ArrayValue : public IRPCValue {
public:
    ~ArrayValue() override;
    Type getType() const override { return ARRAY_TYPE; }

    // A new array of createRPCValue of each element, in the container's order.
    template <typename Container>
    static ArrayValue* create(const Container& container) {
        ArrayValue* array = new ArrayValue();
        array->elements.reserve(container.size());
        for (const auto& element : container) array->elements.push_back(createRPCValue(element));
        return array;
    }

    // Owned; a null entry is skipped when the array is deleted.
    std::vector<IRPCValue*> elements;
};

class ObjectValue : public IRPCValue {
public:
    ~ObjectValue() override;
    Type getType() const override { return OBJECT_TYPE; }

    // Owned, in byte-wise name order; a null value is skipped when the object is deleted.
    std::map<std::string, IRPCValue*> members;
};

// The member's value when it exists and is of the type (any kind for
// ANY_TYPE), else null. The object keeps ownership.
IRPCValue* getObjectField(ObjectValue* object, const std::string& name, IRPCValue::Type type);

// Takes the member out of the object and hands its value to the caller; null
// (and nothing changed) when there is no such member.
IRPCValue* stealObjectField(ObjectValue* object, const std::string& name);
