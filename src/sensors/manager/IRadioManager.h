// The radio receivers of the sensor box: how many there are, what each can
// receive and is set to, and each one's latest record. The sensor manager keeps
// the active one for the menu's radios window; it does not own it.
#pragma once

#include <cstdint>

#include "sensors/ISensorData.h"

class IRadioManager {
public:
    // What a receiver listens to; carried to the box as one byte.
    enum ReceiverCapability : uint32_t {
        OFF = 0,
        ADSB_1090 = 1,
        LOCALIZER = 2,
        GLIDESLOPE = 3,
        UAT_978 = 4,
    };

    // 0 while the box cannot be reached.
    virtual unsigned int getRadioCount() = 0;
    // The box's own capabilities word of the receiver, as it reports it; 0 for an unknown receiver.
    virtual uint64_t getReceiverCapabilities(unsigned int radio) = 0;
    // Asks the box to set the receiver; the settings read back change once the box reports them.
    virtual void setUsedReceiverCapability(unsigned int radio, ReceiverCapability capability,
                                           unsigned long frequencyHz) = 0;
    virtual ReceiverCapability getUsedCapability(unsigned int radio) = 0;
    virtual uint64_t getUsedFrequency(unsigned int radio) = 0;
    virtual unsigned int getReceiverDataTypeCount(unsigned int radio) = 0;
    // The receiver's latest record, owned by the manager; null when it has none.
    virtual ISensorData* getReceiverData(unsigned int radio, unsigned int dataIndex) = 0;
    // The poll, once per frame on the main thread.
    virtual void Update() = 0;
    virtual ~IRadioManager() = default;
};
