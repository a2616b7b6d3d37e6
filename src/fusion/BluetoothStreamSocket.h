// The platform's serial Bluetooth stream socket as the external source sees
// it: an RFCOMM socket behind a connection thread of its own, so that a
// connection attempt never holds up the fusion thread. On Linux it never
// connects.
#pragma once

#include <memory>

#include "fusion/IStreamSocket.h"

std::unique_ptr<IStreamSocket> createBluetoothStreamSocket();
