// One approach procedure to a runway end with the frequency of its guidance
// (an ILS localiser, for example).
// Sub-record: name, i32 megahertz part, i32 kilohertz part.
// INI keys in the runway's section: prefix + ".Name", ".MHZ", ".KHZ".
#pragma once

#include <cstdint>
#include <string>

class IniFile;
class PackedWriter;

class Approach {
public:
    static constexpr unsigned kMinPackedSize = 12;

    void write(PackedWriter& out) const;
    bool read(const char* buffer, unsigned& offset, unsigned length);
    void writeToIni(const std::string& section, const std::string& prefix, IniFile* ini) const;
    void setFromIni(const std::string& section, const std::string& prefix, const IniFile* ini);

    std::string name;
    int32_t mhz = 0;
    int32_t khz = 0;
};
