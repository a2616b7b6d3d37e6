// The record grammar of phrase files and the language list: any text must
// parse without a fault, every record must have exactly the asked field count,
// and an escaped field must read back unchanged apart from what the grammar drops.
#include "gui/widgets/UnicodeCfgParser.h"
#include "util/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned int fields = 1 + data[0] % 4;
    const std::wstring text = convertUtf8ToWString(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::streambuf* saved = std::cerr.rdbuf();
    std::ostringstream sink;  // overlong records are reported on standard error
    std::cerr.rdbuf(sink.rdbuf());
    UnicodeCfgParser parser(fields);
    parser.parse(text);
    for (const auto& record : parser.getResult()) {
        if (record.size() != fields) abort();
    }
    std::wstring kept;
    bool start = true;
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (start && (c == L' ' || c == L'\t')) continue;
        start = false;
        kept.push_back(c);
    }
    UnicodeCfgParser one(1);
    one.parse(escapeForUnicodeCfgParser(text) + L";");
    std::cerr.rdbuf(saved);
    if (one.getResult().size() != 1 || one.getResult()[0][0] != kept) abort();
    return 0;
}
