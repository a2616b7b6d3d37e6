#include "chart/elements/ObstructionElement.h"

#include <cmath>

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"
#include "util/DebugOutput.h"
#include "util/units.h"

uint16_t encode16BitObstacleAltitude(double metres) {
    if (!(metres >= -500.0)) return 0;
    if (metres > 9000.0) return 65535;
    return static_cast<uint16_t>(std::lround((metres + 500.0) / 9500.0 * 65535.0));
}

double decode16BitAltitude(uint16_t code) { return code / 65535.0 * 9500.0 - 500.0; }

ObstructionElement::ObstructionElement() { ObstructionElement::setDefaults(); }

void ObstructionElement::setDefaults() {
    position = ChartPosition();
    group = false;
    agl = 0;
    msl = 0;
    knownLighting = false;
    accuratePosition = false;
    remarks.clear();
}

void ObstructionElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        writeLatLong(w, position);
        w.flag(group);
        w.i32(agl);
        w.i32(msl);
        w.flag(knownLighting);
        w.flag(accuratePosition);
        w.string(remarks);
    });
}

bool ObstructionElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    return readFields(buffer, offset, length, [this](PackedReader& in) {
        readLatLong(in, position);
        group = in.flag();
        agl = in.i32();
        msl = in.i32();
        knownLighting = in.flag();
        accuratePosition = in.flag();
        in.string(remarks);
    });
}

void ObstructionElement::setFromIni(IniFile* ini) {
    readIniPosition(ini, position);
    group = readIniFlag(ini, "Group");
    agl = readIniLow32(ini, "AGL");
    msl = readIniLow32(ini, "MSL");
    knownLighting = readIniFlag(ini, "knownLighting");
    accuratePosition = readIniFlag(ini, "accuratePosition");
    remarks = readIniText(ini, "Rem");
}

void ObstructionElement::writeToIni(IniFile* ini) const {
    writeIniPosition(ini, position);
    writeIniFlag(ini, "Group", group);
    writeIniNumber(ini, "AGL", agl);
    writeIniNumber(ini, "MSL", msl);
    writeIniFlag(ini, "knownLighting", knownLighting);
    writeIniFlag(ini, "accuratePosition", accuratePosition);
    writeIniText(ini, "Rem", remarks);
    writeIniText(ini, "Type", elementTypeName(getType()));
}

std::string ObstructionElement::getIndicatedLabel(bool full, const units::UnitConverter* converter) const {
    if (!full) return "Obstruction";
    return std::to_string(shownAltitude(msl, *converter)) + " MSL - Obstruction";
}

std::string ObstructionElement::createHTI(const units::UnitConverter* converter) const {
    const std::string unit = " " + altitudeUnitLabel(*converter);
    std::string lights = knownLighting ? "Lights available" : "No lights available";
    if (!accuratePosition) lights += ", position may be inaccurate";

    std::string text = hti::kDivisionStart;
    text += hti::textElement(lights);
    text += hti::kSeparator;
    text += hti::headingElement("Altitude MSL: " + std::to_string(shownAltitude(msl, *converter)) + unit);
    text += hti::kSeparator;
    text += hti::headingElement("Altitude AGL: " + std::to_string(shownAltitude(agl, *converter)) + unit);
    if (!remarks.empty()) {
        text += hti::kSeparator;
        text += hti::remarksBlock(remarks);
    }
    text += hti::kEnd;
    debugPrint("%s\n", text.c_str());
    return text;
}

void ObstructionElement::writeStaticData(char* bytes) const {
    writeTypeStaticData(bytes);
    const uint16_t code = encode16BitObstacleAltitude(msl * kMetresPerFoot);
    bytes[1] = static_cast<char>(code & 0xFF);
    bytes[2] = static_cast<char>(code >> 8);
}
