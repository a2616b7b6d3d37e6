#include "sensors/links/LinkEnvironment.h"

#include "util/timing.h"

LinkEnvironment LinkEnvironment::standalone() {
    LinkEnvironment env;
    env.secs = [] { return getSecs(); };
    env.milliSecs = [] { return static_cast<uint32_t>(getMilliSecs()); };
    env.message = [](void*, const std::wstring&, int, int) {};
    env.wifiBroadcastAddress = [] { return std::string("255.255.255.255"); };
    return env;
}
