// Decoders of the sensor box's engine buffer. The one accepted layout is 70
// bytes long with packet kind 0 and hardware revision 0 in its first two bytes;
// every decoder returns false and leaves its result untouched for any other
// buffer or a channel out of range. Multi-byte values are little-endian.
//
//   2 int16 port 0 temperature    4 uint16 port 0 pressure (0.1 hPa)
//   6 int16 port 1 temperature    8 uint16 port 1 pressure (0.1 hPa)
//  10 5 x uint16 analog 8..12    20 int16 outside air temperature (0.1 degC)
//  22 4 x (int16 internal, int16 external) thermocouple temperatures (0.1 degC)
//  38 8 x uint16 analog 0..7     54 uint32 counter 0 value, 58 its rate
//  62 uint32 counter 1 value, 66 its rate
#pragma once

#include <cstdint>

static const int ENGINE_BUFFER_LENGTH = 70;
static const int ANALOG_CHANNEL_COUNT = 13;

// Byte offset of each analog channel's raw 12-bit reading.
extern const uint16_t p0hw0AnalogIndex2Offset[ANALOG_CHANNEL_COUNT];

// How an analog reading is converted, in the order the engine settings offer them.
// Fixed underlying type: a stored number outside the list is a valid value that
// the decoder refuses.
enum AnalogType : int { RESISTANCE = 0, VOLTAGE = 1, VOLTAGE_FINE = 2, CURRENT = 3 };

struct PitotStaticQuantities {
    double staticPressure = 0.0;        // hPa
    double totalPressure = 0.0;         // hPa
    double outsideAirTemperature = 0.0; // degrees Celsius
};

bool getCounterValue(uint32_t& value, const unsigned char* buffer, uint16_t length, uint8_t counter);
bool getCounterRate(uint32_t& rate, const unsigned char* buffer, uint16_t length, uint8_t counter);
bool getRawAnalogValue(uint16_t& value, const unsigned char* buffer, uint16_t length, uint8_t channel);
// Ohms, volts or milliamperes by type; an unknown type fails.
bool getAnalogValue(double& value, const unsigned char* buffer, uint16_t length, uint8_t channel, AnalogType type);
bool getPitotStaticTemp(int16_t& temperature, const unsigned char* buffer, uint16_t length, uint8_t port);
bool getPitotStaticPressure(uint16_t& pressure, const unsigned char* buffer, uint16_t length, uint8_t port);
bool getOAT(int16_t& temperature, const unsigned char* buffer, uint16_t length);
bool getThermocoupleInternalTemp(int16_t& temperature, const unsigned char* buffer, uint16_t length, uint8_t channel);
bool getThermocoupleExternalTemp(int16_t& temperature, const unsigned char* buffer, uint16_t length, uint8_t channel);
// The lower port pressure is the static, the higher the total pressure.
bool getPitotStaticQuantities(PitotStaticQuantities& quantities, const unsigned char* buffer, uint16_t length);
// Number of analog channels: 13 for the accepted layout, 0 otherwise.
int getAnalogValueCount(const unsigned char* buffer, uint16_t length);
