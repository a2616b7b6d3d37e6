// The diagnostic print of one uplink payload: its header, every information
// frame, every FIS-B header with the text of text products (plain or DLAC) and
// the blocks of NEXRAD global-block products, on standard output.
#pragma once

#include "sensors/UATUplink_Data.h"

// Nothing is printed for a payload without a first frame.
void printUplinkFrames(UATUplinkPackage& package);
