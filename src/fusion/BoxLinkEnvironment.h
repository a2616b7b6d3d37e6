// What the clients of the Veltrin sensor box use of the application and of
// the network. The application core hands in one that posts to the message
// overlay, writes the log, draws the calibration countdown and makes records
// through the sensor manager; tests replace the clock, the sockets and the
// command connection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sensors/ISensorData.h"

class ISimpleTCPCallback;

// The command connection to the box, kept by a thread of its own: it
// reconnects, sends the keep-alive and tells its callbacks after every
// connection (on its thread).
class IBoxCommandLink {
public:
    virtual ~IBoxCommandLink() = default;
    // Connects to the box and keeps reconnecting; a standing connection moves.
    virtual void connect(const std::string& host, int port) = 0;
    virtual void setKeepAlive(const std::vector<unsigned char>& frame, float intervalSeconds) = 0;
    virtual void addCallback(ISimpleTCPCallback* callback) = 0;
    // A normal send is dropped unless the connection is up (and its queue
    // short); a forced one is always queued. With a wait above 0.1 s it waits
    // up to that long for the queue to be taken. True when queued.
    virtual bool send(const std::vector<unsigned char>& frame, bool force, float waitSeconds) = 0;
    virtual bool isConnected() = 0;
    // Drops whatever the box sent on the connection.
    virtual void discardReceived() = 0;
};

// A UDP socket that receives the box's datagrams.
class IDatagramPort {
public:
    virtual ~IDatagramPort() = default;
    // Binds the port (its low 16 bits) on the environment's bind address.
    virtual bool bind(int port) = 0;
    // One datagram without waiting: its length (0 when none waits) and its
    // sender's dotted address.
    virtual int receive(unsigned char* buffer, unsigned int capacity, std::string& sender) = 0;
};

struct BoxLinkEnvironment {
    // The program clock, real sockets and a real command connection, records
    // from the record factories, the log on standard output, no messages and
    // no countdown frames.
    static BoxLinkEnvironment standalone();

    std::function<double()> secs;
    std::function<void(uint32_t)> sleepMs;
    // Overlay message: owner key, UTF-8 text, colour class, display time (ms, -1: until replaced).
    std::function<void(void*, const std::string&, int, int)> message;
    // A line for the program log and the console.
    std::function<void(const std::string&)> log;
    // One frame of the gyro calibration countdown: the housekeeping of a
    // frame, then the text centred in white on black.
    std::function<void(const std::wstring&)> countdownFrame;
    // A new record of the type with its defaults, owned by the caller; null when none can be had.
    std::function<ISensorData*(ISensorData::Type)> createRecord;
    // Local address the UDP sockets bind: empty for every interface (the
    // product); tests and demos give a loopback address.
    std::string bindAddress;
    std::function<std::unique_ptr<IBoxCommandLink>()> makeCommandLink;
    std::function<std::unique_ptr<IDatagramPort>(const std::string& bindAddress)> makeDatagramPort;
};

// The box addresses a client is made for or moves to pass here first. Test
// support installs a check that fails every address off the loopback net;
// an empty function removes it.
void setBoxAddressCheckForTesting(std::function<void(const std::string&)> check);
void checkBoxAddress(const std::string& address);
