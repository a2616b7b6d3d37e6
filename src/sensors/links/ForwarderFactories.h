// Forwarder kinds not built yet (UDP forwarding) hold their registry
// positions and names here until each lands; they make no forwarder.
#pragma once

#include "sensors/manager/ISensorForwarderFactory.h"

class Context;

class PlaceholderForwarderFactory : public ISensorForwarderFactory {
public:
    explicit PlaceholderForwarderFactory(std::string name) : name(std::move(name)) {}

    bool setup() override { return false; }
    ISensorForwarder* Create() override { return nullptr; }
    std::string getName() override { return name; }

private:
    std::string name;
};

class UDPForwarderFactory : public PlaceholderForwarderFactory {
public:
    explicit UDPForwarderFactory(Context*) : PlaceholderForwarderFactory("UDPForwarder") {}
};
