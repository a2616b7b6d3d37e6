#include "gdl90-flight/FlightToolOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "gdl90-flight/UdpFrameSender.h"

namespace {

// The whole text as a finite decimal number.
bool toNumber(const std::string& text, double& value) {
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

} // namespace

bool FlightToolOptions::parse(const std::vector<std::string>& arguments, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool inlineValue = false;
        const size_t equals = name.find('=');
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }

        const bool extra = !extraFlag.empty() && name == extraFlag;
        if (name == "--circuit" && !inlineValue) {
            circuit = once = true;
            continue;
        }
        if (name == "--once" || name == "--help" || name == "-h" || extra) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            (extra ? extraFlagGiven : name == "--once" ? once : help) = true;
            continue;
        }
        if (name != "--host" && name != "--port" && name != "--rate" && name != "--pace" && name != "--duration") {
            error = "unknown argument '" + arguments[i] + "'";
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            value = arguments[++i];
        }

        double number = 0.0;
        if (name == "--host") {
            if (!UdpFrameSender::isNumericAddress(value)) {
                error = "--host '" + value + "' is no numeric IPv4 or IPv6 address";
                return false;
            }
            host = value;
        } else if (name == "--port") {
            const bool digits =
                !value.empty() && value.size() <= 5 && value.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || !toNumber(value, number) || number < 1 || number > 65535) {
                error = "--port '" + value + "' is no port number from 1 to 65535";
                return false;
            }
            port = static_cast<uint16_t>(number);
        } else if (name == "--rate") {
            if (!toNumber(value, number) || number <= 0.0 || number > 100.0) {
                error = "--rate '" + value + "' is no rate above 0 and at most 100 updates per second";
                return false;
            }
            rate = number;
        } else if (name == "--pace") {
            if (!toNumber(value, number) || number < 1.0 || number > 20.0) {
                error = "--pace '" + value + "' is no pace from 1 to 20 times the wall clock";
                return false;
            }
            pace = number;
        } else {
            if (!toNumber(value, number) || number < 0.0) {
                error = "--duration '" + value + "' is no number of seconds (0 or more)";
                return false;
            }
            durationSeconds = number;
        }
    }
    return true;
}

std::string FlightToolOptions::usage(const std::string& program, const std::string& contents,
                                     uint16_t defaultPort, const std::string& extraFlag,
                                     const std::string& extraFlagHelp) {
    std::string extraLine;
    if (!extraFlag.empty()) {
        extraLine = "  " + extraFlag;
        extraLine += std::string(extraLine.size() < 22 ? 22 - extraLine.size() : 1, ' ') + extraFlagHelp + "\n";
    }
    return "Usage: " + program +
           " [--host ADDRESS] [--port PORT] [--rate HZ] [--pace FACTOR] [--duration SECONDS] [--once] [--circuit]" +
           (extraFlag.empty() ? "" : " [" + extraFlag + "]") + "\n"
           "Plays a scripted flight as " + contents + " over UDP.\n"
           "  --host ADDRESS      numeric IPv4 or IPv6 address to send to (default 127.0.0.1)\n"
           "  --port PORT         UDP port (default " + std::to_string(defaultPort) + ")\n"
           "  --rate HZ           updates per second (default 10, at most 100)\n"
           "  --pace FACTOR       play FACTOR seconds of the flight per second, its clock as fast (default 1, at most 20)\n"
           "  --duration SECONDS  stop after this time; 0 (default) runs until stopped, looping the flight\n"
           "  --once              play the flight once, then stop\n"
           "  --circuit           play once a take-off from Innsbruck, a circuit and a full-stop landing\n" + extraLine;
}
