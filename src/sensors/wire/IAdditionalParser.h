// A hook on an NMEA stream: the sentences the fix parser does not take
// (proprietary ones, untaken fix sentences and every sentence whose checksum
// failed) are offered to it, so that a device's own sentences ride on the
// same stream as the GPS data.
#pragma once

#include <string>
#include <vector>

class IAdditionalParser {
public:
    // `fields` are the sentence's fields, field 0 its address (talker and
    // sentence type, without the '$'). True when the hook took the sentence.
    // It must ignore what it does not know: it also sees the lone empty field
    // offered at the start of every sentence.
    virtual bool parse(const std::vector<std::string>& fields, bool checksumGood) = 0;
    virtual ~IAdditionalParser() {}
};
