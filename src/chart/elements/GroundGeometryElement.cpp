#include "chart/elements/GroundGeometryElement.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"
#include "util/mathUtils.h"

namespace {

// One step of the area byte: 255 steps span the 16-bit size range.
constexpr double kAreaStep = 0.0434915877998397;

uint16_t readIniWeight(const IniFile* ini, const std::string& key) {
    return static_cast<uint16_t>(readIniClamped16(ini, key));
}

} // namespace

const char* const GroundGeometryElement::defaultLabel[kNoFeatureType + 1] = {"Taxiway (lighted)",
                                                                             "Taxiway",
                                                                             "Taxiway (closed)",
                                                                             "Apron (lighted)",
                                                                             "Apron",
                                                                             "Apron (closed)",
                                                                             "Terminal",
                                                                             "Helipad",
                                                                             "Hangar",
                                                                             "Highway",
                                                                             "Railway",
                                                                             "River",
                                                                             "Coastline",
                                                                             "Lake",
                                                                             "Country Border",
                                                                             "Country Border/Highway",
                                                                             "Country Border/Railway",
                                                                             "Country Border/River",
                                                                             "Country Border/Coastline",
                                                                             "Runway",
                                                                             ""};

GroundGeometryElement::GroundGeometryElement() { GroundGeometryElement::setDefaults(); }

void GroundGeometryElement::setDefaults() {
    featureType = kNoFeatureType;
    geotype = LINE;
    altitude = kUnknownAltitude;
    additionalData = 0;
    maxWeight = 0;
    maxWeightPerTire = 0;
    vertices.clear();
    name.clear();
    description.clear();
}

void GroundGeometryElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        w.u8(static_cast<uint8_t>(featureType));
        w.u8(static_cast<uint8_t>(geotype));
        w.i16(altitude);
        w.u64(additionalData);
        w.u16(maxWeight);
        w.u16(maxWeightPerTire);
        w.u32(static_cast<uint32_t>(vertices.size()));
        writeVertices(w);
        w.string(name);
        w.string(description);
    });
}

bool GroundGeometryElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    const bool ok = readFields(buffer, offset, length, [this](PackedReader& in) {
        featureType = in.u8();
        geotype = in.u8();
        altitude = in.i16();
        additionalData = in.u64();
        maxWeight = in.u16();
        maxWeightPerTire = in.u16();
        readVertices(in, in.u32());
        in.string(name);
        in.string(description);
    });
    if (ok) recalculateBoundingBox();
    return ok;
}

void GroundGeometryElement::setFromIni(IniFile* ini) {
    featureType = readIniLow32(ini, "type");
    geotype = readIniLow32(ini, "geotype");
    altitude = readIniClamped16(ini, "altitude");
    additionalData = convertStringTo<uint64_t>(readIniText(ini, "additionalData"));
    maxWeight = readIniWeight(ini, "maxWeight");
    maxWeightPerTire = readIniWeight(ini, "maxWeightPerTire");
    readIniVertices(ini, readIniVertexCount(ini, "posCount"), "p");
    name = readIniText(ini, "name");
    description = readIniText(ini, "description");
    recalculateBoundingBox();
}

void GroundGeometryElement::writeToIni(IniFile* ini) const {
    writeIniNumber(ini, "type", featureType);
    writeIniNumber(ini, "geotype", geotype);
    writeIniNumber(ini, "altitude", altitude);
    writeIniNumber(ini, "additionalData", additionalData);
    writeIniNumber(ini, "maxWeight", maxWeight);
    writeIniNumber(ini, "maxWeightPerTire", maxWeightPerTire);
    writeIniNumber(ini, "posCount", vertices.size());
    writeIniVertices(ini, "p");
    writeIniText(ini, "name", name);
    writeIniText(ini, "description", description);
}

void GroundGeometryElement::writeStaticData(char* bytes) const {
    writeTypeStaticData(bytes);
    const uint16_t size = sizeValue();
    bytes[1] = static_cast<char>(geotype == SURFACE ? ggeAreaToByte(size * kSizeUnit) : 0);
    bytes[2] = static_cast<char>((featureType & 0x1F) | (size == 0 ? 0x20 : 0) | (geotype == LINE ? 0x40 : 0) |
                                 (bbArea < kSmallBoxArea ? 0x80 : 0));
}

std::string GroundGeometryElement::featureWord() const {
    return featureType >= 0 && featureType <= kNoFeatureType ? defaultLabel[featureType] : "";
}

std::string GroundGeometryElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
    const std::string word = featureWord();
    if (name.empty()) return word;
    if (!full || word.empty()) return name;
    return word + ": " + name;
}

std::string GroundGeometryElement::createHTI(const units::UnitConverter* converter) const {
    std::string text = getIndicatedLabel(true, converter);
    if (!description.empty()) text += "\n\nRemarks: " + description;
    if (altitude != kUnknownAltitude) text += "\n\nElevation: " + std::to_string(shownAltitude(altitude, *converter));
    if (maxWeight != 0) text += "\n\nMax. weight: " + std::to_string(maxWeight * 100) + " kg";
    if (maxWeightPerTire != 0) text += "\n\nMax. weight per tire: " + std::to_string(maxWeightPerTire * 100) + " kg";
    return hti::textElement(text);
}

std::string GroundGeometryElement::createDescriptionString() const {
    std::ostringstream out;
    out << "type: " << featureType << "\ngeotype: " << geotype << "\naltitude (ft): " << altitude
        << "\nadditionalData: " << additionalData << "\nmaxWeight (kg): " << maxWeight * 100
        << "\nmaxWeightPerTire (kg): " << maxWeightPerTire * 100 << "\nname: " << name
        << "\ndescription: " << description << "\n#vertices: " << vertices.size() << "\nbbArea (m^2): " << bbArea
        << "\npolyArea (m^2): " << calcPolyLineArea(vertices)
        << "\nwidth as area (m^2): " << static_cast<uint64_t>(sizeValue()) * static_cast<uint64_t>(kSizeUnit);
    return out.str();
}

uint8_t ggeAreaToByte(double area) {
    if (!(area >= 1e-8)) return 0; // NaN too
    const double steps = std::round(std::log(area / GroundGeometryElement::kSizeUnit) / kAreaStep);
    // Below one size unit the logarithm is negative: such an area is the smallest.
    return static_cast<uint8_t>(std::clamp(steps, 0.0, 255.0));
}

double ggeByteToArea(unsigned char byte) { return std::exp(byte * kAreaStep) * GroundGeometryElement::kSizeUnit; }
