// One aircraft profile; filled in with the aircraft, checklists and logbook.
#pragma once

#include <string>

class Aircraft {
public:
    int icaoAddress = -1;  // 24-bit ICAO address; -1 when not set
    std::string callsign;  // UTF-8; compared with traffic call signs
};
