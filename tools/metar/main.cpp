// quarven-metar: reads a METAR or TAF as the cockpit does and prints its
// token lines, a METAR's sky condition and the plain-language sentences; or
// decodes a UAT uplink payload given in hex.
//
//   quarven-metar [--taf | --metar] [--longitude DEG] [REPORT...]
//   quarven-metar --uplink [HEX...]
//
// Without REPORT or HEX the text is read from standard input. The kind
// follows the first token ("TAF") unless given; the longitude (degrees east,
// default 0) decides day or night for the sky condition.
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "metar/MetarText.h"
#include "sensors/UATUplink_Data.h"
#include "weather/decoding/UplinkDump.h"

namespace {

int usage() {
    std::cerr << "usage: quarven-metar [--taf | --metar] [--longitude DEG] [REPORT...]\n"
                 "       quarven-metar --uplink [HEX...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    ReportKind kind = ReportKind::AUTO;
    double longitude = 0;
    bool uplink = false;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--taf") kind = ReportKind::TAF;
        else if (arg == "--metar") kind = ReportKind::METAR;
        else if (arg == "--uplink") uplink = true;
        else if (arg == "--longitude" && i + 1 < argc) {
            char* end = nullptr;
            longitude = std::strtod(argv[++i], &end);
            if (!end || *end != '\0') return usage();
        } else if (arg == "--help" || arg == "-h") return usage();
        else text += (text.empty() ? "" : " ") + arg;
    }
    if (text.empty()) text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());

    if (!uplink) {
        std::cout << describeReport(text, kind, longitude);
        return 0;
    }
    std::vector<unsigned char> bytes;
    if (!parseHexBytes(text, bytes)) {
        std::cerr << "quarven-metar: the uplink is not a sequence of hex bytes\n";
        return 1;
    }
    UATUplinkPackage package(bytes);
    std::cout << std::flush;
    printUplinkFrames(package);
    return 0;
}
