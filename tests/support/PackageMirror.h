// The project's local package mirror (tools/account-server/package_mirror.py)
// run by a test: HTTPS on 127.0.0.1 with a port from bind-to-0 and the test
// CA's server certificate, serving the folder root(); packages are built into
// it by tools/account-server/make_packages.py once the port is known. Test
// folders that use it define QUARVEN_SOURCE_DIR and QUARVEN_TEST_CERT_DIR.
#pragma once

#include "support/AccountServer.h"

class PackageMirror : public LoopbackServer {
public:
    // options: the mirror's misbehaviour ("--throttle", "200000", "--drop", "packages/x/a", ...).
    explicit PackageMirror(const std::vector<std::string>& options = {}) {
        const std::string certs = testcerts::folder();
        if (certs.empty()) return;
        std::filesystem::create_directories(root());
        std::vector<std::string> args = {"python3", std::string(QUARVEN_SOURCE_DIR) + "/tools/account-server/package_mirror.py",
                                         "--root", root(), "--cert", certs + "/server.pem", "--key", certs + "/server.key",
                                         "--port-file", dir.path("port"), "--record", dir.path("record.jsonl")};
        args.insert(args.end(), options.begin(), options.end());
        portNumber = testcerts::startLoopbackServer(run, args, dir.path("port"));
    }

    std::string root() const { return dir.path("root"); }
    std::string host() const { return "127.0.0.1:" + std::to_string(portNumber); }

    // Builds the package of every file below folder into the mirror and its
    // information file into infoFolder; false when the builder failed.
    bool build(const std::string& infoFolder, const std::string& name, const std::string& type,
               const std::string& vendor, const std::string& folder) const {
        ToolRun builder;
        if (!builder.start("/usr/bin/env", {"python3", std::string(QUARVEN_SOURCE_DIR) + "/tools/account-server/make_packages.py",
                                            "--root", root(), "--info", infoFolder, "--mirror", host(),
                                            "--package", name + ":" + type + ":" + vendor + ":" + folder}))
            return false;
        return builder.wait(120) == 0;
    }

    // Builds the demo chart package ("DataDemoAlps") into the mirror and its information file into infoFolder.
    bool buildDemo(const std::string& infoFolder) const {
        ToolRun builder;
        if (!builder.start("/usr/bin/env", {"python3", std::string(QUARVEN_SOURCE_DIR) + "/tools/account-server/make_packages.py",
                                            "--root", root(), "--info", infoFolder, "--mirror", host(), "--demo"}))
            return false;
        return builder.wait(120) == 0;
    }

    // The paths of the GETs received so far, in order, with their answer's status.
    std::vector<std::string> gets() const { return lines("record.jsonl"); }
};
