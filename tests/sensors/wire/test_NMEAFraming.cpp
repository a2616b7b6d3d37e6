// Framing of the NMEA parser: checksums, line ends, what the hook is offered,
// noise and overlong lines, and the checksum function of the sentence writers.
#include "NMEATestSupport.h"

#include <algorithm>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_NMEAFraming {

namespace {

const std::string gga = "GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

// A body as the recording hook shows its offer: fields joined by "|", then
// "+" for a good or "-" for a bad checksum.
std::string offerOf(std::string body, bool good) {
    for (char& c : body)
        if (c == ',') c = '|';
    return body + (good ? "+" : "-");
}

std::string joined(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "|" : "") + fields[i];
    return out;
}

struct FramingCase {
    const char* name;
    std::string text;
    int taken;                          // characters at which doStep returned true
    std::vector<std::string> offers;    // what reached the hook (joined fields, "+" good or "-" bad checksum)
};

TEST(NMEAFraming, SentencesCutAndCheckedAsTheStreamGoes) {
    const std::string good = sentence(gga);
    // A body and its XOR with a carriage return: the checksum text of a
    // sentence without "*" is whatever the last "*" left, "\r" included.
    const std::string noStarAfterGood = good + "$" + gga + "\r" + "\r\n";
    const std::vector<FramingCase> cases = {
        {"good checksum", good, 1, {}},
        {"bad checksum goes to the hook", badSentence(gga), 0, {offerOf(gga, false)}},
        {"lower-case hex digits", "$" + gga + "*" + [] {
             char d[3];
             std::snprintf(d, sizeof d, "%02x", calculateNMEAChecksum(gga));
             return std::string(d);
         }() + "\r\n", 1, {}},
        {"no carriage return", "$" + gga + "*" + good.substr(good.size() - 4, 2) + "\n", 1, {}},
        {"no line feed: the next $ ends it", good.substr(0, good.size() - 1) + "$", 1, {}},
        {"no star on a fresh parser: compared with 0", "$" + gga + "\r\n", 0, {offerOf(gga + "\r", false)}},
        {"no star after a sentence whose checksum it matches", noStarAfterGood, 2, {"-"}},
        {"noise before the first $ is ignored", "GPGGA,1,2*00\r\njunk\n" + good, 1, {}},
        {"text between sentences reaches the hook", good + "junk,1\n" + good, 2, {"junk|1-", "-"}},
        {"the empty field at each $ after a line feed", good + good, 2, {"-"}},
        {"a $ inside a sentence starts a new one", "$GPGGA,1,2" + good, 1, {"GPGGA|1|2-"}},
        {"a proprietary sentence is offered", sentence("PFBX,1,2"), 0, {"PFBX|1|2+"}},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedParser p;
        EXPECT_EQ(p.feed(c.text), c.taken);
        std::vector<std::string> offers;
        for (const auto& o : p.hook.offers) offers.push_back(joined(o.fields) + (o.checksumGood ? "+" : "-"));
        EXPECT_EQ(offers, c.offers);
    }
}

TEST(NMEAFraming, TheHooksAnswerIsTheResultAndTheFixStaysAsItWas) {
    ClockedParser p;
    p.hook.answer = true;
    // Good proprietary sentence, a bad fix sentence and an untaken no-fix one.
    const std::string text = sentence("PFBX,7") + badSentence(gga) + sentence("GPRMC,123519,V,,,,,,,230394,,");
    EXPECT_EQ(p.feed(text), 3 + 2); // three sentences and two lone empty fields at the later "$"
    const auto offered = p.hook.sentences();
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].fields, (std::vector<std::string>{"PFBX", "7"}));
    EXPECT_TRUE(offered[0].checksumGood);
    EXPECT_EQ(offered[1].fields[0], "GPGGA");
    EXPECT_FALSE(offered[1].checksumGood);
    EXPECT_EQ(offered[2].fields[0], "GPRMC");
    EXPECT_TRUE(offered[2].checksumGood);
    const GPS_Data fix = p.fix();
    EXPECT_EQ(fix.timeAvailable, 0);
    EXPECT_EQ(fix.positionAvailable, 0);
    EXPECT_EQ(fix.status, 0);

    // Without a hook the same sentences give false.
    ClockedParser bare;
    bare.parser.setAdditionalParser(nullptr);
    EXPECT_EQ(bare.feed(text), 0);
}

TEST(NMEAFraming, OverlongLinesResetTheFramer) {
    const std::string good = sentence(gga);
    // Padded to `length` characters between "$" and the line feed.
    auto proprietary = [](size_t length) {
        const std::string head = "PXYZ,";
        const std::string body = head + std::string(length - head.size() - 4, 'x'); // "*HH\r" are the rest
        return sentence(body);
    };
    struct Case {
        const char* name;
        std::string noise;
        size_t offered; // offers besides the lone empty fields
    };
    const std::vector<Case> cases = {
        {"exactly the limit is a sentence", proprietary(NMEA_Parser::MAX_SENTENCE_LENGTH), 1},
        {"one more is noise", proprietary(NMEA_Parser::MAX_SENTENCE_LENGTH + 1), 0},
        {"fields without end", "$" + std::string(100000, ','), 0},
        {"a checksum without end", "$GPGGA*" + std::string(100000, '4'), 0},
        {"text after a line feed without end", good + std::string(100000, 'z'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockedParser p;
        size_t largest = 0;
        for (char ch : c.noise) {
            p.parser.doStep(ch);
            size_t held = 0;
            for (const std::string& f : p.parser.getFields()) held += f.size() + 1;
            largest = std::max(largest, held);
        }
        EXPECT_LE(largest, NMEA_Parser::MAX_SENTENCE_LENGTH + 1);
        // The next sentence is read as if the noise had not been there.
        EXPECT_EQ(p.feed(good), 1);
        EXPECT_EQ(p.hook.sentences().size(), c.offered);
        EXPECT_EQ(p.fix().timeStamp, 45319000u);
    }
}

TEST(NMEAFraming, ChecksumFunction) {
    struct Case {
        std::string text;
        int expected;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"$", 0},
        {"*", 0},
        {"$*", 0},
        {"$$", '$'},
        {"**", '*'},
        {"A", 'A'},
        {"$AB*", 'A' ^ 'B'},
        {"AB", 'A' ^ 'B'},
        {"A*B", 'A' ^ '*' ^ 'B'},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*", 0x47},
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", 0x47},
        // Characters above 0x7F count as negative: the upper bits are set.
        {"\xC1", -63},
        {"\xC1\xC1", 0},
        {"A\x80", 'A' ^ -128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calculateNMEAChecksum(c.text), c.expected);
    }
}

TEST(NMEAFraming, CharactersAbove0x7FFailEveryTwoDigitChecksum) {
    const std::string body = "PXYZ,caf\xE9";
    const int sum = calculateNMEAChecksum(body);
    ASSERT_LT(sum, 0);
    for (int digits = 0; digits < 256; ++digits) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", digits);
        ClockedParser p;
        p.feed("$" + body + "*" + hex + "\r\n");
        ASSERT_EQ(p.hook.sentences().size(), 1u);
        ASSERT_FALSE(p.hook.sentences()[0].checksumGood) << hex;
    }
    // The text is compared as a 32-bit number: all eight digits of the sum match.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(sum));
    ClockedParser p;
    p.feed("$" + body + "*" + hex + "\r\n");
    EXPECT_TRUE(p.hook.sentences().at(0).checksumGood);
}

} // namespace

}  // namespace test_NMEAFraming
