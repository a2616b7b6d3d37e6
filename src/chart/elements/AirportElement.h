// An airport, heliport or seaplane base with its runways (and their
// approaches), radio frequencies by name, six attributes, elevation and
// traffic pattern altitude. It is found under its ident, its name, each word
// of them and the extension names "i" (IATA code) and "g" of its remarks.
//
// Record after the type number (7): f64 latitude, f64 longitude, remarks,
// runways (Runway.h), i32 elevation (-6000 unknown), ident, name, fuel, the
// frequency names in byte order (name, u32 count, i32 mhz and i32 khz each),
// the six attribute bytes (closed, heliport, private, glider, towered,
// military), i32 trafficPatternAltitude (-1 unknown), u8 accuracy.
// INI form: "Long", "Lat", "Ident", "Name", "Rem", "RunCnt", "Ele", "Fuel",
// "FreqCnt", "Clsd", "Heli", "Prv", "Gldr", "Towered", "Military", "TPAlt",
// "Type" = "AIRPORT", "Accuracy"; sections "Run<i>" (Runway.h) and "Freq<k>"
// ("Count", "MHZ<j>", "KHZ<j>", "Name" once per frequency).
// Static data: byte 1 bits 0 to 5 the attributes, bit 6 when there is no runway.
//
// Not copyable: it owns its diagram, which points into its runways. Every
// read and every merge rebuilds what depends on the data (the diagram when
// the runways change, the search names on their next request).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/elements/APointElement.h"
#include "chart/elements/AirportSketch.h"
#include "chart/elements/Runway.h"

class AirportElement : public APointElement {
public:
    static constexpr int32_t kUnknownElevation = -6000;

    AirportElement();
    AirportElement(const AirportElement&) = delete;
    AirportElement& operator=(const AirportElement&) = delete;
    ~AirportElement() override;

    void write(std::ostream& out) const override;
    bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) override;
    // Missing keys read as 0 or empty (no "Ele" is elevation 0, not unknown);
    // counts that are missing, negative or above kMaxIniCount give no entries.
    // A form whose counts ask for more than kMaxIniEntries entries in all
    // (iniFormFault) gives no runways and no frequencies.
    void setFromIni(IniFile* ini) override;
    // Removes the "Run" and "Freq" sections an earlier, larger airport left.
    void writeToIni(IniFile* ini) const override;
    // Resets the scalar fields; runways, frequencies and the diagram stay.
    void setDefaults() override;
    std::string iniFormFault(const IniFile* ini) const override;

    std::string getRemarks() const override { return remarks; }
    Type getType() const override { return AIRPORT; }
    std::string createDescriptionString() const override { return iniText(); }
    // Short: the ident (the name when it is empty); long: ident - name - Airport
    // (or Heliport). The converter is not used.
    std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const override;
    int getTrieInsertionNameCount() const override;
    std::string getTrieInsertionName(int index) const override;
    FrequencyMap getComFrequencies() const override { return frequencies; }
    // "RWY <designator> <approach name>" -> the approach frequencies.
    FrequencyMap getNavFrequencies() const override;
    std::string createHTI(const units::UnitConverter* converter) const override;
    void writeStaticData(char* bytes) const override;
    bool equals(IChartElement* other) const override;
    void merge(IChartElement* other) override;

    int getAccuracy() const override { return accuracy; }
    const AirportSketch* getSketch() const { return sketch.get(); }
    // Rebuilds the diagram from the current runways; needed after changing them by hand.
    void rebuildSketch();

    std::string remarks;
    std::vector<Runway> runways;
    int32_t elevation = kUnknownElevation;  // feet MSL
    std::string ident;
    std::string name;
    std::string fuel;
    FrequencyMap frequencies;
    bool closed = false;
    bool heliport = false;
    bool isPrivate = false;  // "private"
    bool glider = false;     // special activities: gliders, ultralights
    bool towered = false;
    bool military = false;
    int32_t trafficPatternAltitude = -1;  // feet AGL
    int32_t accuracy = 0;                 // 0 unknown, 1 low, 2 medium, 3 and above good

private:
    void recalculateInsertionNames() const;
    void dataChanged();

    mutable bool namesDirty = true;
    mutable std::vector<std::string> searchNames;
    std::unique_ptr<AirportSketch> sketch;
};
