// Makes forwarders of one kind. A factory that keeps the base load and save
// operations has forwarders that are never stored in the main configuration.
#pragma once

#include <string>

class IniFile;
class ISensorForwarder;

class ISensorForwarderFactory {
public:
    // Runs the settings dialog; true when accepted (the caller then creates a forwarder).
    virtual bool setup() = 0;
    virtual bool loadSetupFromIni(IniFile*, std::string) { return false; }
    virtual bool saveSetupToIni(IniFile*, std::string) { return false; }
    // A new forwarder, owned by the caller.
    virtual ISensorForwarder* Create() = 0;
    virtual std::string getName() = 0;
    virtual void OnScreenChanged() {}
    virtual ~ISensorForwarderFactory() {}
};
