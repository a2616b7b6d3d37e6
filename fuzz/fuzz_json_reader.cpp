// libFuzzer target: any byte sequence fed to the JSON reader, as the HTTP
// client feeds a reply body (reset after each value or error), must end
// without crash, hang or leak; a complete value written back and read again
// settles on one text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONParser.h"
#include "online/rpc/JSONWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    JSONParser parser;
    for (size_t i = 0; i < size; ++i) {
        const int status = parser.parse(text[i], text.c_str()[i + 1]);
        if (status < 0 || status > 2) std::abort();
        if (status == 0) {
            std::unique_ptr<IRPCValue> value(parser.stealResult());
            if (!value) std::abort();
            // The first writing may change a number's kind (-0.0 is written -0, read as
            // an integer); from the second on the text must stay the same.
            std::string written = convertRPCValueToJSONString(*value, true);
            for (int round = 0; round < 2; ++round) {
                JSONParser again;
                if (again.parse(written) != 0) std::abort();
                std::unique_ptr<IRPCValue> reread(again.stealResult());
                const std::string rewritten = convertRPCValueToJSONString(*reread, true);
                if (round == 1 && rewritten != written) std::abort();
                written = rewritten;
            }
            parser.reset();
        } else if (status == 2) {
            parser.reset();
        }
    }
    return 0;
}
