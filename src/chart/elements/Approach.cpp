#include "chart/elements/Approach.h"

#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"

void Approach::write(PackedWriter& out) const {
    out.string(name);
    out.i32(mhz);
    out.i32(khz);
}

bool Approach::read(const char* buffer, unsigned& offset, unsigned length) {
    return readFields(buffer, offset, length, [this](PackedReader& in) {
        in.string(name);
        mhz = in.i32();
        khz = in.i32();
    });
}

void Approach::writeToIni(const std::string& section, const std::string& prefix, IniFile* ini) const {
    writeIniText(ini, prefix + ".Name", name, section);
    writeIniNumber(ini, prefix + ".MHZ", mhz, section);
    writeIniNumber(ini, prefix + ".KHZ", khz, section);
}

void Approach::setFromIni(const std::string& section, const std::string& prefix, const IniFile* ini) {
    name = readIniText(ini, prefix + ".Name", section);
    mhz = readIniLow32(ini, prefix + ".MHZ", section);
    khz = readIniLow32(ini, prefix + ".KHZ", section);
}
