// Turns a stream of NMEA 0183 characters into one GPS fix. Sentences are
// framed character by character and their XOR checksum tested; GGA, GSA and
// RMC sentences fill the fix, everything else (and every sentence with a bad
// checksum) goes to the optional hook. No input or output of its own: the
// owner feeds the bytes it reads, one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sensors/GPS_Data.h"
#include "sensors/wire/IAdditionalParser.h"
#include "util/timing.h"

// XOR of the characters of a sentence text, leaving out a '$' in first and a
// '*' in last position (empty text: 0). Characters count as signed 8-bit
// values widened to int, so a character above 0x7F sets the upper bits of the
// result: writers append its low eight bits as two upper-case hex digits.
int calculateNMEAChecksum(const std::string& text);

class NMEA_Parser {
public:
    // Which addresses and field counts (address included) are recognised.
    // TALKER_GP and TALKER_GN: exactly "GPxxx"/"GNxxx" with GGA 15, GSA 18, RMC
    // 12 or 13 fields; TALKER_GN_EXTENDED: GSA 19, RMC 12 to 14; TALKER_ANY: any
    // address ending in the type, with at least those counts.
    enum NMEA_VERSION : int { TALKER_GP = 0, TALKER_GN = 1, TALKER_GN_EXTENDED = 2, TALKER_ANY = 3 };

    // Seconds of a monotonic clock; the time-out of a no-fix sentence runs on it.
    using SecondsClock = std::function<double()>;

    // Characters a sentence may run to before its line feed. Longer text is
    // noise on the line: it resets the framer, which waits for the next '$'.
    static constexpr size_t MAX_SENTENCE_LENGTH = 1024;

    // A version below TALKER_GP counts as TALKER_GP, one above TALKER_ANY as
    // TALKER_GN_EXTENDED. After `timeoutMs` without a taken sentence, the next
    // sentence that reports no fix is taken too (and restarts the wait).
    NMEA_Parser(NMEA_VERSION version, int timeoutMs, SecondsClock clock = getSecs);

    // Feeds one character. At a '$' or a line feed the collected sentence is
    // evaluated: true when the parser took it into the fix, or when the hook
    // took it (the fix is then unchanged). False for every other character.
    bool doStep(char c);

    GPS_Data getGPSData() const { return gpsData; }

    // The hook, not owned (null removes it); it must outlive its use here.
    void setAdditionalParser(IAdditionalParser* parser) { additionalParser = parser; }

    // Field readers of the collected sentence: time of day ("hhmmss.sss") and
    // position (degrees and decimal minutes, each followed by its hemisphere).
    // An index outside the fields changes nothing.
    void hlp_ParseTime(int index);
    void hlp_ParseLatLong(int latIndex, int lonIndex);

    // The fields of the sentence being collected (field 0 the address).
    const std::vector<std::string>& getFields() const { return fields; }

private:
    enum SentenceKind { GGA = 0, GSA = 1, RMC = 2 };

    bool parse();
    bool takeSentence();
    bool recognised(SentenceKind kind) const;
    void takeGGA(int quality);
    void takeGSA(int fixType);
    void takeRMC();
    void startCollection(int state);
    void resetFramer();

    bool gsaGroupOpen = false;
    int gsaSatelliteCount = 0;
    int runningChecksum = 0;
    std::string checksumText;
    std::vector<std::string> fields;
    int framerState = 0; // 0 before the first '$', 1 in a sentence, 2 after a line feed, 3 in the checksum
    size_t collected = 0; // characters since the last '$' or line feed
    GPS_Data gpsData;
    double timeoutSecs;
    double lastAcceptTime = 0.0;
    IAdditionalParser* additionalParser = nullptr;
    NMEA_VERSION version;
    SecondsClock clock;
    // Whether a sentence ever gave a position or an altitude: a GSA's fix type
    // raises their flags only over values that were read, never over the
    // record's "not received" defaults.
    bool positionRead = false;
    bool altitudeRead = false;
};
