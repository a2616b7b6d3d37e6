// quarven-nmea-fix: prints each fix the cockpit's NMEA parser publishes from
// a GPS receiver's sentences, one line a fix (see FixLine.h).
//
//   quarven-nmea-fix [--baud RATE] [--timeout MS] [FILE | DEVICE | -]
//
// Reads a file, standard input ("-" or nothing) or a serial device node (a
// character device, at RATE baud, default 4800) until its end. Sentences
// without a fix are taken only after MS milliseconds (default 5000) without a
// sentence with one, as in the cockpit.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "nmea-fix/FixLine.h"
#include "sensors/wire/NMEA_Parser.h"
#include "util/serial.h"

namespace {

int usage() {
    std::cerr << "usage: quarven-nmea-fix [--baud RATE] [--timeout MS] [FILE | DEVICE | -]\n";
    return 2;
}

bool positiveInt(const std::string& text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v <= 0 || v > 100000000) return false;
    value = static_cast<int>(v);
    return true;
}

// Feeds every chunk that `read` returns until it returns 0 or less.
template <class Read>
void run(NMEA_Parser& parser, Read read) {
    std::vector<unsigned char> buffer(4096);
    for (;;) {
        const long n = read(buffer.data(), buffer.size());
        if (n <= 0) return;
        for (long i = 0; i < n; ++i)
            if (parser.doStep(static_cast<char>(buffer[static_cast<size_t>(i)])))
                std::cout << formatFixLine(parser.getGPSData()) << std::endl;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int baud = 4800;
    int timeoutMs = 5000;
    std::string source = "-";
    bool sourceGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--baud" && i + 1 < args.size()) {
            if (!positiveInt(args[++i], baud)) return usage();
        } else if (args[i] == "--timeout" && i + 1 < args.size()) {
            if (!positiveInt(args[++i], timeoutMs)) return usage();
        } else if (!sourceGiven && (args[i] == "-" || args[i].compare(0, 2, "--") != 0)) {
            source = args[i];
            sourceGiven = true;
        } else {
            return usage();
        }
    }

    NMEA_Parser parser(NMEA_Parser::TALKER_ANY, timeoutMs);
    if (source == "-") {
        run(parser, [](unsigned char* b, size_t n) { return static_cast<long>(::read(0, b, n)); });
        return 0;
    }
    struct stat info {};
    if (stat(source.c_str(), &info) != 0) {
        std::cerr << "quarven-nmea-fix: " << source << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    if (S_ISCHR(info.st_mode)) {
        unsigned int speed = 0;
        TerminalHandle terminal;
        if (getBaudFlag(baud, &speed) != 0 || openTerm(source, speed, &terminal, false, 1) != 0) {
            std::cerr << "quarven-nmea-fix: cannot open " << source << " at " << baud << " baud\n";
            return 1;
        }
        std::cerr << "reading " << source << " at " << baud << " baud" << std::endl;
        run(parser, [&](unsigned char* b, size_t n) {
            return static_cast<long>(recvTermData(&terminal, b, static_cast<int>(n)));
        });
        closeTerm(&terminal);
        return 0;
    }
    FILE* file = std::fopen(source.c_str(), "rb");
    if (!file) {
        std::cerr << "quarven-nmea-fix: " << source << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    run(parser, [&](unsigned char* b, size_t n) { return static_cast<long>(std::fread(b, 1, n, file)); });
    std::fclose(file);
    return 0;
}
