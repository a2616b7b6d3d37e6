// The platform's serial Bluetooth stream socket, as the external source sees
// it. This platform has no serial Bluetooth link: an attempt is always still
// running and nothing is ever read.
#pragma once

#include <memory>

#include "fusion/IStreamSocket.h"

std::unique_ptr<IStreamSocket> createBluetoothStreamSocket();
