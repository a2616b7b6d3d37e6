#include "online/rpc/IRPCValue.h"

IRPCValue::~IRPCValue() = default;

ArrayValue::~ArrayValue() {
    for (IRPCValue* element : elements) delete element;
}

ObjectValue::~ObjectValue() {
    for (auto& member : members) delete member.second;
}

template <>
IRPCValue* createRPCValue<std::string>(const std::string& value) {
    return new StringValue(value);
}

IRPCValue* getObjectField(ObjectValue* object, const std::string& name, IRPCValue::Type type) {
    if (!object) return nullptr;
    auto found = object->members.find(name);
    if (found == object->members.end() || !found->second) return nullptr;
    if (type != IRPCValue::ANY_TYPE && found->second->getType() != type) return nullptr;
    return found->second;
}

IRPCValue* stealObjectField(ObjectValue* object, const std::string& name) {
    if (!object) return nullptr;
    auto found = object->members.find(name);
    if (found == object->members.end()) return nullptr;
    IRPCValue* value = found->second;
    object->members.erase(found);
    return value;
}
