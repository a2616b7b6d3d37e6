// The project's local account server (tools/account-server/) run by a test:
// HTTPS on 127.0.0.1 with a port from bind-to-0, a certificate from the test
// CA made in the build tree, an optional script of replies, and the record of
// every POST it received. Test folders that use it define QUARVEN_SOURCE_DIR
// and QUARVEN_TEST_CERT_DIR.
#pragma once

#include "support/TempDir.h"
#include "support/ToolRun.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testcerts {

// The folder with the test CA ("ca.pem"), the server's certificate and a
// certificate nobody trusts; made once with openssl, empty when that failed.
inline std::string folder() {
    static const std::string made = [] {
        ToolRun run;
        const std::string dir = QUARVEN_TEST_CERT_DIR;
        if (!run.start("/bin/sh", {std::string(QUARVEN_SOURCE_DIR) + "/tests/support/make-test-certificates.sh", dir}))
            return std::string();
        return run.wait(120) == 0 ? dir : std::string();
    }();
    return made;
}

inline std::string caFile() { return folder() + "/ca.pem"; }

// Starts a loopback test server (a program and its arguments) and waits until it has written its port
// to portFile; the port, or 0 when it ended first or did not write one within a minute.
inline int startLoopbackServer(ToolRun& run, const std::vector<std::string>& args, const std::string& portFile) {
    if (!run.start("/usr/bin/env", args)) return 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end && run.running()) {
        int port = 0;
        std::ifstream in(portFile);
        if (in >> port) return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace testcerts

// What the loopback test servers share: their folder, the running program, its port and its record.
class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { run.stop(10); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ready() const { return portNumber != 0; }
    int port() const { return portNumber; }
    std::string log() const { return run.out() + run.err(); }

protected:
    // The lines of a file of the server's folder.
    std::vector<std::string> lines(const std::string& file) const {
        std::vector<std::string> found;
        std::ifstream in(dir.path(file));
        for (std::string line; std::getline(in, line);) found.push_back(line);
        return found;
    }

    TempDir dir;
    ToolRun run;
    int portNumber = 0;
};

// The account server script run with the arguments given after its port and
// record files; ready once it has written its port (within a minute).
class AccountServerRun : public LoopbackServer {
protected:
    AccountServerRun() = default;
    void start(const std::vector<std::string>& modeArgs) {
        std::vector<std::string> args = {"python3", std::string(QUARVEN_SOURCE_DIR) + "/tools/account-server/account_server.py",
                                         "--port-file", dir.path("port"), "--record", dir.path("record.jsonl")};
        args.insert(args.end(), modeArgs.begin(), modeArgs.end());
        portNumber = testcerts::startLoopbackServer(run, args, dir.path("port"));
    }
    // One JSON line per record entry.
    std::vector<std::string> recordLines() const { return lines("record.jsonl"); }
};

class AccountServer : public AccountServerRun {
public:
    // untrusted: serve the self-signed certificate that the test CA did not sign.
    // extra: further options of the server ("--account", FILE).
    explicit AccountServer(const std::string& scriptJSON = "", bool untrusted = false,
                           const std::vector<std::string>& extra = {}) {
        const std::string certs = testcerts::folder();
        if (certs.empty()) return;
        const std::string name = untrusted ? "untrusted" : "server";
        std::vector<std::string> args = {"--cert", certs + "/" + name + ".pem", "--key", certs + "/" + name + ".key"};
        if (!scriptJSON.empty()) args.insert(args.end(), {"--script", dir.write("script.json", scriptJSON)});
        args.insert(args.end(), extra.begin(), extra.end());
        start(args);
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(portNumber) + "/rpc"; }
    // One JSON line per POST received: {"path", "body", "requests"}.
    std::vector<std::string> posts() const { return recordLines(); }
};

// The same server in its TCP mode: line-framed JSON-RPC 2.0 on 127.0.0.1,
// plain or as a zlib stream each way, recording every message it receives.
class TCPAccountServer : public AccountServerRun {
public:
    explicit TCPAccountServer(bool zlib) {
        std::vector<std::string> args = {"--tcp"};
        if (zlib) args.push_back("--zlib");
        start(args);
    }
    // Every message received so far, one JSON text each.
    std::vector<std::string> received() const { return recordLines(); }
};
