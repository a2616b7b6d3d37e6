// Two pseudo-terminals joined by socat, as a serial cable between two
// programs: what one writes to `a` the other reads from `b`, and back. The
// links are named in a folder of the test's own; socat ends with the object.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/TempDir.h"
#include "support/ToolRun.h"

class SocatPtys {
public:
    SocatPtys() {
        const std::string raw = ",raw,echo=0,link=";
        if (!socat.start("/usr/bin/socat", {"pty" + raw + a(), "pty" + raw + b()})) return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        struct stat info {};
        while (std::chrono::steady_clock::now() < end && !ready && socat.running()) {
            ready = stat(a().c_str(), &info) == 0 && stat(b().c_str(), &info) == 0;
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~SocatPtys() { socat.stop(5); }
    SocatPtys(const SocatPtys&) = delete;
    SocatPtys& operator=(const SocatPtys&) = delete;

    // socat is installed at /usr/bin/socat and has made both links.
    bool isReady() const { return ready; }
    // The two ends' paths.
    std::string a() const { return links.path("a"); }
    std::string b() const { return links.path("b"); }

private:
    TempDir links;
    ToolRun socat;
    bool ready = false;
};
