// Serial lines through the POSIX terminal interface: raw 8N1 at a fixed rate.
#pragma once

#include <list>
#include <string>

// An open serial device.
struct TerminalHandle {
    int fd = -1;
    // Kept for error messages.
    std::string device;
};

// Writes the termios speed constant of a rate (50 ... 4000000 baud) to *flag;
// 0 on success, -1 (with a message) for a rate the table does not hold.
int getBaudFlag(int rate, unsigned int* flag);

// Opens the device raw (8N1, receiver on, modem lines ignored) at the speed;
// minBytes 0 makes reads return at once, 1 makes them wait for a byte.
// 0 on success, -1 (with a message) on failure.
int openTerm(const std::string& device, unsigned int speedFlag, TerminalHandle* terminal,
             bool hardwareFlowControl, int minBytes);

int closeTerm(TerminalHandle* terminal);

// One read of at most size bytes: the count, or -1 (with a message).
int recvTermData(TerminalHandle* terminal, unsigned char* buffer, int size);

// One write: the count, or -1 (with a message and the data on standard error).
int sendTermData(TerminalHandle* terminal, const unsigned char* data, int length);

// Writes until every byte is taken or a write fails; the number written.
int sendWholeTermData(TerminalHandle* terminal, const unsigned char* data, int length);

// Paths of the serial device candidates: entries of the directory (normally
// "/dev") whose names contain "ttyACM", "ttyUSB" or "ttyS", in directory order.
std::list<std::string> findSerialPorts(const std::string& directory = "/dev");
