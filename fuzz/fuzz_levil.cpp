// libFuzzer target for the Levil AHRS sentence framer. The input is a
// character stream fed to one parser. Beyond "no crash, no leak, no undefined
// behaviour" it checks that a name, a value and the value list stay within
// their bounds however long a line runs, and that after any noise a comma, a
// line feed and a valid sentence give that sentence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRequire.h"
#include "sensors/wire/LevilOutputParser.h"

namespace {

void checkSentence(const LevilOutputParser& parser) {
    require(parser.getName().size() <= LevilOutputParser::MAX_FIELD_LENGTH);
    require(!parser.getName().empty() && parser.getName()[0] == '$');
    require(parser.getValueCount() >= 1 &&
            parser.getValueCount() <= static_cast<int>(LevilOutputParser::MAX_VALUE_COUNT));
    for (int i = 0; i < parser.getValueCount(); ++i) {
        const std::string value = parser.getValue(i);
        require(value.size() <= LevilOutputParser::MAX_FIELD_LENGTH);
        require(value.find(',') == std::string::npos && value.find('\n') == std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevilOutputParser parser;
    for (size_t i = 0; i < size; ++i)
        if (parser.parse(static_cast<char>(data[i]))) checkSentence(parser);

    // Whatever state the noise left: a comma and a line feed end it, and the
    // next sentence stands alone.
    const std::string tail = ",\n$RPYL,100,-50,2705,0,30,1000,0,0\n";
    int completed = 0;
    for (char c : tail) completed += parser.parse(c) ? 1 : 0;
    require(completed >= 1 && completed <= 2);
    require(parser.getName() == "$RPYL" && parser.getValueCount() == 8);
    require(parser.getValue(2) == "2705" && parser.getValue(7) == "0");
    return 0;
}
