// Linked into every test program: before main, the account server address
// points at a closed loopback port (a test that starts its own server sets
// its own), and request senders refuse any host but this machine. Set here
// rather than as test properties so that it reaches every program a test
// starts as well.
#include <cstdlib>

namespace {

const bool loopbackOnlyAccount = [] {
    setenv("QUARVEN_ACCOUNT_URL", "https://127.0.0.1:9/rpc", 0);
    setenv("QUARVEN_LOOPBACK_ONLY", "1", 1);
    return true;
}();

}  // namespace
