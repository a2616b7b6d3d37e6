// A serial port as a byte endpoint.
#pragma once

#include "util/ICommunicationEndpoint.h"
#include "util/serial.h"

#include <string>

class RS232 : public ICommunicationEndpoint {
public:
    RS232() = default;
    ~RS232() override;
    RS232(const RS232&) = delete;
    RS232& operator=(const RS232&) = delete;

    // -1 when closed or when the read fails, else the bytes read (0: nothing waiting).
    int recv(unsigned char* buffer, unsigned int size) override;
    // True only when every byte was written.
    bool send(const unsigned char* data, unsigned int size) override;

    // Opens the device raw 8N1 at the rate (closing first when open); with
    // blockingRead a read waits for at least one byte. False for a rate not
    // in the table or a device that cannot be opened or configured.
    bool open(int rate, const std::string& device, bool hardwareFlowControl, bool blockingRead);
    void close();

private:
    TerminalHandle* terminal = nullptr;
};
