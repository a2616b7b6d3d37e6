#include "online/IRPCValue.h"

#include <string>

IRPCValue::~IRPCValue() = default;

template <>
IRPCValue* createRPCValue<std::string>(const std::string&) {
    return new StringValue();
}
