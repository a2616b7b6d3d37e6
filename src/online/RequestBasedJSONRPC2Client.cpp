#include "online/RequestBasedJSONRPC2Client.h"

RequestBasedJSONRPC2Client::RequestBasedJSONRPC2Client(IRequestSender*, unsigned int, bool) {}

bool RequestBasedJSONRPC2Client::callRemoteProcedure(const std::string&, const std::vector<IRPCValue*>&,
                                                     IRemoteProcedureCaller*, unsigned int, bool) {
    return false;
}

void RequestBasedJSONRPC2Client::update() {}
