// libFuzzer target: a value tree built from the bytes (every kind, names and
// strings with any bytes, doubles of any bit pattern) written with control
// characters escaped must read back as a tree that writes the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONParser.h"
#include "online/rpc/JSONWriter.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    std::string text() {
        const size_t length = next() % 16;
        std::string out;
        // No NUL: the reader drops U+0000 on purpose, so "a" and "a\0" would read as one name.
        for (size_t i = 0; i < length && at < size; ++i) {
            const uint8_t b = next();
            out += static_cast<char>(b ? b : 1);
        }
        return out;
    }
};

IRPCValue* build(Bytes& in, int depth) {
    const uint8_t kind = in.next() % (depth < 8 ? 7 : 5);
    switch (kind) {
    case 0: return new NULLValue();
    case 1: return new BoolValue(in.next() & 1);
    case 2: {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | in.next();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return new DoubleValue(value);
    }
    case 3: {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | in.next();
        return new LongValue(static_cast<long>(bits));
    }
    case 4: return createRPCValue(in.text());
    case 5: {
        auto* array = new ArrayValue();
        for (int n = in.next() % 5; n > 0; --n) array->elements.push_back(build(in, depth + 1));
        return array;
    }
    default: {
        auto* object = new ObjectValue();
        for (int n = in.next() % 5; n > 0; --n) {
            IRPCValue*& slot = object->members[in.text()];
            delete slot;
            slot = build(in, depth + 1);
        }
        return object;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    std::unique_ptr<IRPCValue> value(build(in, 0));
    const std::string written = convertRPCValueToJSONString(*value, true);
    JSONParser parser;
    if (parser.parse(written) != 0) std::abort();
    std::unique_ptr<IRPCValue> reread(parser.stealResult());
    // Numbers lose digits on the way (six significant ones), so the second
    // writing is the judge: it must not change again.
    const std::string rewritten = convertRPCValueToJSONString(*reread, true);
    JSONParser again;
    if (again.parse(rewritten) != 0) std::abort();
    std::unique_ptr<IRPCValue> third(again.stealResult());
    if (convertRPCValueToJSONString(*third, true) != rewritten) std::abort();
    return 0;
}
