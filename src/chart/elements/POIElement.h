// A named place that helps orientation on the map: an administrative or
// settlement name, a continent, island, sea, peak, volcano or lake. No search
// names, remarks, frequencies or information text of its own ("n/A"), and
// relevant neither for low- nor for high-altitude flight.
//
// Record after the type number (9): the place type's low 8 bits, name, f64
// longitude, f64 latitude, i16 altitude (27 bytes with an empty name). Unlike
// the other point kinds it writes the longitude first.
// INI form: "type" (the place word), "name", "Long", "Lat", "Alt". No "Type"
// key: whoever saves a user point of interest adds it.
// Static data: byte 1 is the place type's low 8 bits, so the map decides
// whether a place is worth drawing without loading it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/elements/APointElement.h"

class POIElement : public APointElement {
public:
    // The words are the only names the place types have in files and labels.
    // A record may carry any byte: such a type stays as read and has the
    // empty word.
    enum POIType : int32_t {
        COUNTRY = 0, STATE, REGION, PROVINCE, DISTRICT, COUNTY, MUNICIPALITY, CITY, BOROUGH, SUBURB, TOWN,
        VILLAGE, HAMLET, CONTINENT, ARCHIPELAGO, ISLAND, ISLET, SEA, OCEAN, PEAK, VOLCANO, SMALL_LAKE, LAKE_1,
        LAKE_10, LAKE_400,
        UNKNOWN = 25,
    };
    // Elevation meaning "not known".
    static constexpr int16_t kUnknownAltitude = 32767;

    POIElement();

    // The type of an exactly written word ("peak"; "Peak" is not one); UNKNOWN otherwise.
    static POIType getTypeFromString(const std::string& word);
    // The word of a type; the empty word for UNKNOWN and anything outside the table.
    static const std::string& getStringFromType(POIType type);

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Does not restore the defaults first: a missing number reads as 0 (an
    // "Alt" outside the 16-bit range takes the nearer limit), a missing or
    // unknown "type" as UNKNOWN.
    void setFromIni(IniFile* ini) override;
    void writeToIni(IniFile* ini) const override;
    void setDefaults() override;

    std::string getRemarks() const override { return std::string(); }
    Type getType() const override { return POI; }
    std::string createDescriptionString() const override { return std::string(); }
    // Short: the name. Long: the name, a blank, the elevation with its unit
    // and " MSL " unless unknown, then the place word in parentheses.
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    int getTrieInsertionNameCount() const override { return 0; }
    std::string getTrieInsertionName(int) const override { return std::string(); }
    bool isLowAltitudeRelevant() const override { return false; }
    bool isHighAltitudeRelevant() const override { return false; }
    void writeStaticData(char* bytes) const override;

    std::string name;
    int16_t altitude = 0;  // feet above mean sea level, or kUnknownAltitude
    POIType poiType = COUNTRY;

    // Place words indexed by type (UNKNOWN's is empty), and the reverse of
    // the 25 real words.
    static const std::vector<std::string> type2string;
    static const std::unordered_map<std::string, POIType> string2type;
};
