// One HTTP(S) GET on a thread of its own, polled by its owner: the least form
// of the program's URL retrieval. The worker owns its transfer handle and a
// copy of the settings, so an owner may go while a download still runs (the
// destructor waits up to the time-out, then leaves the worker to finish alone).
// Certificates and host names are always verified; plain HTTP is refused
// except for a loopback host.
#pragma once

#include "util/AParallelFunction.h"

#include <string>

class URLRetriever : public AParallelFunction {
public:
    // The argument of one download: the complete address.
    class URL : public IValue {
    public:
        explicit URL(std::string address) : address(std::move(address)) {}
        std::string address;
    };

    // What one download brought. Failure kinds, first match wins: the address
    // is not allowed, the transfer failed (timedOut when it ran out of time),
    // or the server answered with a status other than 200.
    class Result : public IValue {
    public:
        std::string body;
        long httpStatus = 0;
        bool transferred = false; // the transfer ended without a transport error
        bool timedOut = false;
        std::string error;        // the transfer library's or our own reason, empty on success
        bool succeeded() const { return transferred && httpStatus == 200; }
    };

    struct Settings {
        // A PEM bundle of the trusted authorities in place of the system's; empty: the system's bundle.
        std::string caFile;
        long connectSeconds = 10;
        // The whole transfer, connection included.
        long transferSeconds = 30;
        // Larger bodies end the transfer as failed.
        size_t maxBodyBytes = 8u << 20;
    };

    // timeout: seconds the destructor waits for a running download.
    URLRetriever(double timeout, Settings settings);

    // Whether the address may be fetched: HTTPS, or HTTP to 127.0.0.1 or
    // localhost; with QUARVEN_LOOPBACK_ONLY in the environment only loopback hosts.
    static bool addressAllowed(const std::string& address);

private:
    static IValue* download(const Settings& settings, IValue* argument);
};
