// The forwarder kinds (flight log recording, UDP forwarding) hold their
// registry positions and names here until each lands; they make no forwarder yet.
#pragma once

#include "sensors/manager/ISensorForwarderFactory.h"


class PlaceholderForwarderFactory : public ISensorForwarderFactory {
public:
    explicit PlaceholderForwarderFactory(std::string name) : name(std::move(name)) {}

    bool setup() override { return false; }
    ISensorForwarder* Create() override { return nullptr; }
    std::string getName() override { return name; }

private:
    std::string name;
};

class LogFileForwarderFactory : public PlaceholderForwarderFactory {
public:
    LogFileForwarderFactory() : PlaceholderForwarderFactory("LogFile") {}
};

class UDPForwarderFactory : public PlaceholderForwarderFactory {
public:
    UDPForwarderFactory() : PlaceholderForwarderFactory("UDPForwarder") {}
};
