#include "sensors/gdl90/LevilAoAMessage.h"

#include <iostream>

#include "sensors/gdl90/GDL90Bytes.h"

namespace {
constexpr uint8_t NO_VALUE = 0xFF;
constexpr float AOA_PER_LSB = 0.01f;   // parts of the stall angle
constexpr int TEMPERATURE_OFFSET = 50; // degrees Fahrenheit: the byte 0 is -50
} // namespace

void LevilAoAMessage::readFromRaw(const uint8_t* m) {
    aoa = m[4] * AOA_PER_LSB;
    aoaValid = m[4] != NO_VALUE;
    outsideTemp = static_cast<float>(m[5] - TEMPERATURE_OFFSET);
    outsideTempValid = m[5] != NO_VALUE;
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
