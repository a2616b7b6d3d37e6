#include "weather/decoding/UATFISBHeader.h"

#include <cstdio>

#include "weather/decoding/FISBProducts.h"
#include "weather/decoding/UATUplinkHeader.h"
#include "weather/decoding/UplinkDiagnostics.h"

namespace {

// Reads fields most significant bit first from a bit position onwards.
class BitReader {
public:
    BitReader(const unsigned char* bytes, uint64_t bitPosition) : bytes(bytes), position(bitPosition) {}

    unsigned read(int width) {
        unsigned value = 0;
        for (int i = 0; i < width; ++i, ++position)
            value = value << 1 | ((bytes[position / 8] >> (7 - position % 8)) & 1);
        return value;
    }

private:
    const unsigned char* bytes;
    uint64_t position;
};

} // namespace

void UATFISBHeader::print() const {
    std::printf("UATFISBHeader:\na_flag: %i g_flag: %i p_flag: %i s_flag: %i", a_flag, g_flag, p_flag, s_flag);
    std::printf("monthday_valid: %i seconds_valid: %i\n", monthday_valid, seconds_valid);
    std::printf("product_id: %i product name: %s format: %s\n", product_id, getFISBProductName(product_id),
                FISBFormatText[getFISBProductFormat(product_id)]);
    std::printf("month: %i day: %i hours: %i minutes: %i seconds: %i\n", month, day, hours, minutes, seconds);
    std::printf("length: %i\n", length);
}

bool readUATFISBHeader(UATFISBHeader& header, unsigned int frameOffset, UATUplinkPackage* package) {
    if (!package) return false;
    // Signed 64-bit arithmetic: no length below 2 wraps around.
    const int64_t total = package->length();
    const int64_t o = frameOffset;
    if (o > total - 2) {
        reportMalformedUplink("currentIFrameOffset at end of package.");
        return false;
    }
    if (o + 1 >= total || total < static_cast<int64_t>(kUATFirstFrameOffset)) return false;
    const int64_t n = getUATIFrameLength(frameOffset, package);
    if (n <= 3) return false;
    if (total - o - 2 < n) {
        reportMalformedUplink("IFrame length > remaining uat uplink package length.");
        return false;
    }
    const unsigned char* a = package->data.data() + o + 2;
    const int timeOption = (a[1] & 1) << 1 | a[2] >> 7;
    static constexpr int kHeaderLength[4] = {4, 5, 5, 6};
    const int headerLength = kHeaderLength[timeOption];
    if (n < headerLength) return false;

    BitReader bits(a, 2 * 8 + 1);
    header.monthday_valid = timeOption >= 2;
    header.seconds_valid = timeOption == 1 || timeOption == 3;
    if (header.monthday_valid) {
        header.month = static_cast<uint8_t>(bits.read(4));
        header.day = static_cast<uint8_t>(bits.read(5));
    }
    header.hours = static_cast<uint8_t>(bits.read(5));
    header.minutes = static_cast<uint8_t>(bits.read(6));
    if (header.seconds_valid) header.seconds = static_cast<uint8_t>(bits.read(6));
    header.data = a + headerLength;
    header.length = static_cast<uint16_t>(n - headerLength);

    header.a_flag = a[0] >> 7;
    header.g_flag = (a[0] >> 6) & 1;
    header.p_flag = (a[0] >> 5) & 1;
    header.product_id = static_cast<uint16_t>((a[0] & 0x1F) << 6 | a[1] >> 2);
    header.s_flag = (a[1] >> 1) & 1;
    return true;
}
