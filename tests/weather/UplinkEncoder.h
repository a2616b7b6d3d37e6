// Builds UAT ground uplink payloads for tests, fuzz seeds, benchmarks and the
// demo sender: the 8-byte UAT-specific header, information frames, FIS-B APDU
// headers and DLAC text. The writer of what the decoders read, kept separate
// from them so that a test compares two independent codings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uplink_fixture {

constexpr size_t kPayloadLength = 432;

struct SiteHeader {
    double latitude = 0;  // degrees, south negative
    double longitude = 0; // degrees, west negative
    bool positionValid = true;
    bool utcCoupled = true;
    bool appDataValid = true;
    int slotId = 0;     // 0 to 31
    int tisbSiteId = 0; // 0 to 15
};

struct ApduTime {
    int option = 0; // 0 to 3: which of the fields below are sent
    int month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
};

// Appends `width` bits of value, most significant first.
class BitWriter {
public:
    void put(uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            if (bits % 8 == 0) bytes.push_back(0);
            if (value >> i & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> (bits % 8));
            ++bits;
        }
    }
    std::vector<uint8_t> bytes;

private:
    size_t bits = 0;
};

inline std::vector<uint8_t> encodeSiteHeader(const SiteHeader& site) {
    const double unitsPerDegree = 16777216.0 / 360.0;
    const double latitude = site.latitude < 0 ? site.latitude + 180 : site.latitude;
    const double longitude = site.longitude < 0 ? site.longitude + 360 : site.longitude;
    BitWriter w;
    w.put(static_cast<uint32_t>(latitude * unitsPerDegree + 0.5) & 0x7FFFFF, 23);
    w.put(static_cast<uint32_t>(longitude * unitsPerDegree + 0.5) & 0xFFFFFF, 24);
    w.put(site.positionValid, 1);
    w.put(site.utcCoupled, 1);
    w.put(0, 1);
    w.put(site.appDataValid, 1);
    w.put(site.slotId, 5);
    w.put(site.tisbSiteId, 4);
    w.put(0, 4);
    return w.bytes;
}

// A FIS-B APDU: flags, product id, the time fields of the option, then the payload.
inline std::vector<uint8_t> encodeApdu(int productId, const ApduTime& time, const std::vector<uint8_t>& payload,
                                       bool aFlag = false, bool gFlag = false, bool pFlag = false,
                                       bool sFlag = false) {
    BitWriter w;
    w.put(aFlag, 1);
    w.put(gFlag, 1);
    w.put(pFlag, 1);
    w.put(productId, 11);
    w.put(sFlag, 1);
    w.put(time.option, 2);
    if (time.option >= 2) {
        w.put(time.month, 4);
        w.put(time.day, 5);
    }
    w.put(time.hours, 5);
    w.put(time.minutes, 6);
    if (time.option == 1 || time.option == 3) w.put(time.seconds, 6);
    std::vector<uint8_t> apdu = w.bytes; // the time fields end inside the last header byte
    apdu.insert(apdu.end(), payload.begin(), payload.end());
    return apdu;
}

// The DLAC code of a character: letters, the characters blank to "?", line
// feed, tab and "|"; anything else becomes "?".
inline uint8_t dlacCode(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 1);
    if (c >= 0x20 && c <= 0x3F) return static_cast<uint8_t>(c);
    if (c == '\n') return 30;
    if (c == '|') return 31;
    return 0x3F;
}

// Packs 6-bit codes four to every three bytes; a final partial group uses as
// few bytes as hold its codes.
inline std::vector<uint8_t> packDlacCodes(const std::vector<uint8_t>& codes) {
    BitWriter w;
    for (uint8_t c : codes) w.put(c & 63, 6);
    return w.bytes;
}

// Text as DLAC; runs of three or more blanks go as the run code 28 with their count.
inline std::vector<uint8_t> encodeDlacText(const std::string& text) {
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < text.size();) {
        size_t run = 0;
        while (i + run < text.size() && text[i + run] == ' ' && run < 63) ++run;
        if (run >= 3) {
            codes.push_back(28);
            codes.push_back(static_cast<uint8_t>(run));
            i += run;
        } else {
            codes.push_back(dlacCode(text[i]));
            ++i;
        }
    }
    return packDlacCodes(codes);
}

// An uplink payload: the site header, then frames, then zeros to the length.
class UplinkBuilder {
public:
    explicit UplinkBuilder(const SiteHeader& site = SiteHeader()) : bytes(encodeSiteHeader(site)) {}

    // A frame of any type; its 9-bit length field is written as given (a test may lie).
    UplinkBuilder& frame(int type, const std::vector<uint8_t>& data, int lengthField = -1) {
        const int length = lengthField < 0 ? static_cast<int>(data.size()) : lengthField;
        bytes.push_back(static_cast<uint8_t>(length >> 1));
        bytes.push_back(static_cast<uint8_t>((length & 1) << 7 | (type & 0x0F)));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    UplinkBuilder& fisb(int productId, const ApduTime& time, const std::vector<uint8_t>& payload) {
        return frame(0, encodeApdu(productId, time, payload));
    }
    UplinkBuilder& dlacText(int productId, const ApduTime& time, const std::string& text) {
        return fisb(productId, time, encodeDlacText(text));
    }

    // Padded with zeros (a zero frame length ends the chain) or cut to the length.
    std::vector<uint8_t> build(size_t length = kPayloadLength) const {
        std::vector<uint8_t> out = bytes;
        out.resize(length, 0);
        return out;
    }

private:
    std::vector<uint8_t> bytes;
};

} // namespace uplink_fixture
