#include "weather/decoding/Dlac.h"

const char dlacAlphabetClean[65] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ \t \n| !\"#$%&'()*+,-./0123456789:;<=>?";

namespace {

constexpr unsigned kRunOfBlanks = 28;

class DlacWriter {
public:
    DlacWriter(char* out, size_t capacity, const char* alphabet) : out(out), room(capacity), alphabet(alphabet) {}

    void code(unsigned c) {
        if (afterRun) {
            for (unsigned i = 0; i < c; ++i) put(' ');
            afterRun = false;
        } else if (c == kRunOfBlanks) {
            afterRun = true;
        } else {
            put(alphabet[c]);
        }
    }

    size_t finish() {
        if (room > 0) out[written] = '\0';
        return written;
    }

private:
    void put(char c) {
        // One byte stays for the zero.
        if (written + 1 < room) out[written++] = c;
    }

    char* out;
    size_t room;
    const char* alphabet;
    size_t written = 0;
    bool afterRun = false;
};

} // namespace

size_t decodeDlac(char* out, size_t capacity, const unsigned char* payload, unsigned int length,
                  const char* alphabet) {
    DlacWriter writer(out, capacity, alphabet);
    for (unsigned int i = 0; i < length; i += 3) {
        const unsigned b0 = payload[i];
        writer.code(b0 >> 2);
        if (i + 1 >= length) break;
        const unsigned b1 = payload[i + 1];
        writer.code((b0 & 3) << 4 | b1 >> 4);
        if (i + 2 >= length) break;
        const unsigned b2 = payload[i + 2];
        writer.code((b1 & 15) << 2 | b2 >> 6);
        writer.code(b2 & 63);
    }
    return writer.finish();
}
