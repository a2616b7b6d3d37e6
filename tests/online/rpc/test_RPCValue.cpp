// The value tree: kinds, lookups by kind, taking members out, and ownership
// (a container deletes what it holds and skips what was taken out).
#include "online/rpc/IRPCValue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its destructions, so that ownership mistakes show as numbers.
struct CountedValue : NULLValue {
    explicit CountedValue(int& deaths) : deaths(deaths) {}
    ~CountedValue() override { ++deaths; }
    int& deaths;
};

TEST(RPCValue, KindsAndLookupByKind) {
    auto object = std::make_unique<ObjectValue>();
    object->members["id"] = createRPCValue(std::string("7"));
    object->members["n"] = new LongValue(7);
    object->members["d"] = new DoubleValue(0.5);
    object->members["b"] = new BoolValue(true);
    object->members["z"] = new NULLValue();
    object->members["a"] = new ArrayValue();
    object->members["o"] = new ObjectValue();
    const struct {
        const char* name;
        IRPCValue::Type type;
    } kinds[] = {{"id", IRPCValue::STRING_TYPE}, {"n", IRPCValue::LONG_TYPE},   {"d", IRPCValue::DOUBLE_TYPE},
                 {"b", IRPCValue::BOOL_TYPE},    {"z", IRPCValue::NULL_TYPE},   {"a", IRPCValue::ARRAY_TYPE},
                 {"o", IRPCValue::OBJECT_TYPE}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        IRPCValue* value = getObjectField(object.get(), kind.name, kind.type);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getType(), kind.type);
        EXPECT_EQ(getObjectField(object.get(), kind.name, IRPCValue::ANY_TYPE), value);
        for (const auto& other : kinds)
            if (other.type != kind.type) EXPECT_EQ(getObjectField(object.get(), kind.name, other.type), nullptr);
    }
    EXPECT_EQ(getObjectField(object.get(), "missing", IRPCValue::ANY_TYPE), nullptr);
    EXPECT_EQ(getObjectField(object.get(), "ID", IRPCValue::ANY_TYPE), nullptr) << "names are case-sensitive";
    EXPECT_EQ(static_cast<StringValue*>(getObjectField(object.get(), "id", IRPCValue::ANY_TYPE))->value, "7");
}

TEST(RPCValue, MembersAreInByteOrder) {
    ObjectValue object;
    for (const char* name : {"abc", "a", "B", "ab", "\xC3\xA9", "~"}) object.members[name] = new NULLValue();
    std::vector<std::string> order;
    for (const auto& member : object.members) order.push_back(member.first);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "ab", "abc", "~", "\xC3\xA9"}));
}

TEST(RPCValue, StealingTakesOwnershipOnce) {
    int deaths = 0;
    auto object = std::make_unique<ObjectValue>();
    object->members["x"] = new CountedValue(deaths);
    object->members["y"] = new CountedValue(deaths);
    std::unique_ptr<IRPCValue> taken(stealObjectField(object.get(), "x"));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(object->members.size(), 1u);
    EXPECT_EQ(stealObjectField(object.get(), "x"), nullptr);
    EXPECT_EQ(stealObjectField(object.get(), "nothing"), nullptr);
    EXPECT_EQ(object->members.size(), 1u);
    object.reset();
    EXPECT_EQ(deaths, 1) << "the object deleted what it still held";
    taken.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(RPCValue, ContainersDeleteWhatTheyHoldAndSkipGaps) {
    int deaths = 0;
    {
        ArrayValue outer;
        auto* inner = new ObjectValue();
        inner->members["a"] = new CountedValue(deaths);
        inner->members["gap"] = nullptr;
        outer.elements = {new CountedValue(deaths), inner, nullptr};
    }
    EXPECT_EQ(deaths, 2);
    // An emptied vector hands its elements on: deleting the array deletes none.
    std::unique_ptr<IRPCValue> kept(new CountedValue(deaths));
    {
        ArrayValue array;
        array.elements.push_back(kept.get());
        array.elements.clear();
    }
    EXPECT_EQ(deaths, 2);
}

TEST(RPCValue, ArrayOfStrings) {
    std::unique_ptr<ArrayValue> empty(ArrayValue::create(std::vector<std::string>()));
    EXPECT_TRUE(empty->elements.empty());
    std::unique_ptr<ArrayValue> array(ArrayValue::create(std::vector<std::string>{"b", "a"}));
    ASSERT_EQ(array->elements.size(), 2u);
    EXPECT_EQ(static_cast<StringValue*>(array->elements[0])->value, "b");
    EXPECT_EQ(static_cast<StringValue*>(array->elements[1])->value, "a");
}

}  // namespace
