#include "sensors/links/LogFileEnvironment.h"

#include "util/timing.h"

LogFileEnvironment LogFileEnvironment::standalone() {
    LogFileEnvironment env;
    env.milliSecs = [] { return static_cast<uint32_t>(getMilliSecs()); };
    env.secs = [] { return getSecs(); };
    env.askName = [](const std::wstring&, const std::wstring&) { return std::optional<std::wstring>(); };
    env.askYesNo = [](const std::wstring&) { return false; };
    env.message = [](void*, const std::wstring&, int, int) {};
    env.messageBox = [](const std::wstring&) {};
    env.log = [](const std::string&) {};
    return env;
}
