// The local mirror serving one chart package "DataDemo" (a single
// "Elements.dat" holding "elements") and the local account server whose
// account "pilot@example.org" holds it, with a JSON-RPC client of that server
// that trusts the test CA. Callers set up the URL library first.
#pragma once

#include "online/rpc/CURLRequestSender.h"
#include "online/rpc/RequestBasedJSONRPC2Client.h"
#include "support/AccountServer.h"
#include "support/PackageMirror.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

class DemoAccount {
public:
    DemoAccount() {
        if (!mirror.ready()) {
            problem = mirror.log();
            return;
        }
        source.write("data/Elements.dat", "elements");
        if (!mirror.build(served.path("info"), "DataDemo", "DATA", "Quarven", source.path("data"))) {
            problem = "the package builder failed";
            return;
        }
        const std::string account = served.write("account.json", "{\"accounts\": {\"pilot@example.org\": [\"DataDemo\"]}, \"info\": \"" +
                                                                      served.path("info") + "\"}");
        server = std::make_unique<AccountServer>("", false, std::vector<std::string>{"--account", account});
        if (!server->ready()) {
            problem = server->log();
            return;
        }
        sender = std::make_unique<CURLRequestSender>(server->url(), false, false, false);
        if (!sender->addTrustedCAFile(testcerts::caFile())) {
            problem = "the test CA is not taken";
            return;
        }
        client = std::make_unique<RequestBasedJSONRPC2Client>(sender.get(), 1, false);
    }
    // Empty when everything runs; otherwise what failed.
    const std::string& failure() const { return problem; }

    PackageMirror mirror;
    TempDir served;
    TempDir source;
    std::unique_ptr<AccountServer> server;
    std::unique_ptr<CURLRequestSender> sender;
    std::unique_ptr<RequestBasedJSONRPC2Client> client;

private:
    std::string problem;
};
