#include "sensors/devices/RFCommSocket.h"

#include "sensors/devices/IBluetoothPlatform.h"

RFCommSocket::RFCommSocket() : stream(bluetoothPlatform().openRFComm()) {}

RFCommSocket::~RFCommSocket() = default;

bool RFCommSocket::connectSocket(std::string address) { return stream && stream->connectSocket(std::move(address)); }

int RFCommSocket::send(const char* buffer, int length) { return stream ? stream->send(buffer, length) : 0; }

int RFCommSocket::recv(char* buffer, int size) { return stream ? stream->recv(buffer, size) : 0; }

int RFCommSocket::getAvailableBytes() { return stream ? stream->getAvailableBytes() : 0; }

void RFCommSocket::closeSocket() {
    if (stream) stream->closeSocket();
}

void* RFCommSocket::getPlatformDependentInformation() {
    return stream ? stream->getPlatformDependentInformation() : nullptr;
}
