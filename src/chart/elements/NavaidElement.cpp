#include "chart/elements/NavaidElement.h"

#include "chart/elements/ChartIni.h"
#include "util/PackedReader.h"
#include "util/PackedWriter.h"
#include "util/mathUtils.h"

bool NavaidElement::equals(IChartElement* other) const {
    if (other == nullptr || other->getType() != getType()) return false;
    const auto* navaid = static_cast<const NavaidElement*>(other);
    return calcDistance2(position, navaid->position) < 3000.0 && ident == navaid->ident;
}

void NavaidElement::writeUsage(PackedWriter& out) const {
    out.flag(highAltUsage);
    out.flag(lowAltUsage);
    out.flag(usedByAirways);
}

void NavaidElement::readUsage(PackedReader& in) {
    highAltUsage = in.flag();
    lowAltUsage = in.flag();
    usedByAirways = in.flag();
}

void NavaidElement::writeUsageToIni(IniFile* ini) const {
    writeIniFlag(ini, "highAltUsage", highAltUsage);
    writeIniFlag(ini, "lowAltUsage", lowAltUsage);
    writeIniFlag(ini, "usedByAirways", usedByAirways);
}

void NavaidElement::readUsageFromIni(const IniFile* ini) {
    highAltUsage = readIniFlag(ini, "highAltUsage");
    lowAltUsage = readIniFlag(ini, "lowAltUsage");
    usedByAirways = readIniFlag(ini, "usedByAirways");
}

void NavaidElement::writeUsageStaticData(char* bytes) const {
    writeTypeStaticData(bytes);
    bytes[1] = static_cast<char>((highAltUsage ? 1 : 0) | (lowAltUsage ? 2 : 0) | (usedByAirways ? 4 : 0));
}

void NavaidElement::mergeUsage(const NavaidElement& other) {
    highAltUsage = highAltUsage || other.highAltUsage;
    lowAltUsage = lowAltUsage || other.lowAltUsage;
    usedByAirways = usedByAirways || other.usedByAirways;
}

void NavaidElement::setUsageDefaults() {
    highAltUsage = false;
    lowAltUsage = false;
    usedByAirways = false;
}

std::string joinDifferingTexts(const std::string& mine, const std::string& other) {
    return mine == other ? mine : mine + " " + other;
}

void RadioNavaidElement::mergeRadioCommon(const RadioNavaidElement& other) {
    remarks = joinDifferingTexts(remarks, other.remarks);
    mergeUsage(other);
    if (magneticVariation < -1000.0f) magneticVariation = other.magneticVariation;
}

void RadioNavaidElement::readVariationFromIni(const IniFile* ini) {
    magneticVariation = readIniFloat(ini, "magneticVariation");
}

void RadioNavaidElement::writeVariationToIni(IniFile* ini) const {
    writeIniNumber(ini, "magneticVariation", static_cast<double>(magneticVariation));
}
