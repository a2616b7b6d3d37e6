#include "chart/elements/AirwayElement.h"

#include <cmath>

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"

AirwayElement::AirwayElement() { AirwayElement::setDefaults(); }

void AirwayElement::setDefaults() {
    singleDirection = false;
    name = "unnamed";
    remarks.clear();
    mea = moca = maa = 0;
    meaAvail = mocaAvail = maaAvail = false;
    highAltUsage = lowAltUsage = false;
    start = end = ChartPosition();
}

void AirwayElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        writeLongLat(w, start);
        writeLongLat(w, end);
        w.flag(singleDirection);
        w.string(name);
        w.string(remarks);
        w.i32(mea);
        w.flag(meaAvail);
        w.i32(moca);
        w.flag(mocaAvail);
        w.i32(maa);
        w.flag(maaAvail);
        w.flag(highAltUsage);
        w.flag(lowAltUsage);
    });
}

bool AirwayElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    return readFields(buffer, offset, length, [this](PackedReader& in) {
        readLongLat(in, start);
        readLongLat(in, end);
        singleDirection = in.flag();
        in.string(name);
        in.string(remarks);
        mea = in.i32();
        meaAvail = in.flag();
        moca = in.i32();
        mocaAvail = in.flag();
        maa = in.i32();
        maaAvail = in.flag();
        highAltUsage = in.flag();
        lowAltUsage = in.flag();
    });
}

void AirwayElement::setFromIni(IniFile* ini) {
    start.longitude = readIniDouble(ini, "startLong");
    start.latitude = readIniDouble(ini, "startLat");
    end.longitude = readIniDouble(ini, "endLong");
    end.latitude = readIniDouble(ini, "endLat");
    name = readIniText(ini, "Name");
    remarks = readIniText(ini, "Rem");
    singleDirection = readIniFlag(ini, "SD");
    mea = readIniLow32(ini, "mea");
    meaAvail = readIniFlag(ini, "meaAvail");
    moca = readIniLow32(ini, "moca");
    mocaAvail = readIniFlag(ini, "mocaAvail");
    maa = readIniLow32(ini, "maa");
    maaAvail = readIniFlag(ini, "maaAvail");
    highAltUsage = readIniFlag(ini, "highAltUsage");
    lowAltUsage = readIniFlag(ini, "lowAltUsage");
}

void AirwayElement::writeToIni(IniFile* ini) const {
    writeIniNumber(ini, "startLong", start.longitude);
    writeIniNumber(ini, "startLat", start.latitude);
    writeIniNumber(ini, "endLong", end.longitude);
    writeIniNumber(ini, "endLat", end.latitude);
    writeIniText(ini, "Name", name);
    writeIniText(ini, "Rem", remarks);
    writeIniFlag(ini, "SD", singleDirection);
    writeIniNumber(ini, "mea", mea);
    writeIniFlag(ini, "meaAvail", meaAvail);
    writeIniNumber(ini, "moca", moca);
    writeIniFlag(ini, "mocaAvail", mocaAvail);
    writeIniNumber(ini, "maa", maa);
    writeIniFlag(ini, "maaAvail", maaAvail);
    writeIniFlag(ini, "highAltUsage", highAltUsage);
    writeIniFlag(ini, "lowAltUsage", lowAltUsage);
    writeIniText(ini, "Type", elementTypeName(getType()));
}

ChartPosition AirwayElement::getPosition() const {
    ChartPosition mid;
    mid.latitude = (start.latitude + end.latitude) / 2;
    mid.longitude = (start.longitude + end.longitude) / 2;
    // Ends more than half the earth apart in longitude are joined the short
    // way, across the date line; the plain average lies on the far side.
    if (std::fabs(start.longitude - end.longitude) > 180.0) {
        mid.longitude += 180.0;
        if (mid.longitude > 180.0) mid.longitude -= 360.0;
    }
    return mid;
}

std::string AirwayElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
    return full ? name + " - Airway" : name;
}

void AirwayElement::writeStaticData(char* bytes) const {
    writeTypeStaticData(bytes);
    bytes[1] = static_cast<char>((highAltUsage ? 1 : 0) | (lowAltUsage ? 2 : 0));
}

std::string AirwayElement::createHTI(const units::UnitConverter* converter) const {
    using namespace hti;
    std::string text = kDivisionStart;
    const struct {
        bool known;
        int32_t feet;
        const char* words;
    } limits[] = {{meaAvail, mea, "MEA (min. enroute altitude): "},
                  {mocaAvail, moca, "MOCA (min. obstruction clearence altitude): "},
                  {maaAvail, maa, "MAA (max. authorized altitude): "}};
    for (const auto& limit : limits)
        if (limit.known)
            text += textElement(limit.words + std::to_string(shownAltitude(limit.feet, *converter)) + " msl") +
                    kSeparator;
    const char* usage = highAltUsage && lowAltUsage ? "high and low" : highAltUsage ? "high" : "low";
    text += textElement(std::string("Airway is used for ") + usage + " altitudes.");
    if (!remarks.empty()) text += kSeparator + remarksBlock(remarks);
    return text + kEnd;
}
