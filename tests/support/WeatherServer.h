// The loopback weather service (tests/support/weather_server.py) run by a
// test: HTTPS on 127.0.0.1 with a port from bind-to-0, a certificate from the
// test CA made in the build tree, canned replies, an optional script, and the
// record of every request line. Test folders that use it define
// QUARVEN_SOURCE_DIR and QUARVEN_TEST_CERT_DIR.
#pragma once

#include "support/AccountServer.h"

#include <fstream>
#include <string>
#include <vector>

class WeatherServer : public LoopbackServer {
public:
    // metarsXML, tafsXML: the replies to the two queries (empty: 404);
    // scriptJSON: a list of replies used up first; untrusted: serve the
    // certificate the test CA did not sign.
    WeatherServer(const std::string& metarsXML, const std::string& tafsXML, const std::string& scriptJSON = "",
                  bool untrusted = false) {
        const std::string certs = testcerts::folder();
        if (certs.empty()) return;
        if (!metarsXML.empty()) dir.write("replies/metars.xml", metarsXML);
        if (!tafsXML.empty()) dir.write("replies/tafs.xml", tafsXML);
        const std::string name = untrusted ? "untrusted" : "server";
        std::vector<std::string> args = {"python3", std::string(QUARVEN_SOURCE_DIR) + "/tests/support/weather_server.py",
                                         "--cert", certs + "/" + name + ".pem", "--key", certs + "/" + name + ".key",
                                         "--port-file", dir.path("port"), "--record", dir.path("record.txt"),
                                         "--replies", dir.path("replies")};
        if (!scriptJSON.empty()) args.insert(args.end(), {"--script", dir.write("script.json", scriptJSON)});
        portNumber = testcerts::startLoopbackServer(run, args, dir.path("port"));
    }
    std::string server() const { return "https://127.0.0.1:" + std::to_string(portNumber); }
    // The request lines received, in order.
    std::vector<std::string> requests() const { return lines("record.txt"); }
};
