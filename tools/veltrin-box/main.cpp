// quarven-veltrin-box: a stand-in for the Veltrin sensor box on this machine.
// The cockpit's box preset finds it by its announcement and takes the demo
// flight from it; every frame the cockpit sends is printed.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "veltrin-box/CommandFrameText.h"
#include "veltrin-box/FakeVeltrinBox.h"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

std::string usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "A stand-in for the Veltrin sensor box on the loopback net (127.0.0.0/8 only).\n"
           "  --box-address A         the box's own address (127.0.0.1)\n"
           "  --client-address A      where data and announcements go (127.0.0.1)\n"
           "  --command-port P        TCP port of the fusion commands (8639)\n"
           "  --data-port P           UDP port the fusion data goes to (5327)\n"
           "  --discovery-port P      UDP port of the announcements, 0 for none (27815)\n"
           "  --radio-command-port P  TCP port of the radio commands (18723)\n"
           "  --radio-data-port P     UDP port the radio data goes to (47352)\n"
           "  --weak-signal           the localizer's signal below the warning threshold\n"
           "  --help\n";
}

bool port(const std::string& text, uint16_t& value, bool zeroAllowed) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < (zeroAllowed ? 0 : 1) || n > 65535) return false;
    value = static_cast<uint16_t>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "quarven-veltrin-box";
    FakeBoxOptions options;
    options.fusionCommandPort = 8639;
    options.radioCommandPort = 18723;
    bool weak = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        bool ok = true;
        if (arg == "--help") {
            std::cout << usage(program);
            return 0;
        } else if (arg == "--weak-signal") {
            weak = true;
            continue;
        } else if (!hasValue) {
            ok = false;
        } else if (arg == "--box-address") {
            options.boxAddress = value;
        } else if (arg == "--client-address") {
            options.clientAddress = value;
        } else if (arg == "--command-port") {
            ok = port(value, options.fusionCommandPort, false);
        } else if (arg == "--data-port") {
            ok = port(value, options.fusionDataPort, false);
        } else if (arg == "--discovery-port") {
            ok = port(value, options.discoveryPort, true);
        } else if (arg == "--radio-command-port") {
            ok = port(value, options.radioCommandPort, false);
        } else if (arg == "--radio-data-port") {
            ok = port(value, options.radioDataPort, false);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << program << ": bad argument " << arg << "\n" << usage(program);
            return 2;
        }
        ++i;
    }
    try {
        FakeVeltrinBox box(options);
        box.setWeakSignal(weak);
        box.setFrameObserver([](const FakeVeltrinBox::Received& r) {
            std::printf("%8.1f s  %s\n", r.seconds, describeCommand(r.link, r.frame).c_str());
            std::fflush(stdout);
        });
        std::signal(SIGINT, requestStop);
        std::signal(SIGTERM, requestStop);
        std::printf("Veltrin box at %s: commands on TCP %u (fusion) and %u (radios); data to %s on UDP %u and %u",
                    options.boxAddress.c_str(), box.fusionCommandPort(), box.radioCommandPort(),
                    options.clientAddress.c_str(), options.fusionDataPort, options.radioDataPort);
        if (options.discoveryPort) std::printf("; announcements to UDP %u", options.discoveryPort);
        std::printf(". Stop with Ctrl+C.\n");
        std::fflush(stdout);
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
