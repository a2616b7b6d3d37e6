#include "sensors/devices/SerialReceiverLine.h"

#include <algorithm>

SerialReceiverLine::SerialReceiverLine(const std::string& path, int bufferSize, int baudRate)
    : path(path),
      buffer(static_cast<size_t>(std::clamp(bufferSize, 0, MAX_BUFFER_SIZE))) {
    open = port.open(baudRate, path, false, false);
}

int SerialReceiverLine::read() {
    if (!open || buffer.empty()) return 0;
    return port.recv(buffer.data(), static_cast<unsigned int>(buffer.size()));
}
