#include "chart/elements/POIElement.h"

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"

const std::vector<std::string> POIElement::type2string = {
    "country", "state",   "region",    "province",    "district", "county", "municipality", "city",    "borough",
    "suburb",  "town",    "village",   "hamlet",      "continent", "archipelago", "island", "islet",  "sea",
    "ocean",   "peak",    "volcano",   "SMALL_LAKE",  "LAKE_1",   "LAKE_10", "LAKE_400",    "",
};

const std::unordered_map<std::string, POIElement::POIType> POIElement::string2type = [] {
    std::unordered_map<std::string, POIType> map;
    for (int type = COUNTRY; type < UNKNOWN; ++type) map.emplace(type2string[type], static_cast<POIType>(type));
    return map;
}();

POIElement::POIElement() { POIElement::setDefaults(); }

POIElement::POIType POIElement::getTypeFromString(const std::string& word) {
    const auto found = string2type.find(word);
    return found == string2type.end() ? UNKNOWN : found->second;
}

const std::string& POIElement::getStringFromType(POIType type) {
    return type >= COUNTRY && type <= UNKNOWN ? type2string[type] : type2string[UNKNOWN];
}

void POIElement::setDefaults() {
    name.clear();
    position = ChartPosition();
    altitude = 0;
    poiType = COUNTRY;
}

void POIElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        w.u8(static_cast<uint8_t>(static_cast<uint32_t>(poiType) & 0xFFu));
        w.string(name);
        writeLongLat(w, position);
        w.i16(altitude);
    });
}

bool POIElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    return readFields(buffer, offset, length, [this](PackedReader& in) {
        poiType = static_cast<POIType>(in.u8());
        in.string(name);
        readLongLat(in, position);
        altitude = in.i16();
    });
}

void POIElement::setFromIni(IniFile* ini) {
    poiType = getTypeFromString(readIniText(ini, "type"));
    name = readIniText(ini, "name");
    readIniPosition(ini, position);
    altitude = readIniClamped16(ini, "Alt");
}

void POIElement::writeToIni(IniFile* ini) const {
    writeIniText(ini, "type", getStringFromType(poiType));
    writeIniText(ini, "name", name);
    writeIniPosition(ini, position);
    writeIniNumber(ini, "Alt", altitude);
}

std::string POIElement::getIndicatedLabel(bool full, const units::UnitConverter* converter) const {
    if (!full) return name;
    std::string label = name + " ";
    if (altitude != kUnknownAltitude)
        label += std::to_string(shownAltitude(altitude, *converter)) + " " + altitudeUnitLabel(*converter) + " MSL ";
    return label + "(" + getStringFromType(poiType) + ")";
}

void POIElement::writeStaticData(char* bytes) const {
    writeTypeStaticData(bytes);
    bytes[1] = static_cast<char>(static_cast<uint32_t>(poiType) & 0xFFu);
}
