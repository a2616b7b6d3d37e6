// A decoded GDL90 message. GDL90Parser::createParsedMessage picks the class by
// id, sub-ids and frame size and decodes the frame into it once.
#pragma once

#include <cstdint>
#include <string>

class IGDL90Message {
public:
    enum Type {
        HEARTBEAT = 0,
        UPLINK = 1, // named and timed, but no message class has it
        OWNSHIP = 2,
        OWNSHIP_GEO_ALT = 3,
        TRAFFIC = 4,
        FFAHRS = 5,
        FFID = 6,
        STRATUX_HEARTBEAT = 7,
        STRATUX_AHRS = 8,
        UAT_UPLINK = 9,
        TALOS_PRESSURE = 10,
        TALOS_TEMPERATURE = 11,
        TALOS_GPS = 12,
        TALOS_GYRO = 13,
        TALOS_ACC = 14,
        TALOS_AOA = 15,
        TALOS_ATTITUDE = 16,
        TALOS_COMPASS = 17,
        LEVIL_AOA = 18,
        LEVIL_GPS_STATUS = 19,
        UNKNOWN = 20 // no name, never current
    };
    static constexpr int TYPE_COUNT = 20; // the types with a name and a timeout

    static const std::string type2Name[TYPE_COUNT];

    virtual ~IGDL90Message() {}
    virtual int getType() const = 0;
    // `message` points at the id byte; GDL90Parser guarantees that every byte
    // a decoder reads is inside the buffer (zeros past the end of a short message).
    virtual void readFromRaw(const uint8_t* message) = 0;
    // Diagnostic dump of the decoded fields to standard output.
    virtual void print() const = 0;
    virtual double getTimeStampIfAvail() const { return 0.0; }
    virtual bool isTimeStampAvail() const { return false; }
    virtual bool isValidMsg() const { return true; }
};

// Seconds for which a message of each type counts as current.
extern const double gdl90PacketTimeout[IGDL90Message::TYPE_COUNT];

// A message of `type` received at `receivedAt` is current at `now` while less
// than its timeout has passed; types without a timeout are never current.
bool isGDL90MessageCurrent(int type, double receivedAt, double now);
