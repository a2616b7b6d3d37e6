// One aircraft profile: name, V-speeds, glide ratio, ICAO address, call sign,
// checklists and engine indications. Not built yet: it holds the address,
// the call sign and the V-speeds only.
#pragma once

#include <string>

class Aircraft {
public:
    int icaoAddress = -1;  // 24-bit ICAO address; -1 when not set
    std::string callsign;  // UTF-8; compared with traffic call signs
    // V-speeds in knots, named by their profile keys; Vsse -1 when not applicable.
    int Vso = 45;
    int Vs = 55;
    int Vfe = 100;
    int Vno = 120;
    int Vne = 200;
    int Vsse = -1;
};
