// The FIS-B application data unit header in a frame of type 0.
#pragma once

#include <cstdint>

#include "sensors/UATUplink_Data.h"

struct UATFISBHeader {
    uint8_t a_flag = 0;
    uint8_t g_flag = 0;
    uint8_t p_flag = 0;
    uint8_t s_flag = 0;
    uint8_t monthday_valid = 0;
    uint8_t seconds_valid = 0;
    uint16_t product_id = 0; // 11 significant bits
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    uint16_t length = 0;                // payload bytes
    const unsigned char* data = nullptr; // first payload byte, inside the package

    void print() const;
};

// Decodes the header of the frame at the offset; false when the frame cannot
// hold one (a cut or overlong frame also writes one throttled line on standard error).
bool readUATFISBHeader(UATFISBHeader& header, unsigned int frameOffset, UATUplinkPackage* package);
