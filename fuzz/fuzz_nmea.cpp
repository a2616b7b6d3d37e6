// libFuzzer target for the NMEA parser. The input is a character stream fed
// to one parser with a hook, on a clock that moves on at every sentence so
// that the time-out is crossed too. Beyond "no crash, no leak, no undefined
// behaviour" it checks that the collected fields stay bounded however long a
// line runs, that the hook is offered only bounded, non-empty field lists,
// that what the parser publishes has the fields it claims, and that a
// sentence written with the writers' checksum passes the reader's test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzRequire.h"
#include "sensors/wire/NMEA_Parser.h"

namespace {

size_t heldBytes(const std::vector<std::string>& fields) {
    size_t held = 0;
    for (const std::string& f : fields) held += f.size() + 1;
    return held;
}

struct CheckingHook : IAdditionalParser {
    bool parse(const std::vector<std::string>& fields, bool checksumGood) override {
        require(!fields.empty());
        require(heldBytes(fields) <= NMEA_Parser::MAX_SENTENCE_LENGTH + 1);
        lastGood = checksumGood;
        ++offers;
        return fields.size() % 2 == 0; // sometimes take it
    }
    bool lastGood = false;
    size_t offers = 0;
};

void checkFix(const GPS_Data& fix) {
    if (fix.timeAvailable) {
        require(fix.millisecond >= 0 && fix.millisecond <= 999);
        require(fix.timeStamp == static_cast<uint32_t>(fix.millisecond + 1000 * fix.second + 60000 * fix.minute +
                                                       3600000 * fix.hour));
    }
    require(fix.magneticVariationAvailable == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double now = 0.0;
    NMEA_Parser parser(NMEA_Parser::TALKER_ANY, 5000, [&now] { return now += 0.7; });
    CheckingHook hook;
    parser.setAdditionalParser(&hook);
    for (size_t i = 0; i < size; ++i) {
        if (parser.doStep(static_cast<char>(data[i]))) checkFix(parser.getGPSData());
        require(heldBytes(parser.getFields()) <= NMEA_Parser::MAX_SENTENCE_LENGTH + 1);
    }

    // The input as the body of one sentence, with the checksum a writer
    // appends: the reader finds it good, unless the body is too long or holds
    // characters above 0x7F (whose checksum has its upper bits set).
    std::string body;
    for (size_t i = 0; i < size && body.size() < 200; ++i)
        if (data[i] != '$' && data[i] != '*' && data[i] != '\n') body += static_cast<char>(data[i]);
    const int sum = calculateNMEAChecksum(body);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
    NMEA_Parser writer(NMEA_Parser::TALKER_ANY, 5000, [] { return 0.0; });
    CheckingHook second;
    writer.setAdditionalParser(&second);
    const std::string text = "$" + body + "*" + digits + "\r\n";
    bool taken = false;
    for (char c : text) taken = writer.doStep(c) || taken;
    if (sum >= 0)
        require(second.offers == 0 ? taken : second.lastGood);
    else
        require(second.offers == 1 && !second.lastGood);
    return 0;
}
