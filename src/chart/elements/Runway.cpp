#include "chart/elements/Runway.h"

#include <algorithm>
#include <cmath>

#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"

namespace {

const char* const kSurfaceWords[] = {"SOLID", "CRACKED", "GRASS", "WATER", "UNKNOWN"};

std::string approachPrefix(int end, size_t index) {
    return "App" + std::to_string(end) + "[" + std::to_string(index) + "]";
}

void writeApproaches(const std::string& section, int end, const std::vector<Approach>& list, IniFile* ini) {
    writeIniNumber(ini, "App" + std::to_string(end) + "Cnt", list.size(), section);
    for (size_t i = 0; i < list.size(); ++i) list[i].writeToIni(section, approachPrefix(end, i), ini);
}

int32_t approachCount(const std::string& section, int end, const IniFile* ini) {
    return readIniCount(ini, "App" + std::to_string(end) + "Cnt", section);
}

void readApproaches(const std::string& section, int end, std::vector<Approach>& list, const IniFile* ini) {
    list.assign(static_cast<size_t>(approachCount(section, end, ini)), Approach());
    for (size_t i = 0; i < list.size(); ++i) list[i].setFromIni(section, approachPrefix(end, i), ini);
}

// An end value that is known as its decimal text, else the empty text.
template <class T>
void writeKnown(IniFile* ini, const std::string& section, const std::string& key, bool known, T value) {
    if (known)
        writeIniNumber(ini, key, value, section);
    else
        writeIniText(ini, key, "", section);
}

}  // namespace

const char* Runway::surfaceWord(int32_t surface) {
    return surface >= SOLID && surface <= WATER ? kSurfaceWords[surface] : kSurfaceWords[UNKNOWN];
}

void Runway::write(PackedWriter& w) const {
    w.i32(surface);
    w.i32(length);
    w.i32(width);
    w.i32(direction);
    w.i32(trafficPattern0);
    w.i32(trafficPattern1);
    w.flag(lights);
    writeLongLat(w, threshold0);
    w.flag(hasThreshold0);
    writeLongLat(w, threshold1);
    w.flag(hasThreshold1);
    w.i32(elevation0);
    w.flag(hasElevation0);
    w.i32(elevation1);
    w.flag(hasElevation1);
    w.f32(slope0);
    w.flag(hasSlope0);
    w.f32(slope1);
    w.flag(hasSlope1);
    w.string(name0);
    w.string(name1);
    writeObjectVector(w, approaches0);
    writeObjectVector(w, approaches1);
    w.u8(static_cast<uint8_t>(accuracy));
}

bool Runway::read(const char* buffer, unsigned& offset, unsigned length) {
    unsigned at = offset;
    const bool ok = readFields(buffer, at, length,
                               [this](PackedReader& in) {
                                   surface = in.i32();
                                   this->length = in.i32();
                                   width = in.i32();
                                   direction = in.i32();
                                   trafficPattern0 = in.i32();
                                   trafficPattern1 = in.i32();
                                   lights = in.flag();
                                   readLongLat(in, threshold0);
                                   hasThreshold0 = in.flag();
                                   readLongLat(in, threshold1);
                                   hasThreshold1 = in.flag();
                                   elevation0 = in.i32();
                                   hasElevation0 = in.flag();
                                   elevation1 = in.i32();
                                   hasElevation1 = in.flag();
                                   slope0 = in.f32();
                                   hasSlope0 = in.flag();
                                   slope1 = in.f32();
                                   hasSlope1 = in.flag();
                                   in.string(name0);
                                   in.string(name1);
                               }) &&
                    readUnalignedObjectVector(approaches0, buffer, at, length) &&
                    readUnalignedObjectVector(approaches1, buffer, at, length) &&
                    readFields(buffer, at, length, [this](PackedReader& in) { accuracy = in.u8(); });
    if (ok) offset = at;
    return ok;
}

void Runway::writeToIni(const std::string& section, IniFile* ini) const {
    writeIniText(ini, "Type", surfaceWord(surface), section);
    writeIniNumber(ini, "Len", length, section);
    writeIniNumber(ini, "Width", width, section);
    writeIniNumber(ini, "Dir", direction, section);
    writeIniNumber(ini, "TP0", trafficPattern0, section);
    writeIniNumber(ini, "TP1", trafficPattern1, section);
    writeIniFlag(ini, "Light", lights, section);
    writeKnown(ini, section, "Long0", hasThreshold0, threshold0.longitude);
    writeKnown(ini, section, "Lat0", hasThreshold0, threshold0.latitude);
    writeKnown(ini, section, "Long1", hasThreshold1, threshold1.longitude);
    writeKnown(ini, section, "Lat1", hasThreshold1, threshold1.latitude);
    writeKnown(ini, section, "Ele0", hasElevation0, elevation0);
    writeKnown(ini, section, "Ele1", hasElevation1, elevation1);
    writeKnown(ini, section, "Slope0", hasSlope0, static_cast<double>(slope0));
    writeKnown(ini, section, "Slope1", hasSlope1, static_cast<double>(slope1));
    writeIniText(ini, "Name0", name0, section);
    writeIniText(ini, "Name1", name1, section);
    writeApproaches(section, 0, approaches0, ini);
    writeApproaches(section, 1, approaches1, ini);
    writeIniNumber(ini, "Accuracy", accuracy, section);
}

int32_t Runway::iniApproachCount(const std::string& section, const IniFile* ini) {
    return approachCount(section, 0, ini) + approachCount(section, 1, ini);
}

void Runway::setFromIni(const std::string& section, const IniFile* ini) {
    const std::string word = readIniText(ini, "Type", section);
    surface = UNKNOWN;
    for (int32_t s = SOLID; s <= WATER; ++s)
        if (word == kSurfaceWords[s]) surface = s;
    length = readIniLow32(ini, "Len", section);
    width = readIniLow32(ini, "Width", section);
    // Whole degrees, cut towards zero; values beyond the integer range (and
    // NaN) would make the cut undefined, so they are clamped first.
    const double dir = readIniDouble(ini, "Dir", section);
    direction = std::isnan(dir) ? 0 : static_cast<int32_t>(std::clamp<double>(dir, INT32_MIN, INT32_MAX));
    trafficPattern0 = readIniLow32(ini, "TP0", section);
    trafficPattern1 = readIniLow32(ini, "TP1", section);
    lights = readIniFlag(ini, "Light", section);
    threshold0 = {readIniDouble(ini, "Long0", section), readIniDouble(ini, "Lat0", section)};
    threshold1 = {readIniDouble(ini, "Long1", section), readIniDouble(ini, "Lat1", section)};
    hasThreshold0 = !readIniText(ini, "Long0", section).empty();
    hasThreshold1 = !readIniText(ini, "Long1", section).empty();
    elevation0 = readIniLow32(ini, "Ele0", section);
    elevation1 = readIniLow32(ini, "Ele1", section);
    hasElevation0 = !readIniText(ini, "Ele0", section).empty();
    hasElevation1 = !readIniText(ini, "Ele1", section).empty();
    slope0 = readIniFloat(ini, "Slope0", section);
    slope1 = readIniFloat(ini, "Slope1", section);
    hasSlope0 = !readIniText(ini, "Slope0", section).empty();
    hasSlope1 = !readIniText(ini, "Slope1", section).empty();
    name0 = readIniText(ini, "Name0", section);
    name1 = readIniText(ini, "Name1", section);
    readApproaches(section, 0, approaches0, ini);
    readApproaches(section, 1, approaches1, ini);
    accuracy = readIniLow32(ini, "Accuracy", section);
}
