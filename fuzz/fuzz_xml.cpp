// libFuzzer target: any byte sequence must parse without crash, hang or leak,
// and callbacks must always see a consistent element chain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "util/XMLParser.h"

namespace {

// Reads everything a real callback would read.
class TouchingCallback : public IParsingCallback {
public:
    size_t sum = 0;
    void OnOpenTag(XMLParser* p) override {
        XMLTag* t = p->getCurrentDOM();
        if (!t) std::abort();  // a start tag always has its element
        if (!t->text.str().empty()) std::abort();
        touch(t);
    }
    void OnCloseTag(XMLParser* p) override {
        if (XMLTag* t = p->getCurrentDOM()) touch(t);
    }

private:
    void touch(XMLTag* t) {
        sum += t->name.size() + t->text.str().size();
        for (const auto& a : t->attributes) sum += a.first.size() + a.second.size();
        if (t->parent) sum += t->parent->name.size();
    }
};

class KeepAll : public IIntermediateCharacterFilter {
public:
    bool useIntermediateChar(char) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TouchingCallback cb;
    XMLParser parser(&cb);
    // The first byte picks the text filter so both paths are exercised.
    if (data[0] & 1) parser.setIntermediateCharacterFilter(new KeepAll());
    for (size_t i = 1; i < size; ++i) parser.parse(static_cast<char>(data[i]));
    parser.OnFinishFile();
    parser.OnFinishAll();
    return 0;
}
