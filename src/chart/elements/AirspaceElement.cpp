#include "chart/elements/AirspaceElement.h"

#include <algorithm>
#include <cmath>

#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"
#include "util/units.h"

const char* const AirspaceElement::refLabels[3] = {"AGL", "MSL", "FL"};

const char* const AirspaceElement::staticAirspaceClassNames[kStaticClassCount] = {
    "", "AMA", "PROTECT", "FIR", "O", "DO", "OTHER", "UIR", "E", "G", "CTA", "TP", "RAS", "TRA", "TSA"};

AirspaceElement::AirspaceElement() { AirspaceElement::setDefaults(); }

void AirspaceElement::setDefaults() {
    top = 0;
    bottom = 0;
    topReference = MSL;
    bottomReference = MSL;
    excludes = false;
    airspaceClass.clear();
    name.clear();
    remarks.clear();
    bbAvail = false;
    bbArea = 0.0;
}

void AirspaceElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        w.flag(excludes);
        w.u8(topReference);
        w.u8(bottomReference);
        w.i32(top);
        w.i32(bottom);
        w.string(airspaceClass);
        w.string(name);
        w.string(remarks);
        w.i32(static_cast<int32_t>(vertices.size()));
        writeVertices(w);
    });
}

bool AirspaceElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    const bool ok = readFields(buffer, offset, length, [this](PackedReader& in) {
        excludes = in.flag();
        topReference = static_cast<AltitudeReference>(in.u8());
        bottomReference = static_cast<AltitudeReference>(in.u8());
        top = in.i32();
        bottom = in.i32();
        in.string(airspaceClass);
        in.string(name);
        in.string(remarks);
        const int32_t count = in.i32();
        // A negative count is as impossible as one too large for the record.
        readVertices(in, count < 0 ? UINT64_MAX : static_cast<uint64_t>(count));
    });
    if (ok) recalculateBoundingBox();
    return ok;
}

void AirspaceElement::setFromIni(IniFile* ini) {
    excludes = readIniFlag(ini, "excludes");
    topReference = static_cast<AltitudeReference>(readIniLow32(ini, "mslReferenceTop") & 0xFF);
    bottomReference = static_cast<AltitudeReference>(readIniLow32(ini, "mslReferenceBottom") & 0xFF);
    top = readIniLow32(ini, "Top");
    bottom = readIniLow32(ini, "Bot");
    airspaceClass = readIniText(ini, "Class");
    name = readIniText(ini, "name");
    remarks = readIniText(ini, "Rem");
    readIniVertices(ini, readIniVertexCount(ini, "VCount"), "");
    recalculateBoundingBox();
}

void AirspaceElement::writeToIni(IniFile* ini) const {
    writeIniFlag(ini, "excludes", excludes);
    writeIniNumber(ini, "mslReferenceTop", static_cast<int>(topReference));
    writeIniNumber(ini, "mslReferenceBottom", static_cast<int>(bottomReference));
    writeIniNumber(ini, "Top", top);
    writeIniNumber(ini, "Bot", bottom);
    writeIniText(ini, "Class", airspaceClass);
    writeIniText(ini, "name", name);
    writeIniText(ini, "Rem", remarks);
    writeIniNumber(ini, "VCount", vertices.size());
    writeIniVertices(ini, "");
    writeIniText(ini, "Type", elementTypeName(getType()));
}

int AirspaceElement::staticClassIndex(const std::string& airspaceClass) {
    for (int i = 0; i < kStaticClassCount; ++i)
        if (airspaceClass == staticAirspaceClassNames[i]) return i;
    return 0;
}

void AirspaceElement::writeStaticData(char* bytes) const {
    writeTypeStaticData(bytes);
    const uint16_t word = static_cast<uint16_t>((staticClassIndex(airspaceClass) << 12) |
                                                (encode12BitAltitude(bottom * kMetresPerFoot) & 0xFFF));
    bytes[1] = static_cast<char>(word & 0xFF);
    bytes[2] = static_cast<char>(word >> 8);
}

const char* AirspaceElement::getLabelForAltitudeReference(int reference) {
    return reference >= AGL && reference <= FL ? refLabels[reference] : "?";
}

uint16_t encode12BitAltitude(double metres) {
    if (!(metres >= -500.0)) return 0; // NaN too
    if (metres > 9000.0) return 4095;
    return static_cast<uint16_t>(std::llround((metres + 500.0) / 9500.0 * 4095.0));
}

double decode12BitAltitude(uint16_t code) { return (code & 0xFFF) / 4095.0 * 9500.0 - 500.0; }

int readStaticAirspaceClass(const char* staticData) {
    const int index = static_cast<unsigned char>(staticData[2]) >> 4;
    return index == 15 ? 0 : index;
}

std::string extractRASLocalType(const std::string& text) {
    const long long n = static_cast<long long>(text.size());
    for (long long i = n - 2; i >= std::max(n - 20, 0LL); --i)
        if (text[static_cast<size_t>(i)] == ' ') return text.substr(static_cast<size_t>(i) + 1);
    return std::string();
}
