#include "sensors/devices/ASerialReceiver.h"

#include <algorithm>

ASerialReceiver::ASerialReceiver(std::string namePrefix, const std::string& path, int bufferSize, int timeoutMs,
                                 int baudRate, MilliClock clock)
    : clock(orProgramClock(std::move(clock))),
      namePrefix(std::move(namePrefix)),
      path(path),
      buffer(static_cast<size_t>(std::clamp(bufferSize, 0, MAX_BUFFER_SIZE))),
      timeoutMs(timeoutMs) {
    open = port.open(baudRate, path, false, false);
}

int ASerialReceiver::readLine() {
    newData = false;
    if (!open || buffer.empty()) return 0;
    return port.recv(buffer.data(), static_cast<unsigned int>(buffer.size()));
}
