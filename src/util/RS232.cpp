#include "util/RS232.h"

#include <climits>

namespace {

int clampLength(unsigned int size) {
    return size > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

} // namespace

RS232::~RS232() {
    close();
}

bool RS232::open(int rate, const std::string& device, bool hardwareFlowControl, bool blockingRead) {
    close();
    unsigned int speed = 0;
    if (getBaudFlag(rate, &speed) != 0) return false;
    TerminalHandle* opened = new TerminalHandle();
    if (openTerm(device, speed, opened, hardwareFlowControl, blockingRead ? 1 : 0) != 0) {
        delete opened;
        return false;
    }
    terminal = opened;
    return true;
}

void RS232::close() {
    if (!terminal) return;
    closeTerm(terminal);
    delete terminal;
    terminal = nullptr;
}

int RS232::recv(unsigned char* buffer, unsigned int size) {
    if (!terminal) return -1;
    return recvTermData(terminal, buffer, clampLength(size));
}

bool RS232::send(const unsigned char* data, unsigned int size) {
    if (!terminal || size > static_cast<unsigned int>(INT_MAX)) return false;
    const int length = static_cast<int>(size);
    return sendWholeTermData(terminal, data, length) == length;
}
