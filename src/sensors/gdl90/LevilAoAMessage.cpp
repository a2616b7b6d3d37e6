#include "sensors/gdl90/LevilAoAMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

void LevilAoAMessage::readFromRaw(const uint8_t* m) {
    aoa = m[4] * 0.01f;
    aoaValid = m[4] != 0xFF;
    outsideTemp = static_cast<float>(m[5] - 50);
    outsideTempValid = m[5] != 0xFF;
    speedOffset = static_cast<int8_t>(m[24]);
    altitudeOffset = GDL90Bytes::sbe16(m + 7);
    turbineSpeed = GDL90Bytes::be16(m + 9);
}

void LevilAoAMessage::print() const {
    std::cout << "LevilAoAMessage: \naoa: ";
    if (aoaValid)
        std::cout << aoa << "; outsideTemp: ";
    else
        std::cout << "invalid; outsideTemp: ";
    if (outsideTempValid)
        std::cout << outsideTemp;
    else
        std::cout << "invalid";
    std::cout << "; speedOffset: " << speedOffset << "; altitudeOffset: " << altitudeOffset
              << "; turbineSpeed: " << turbineSpeed << std::endl;
}
