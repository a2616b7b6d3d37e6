// One aeronautical object of the chart: the common form of all ten kinds.
//
// Each kind has three persistent forms, all written and read by the element:
// - the packed record of a chart package ("Elements.dat"): a 32-bit type
//   number, then the kind's fields in its fixed order, little-endian and
//   unaligned, with the encodings of ChartRecord.h. `write` emits the type
//   number itself; the chart store consumes it before `readFromBuffer`, which
//   starts at the first payload field;
// - the INI form of a user-defined element (ChartIni.h): the element's keys
//   in the unnamed section, repeated sub-records in numbered sections;
// - three bytes of static data that the area index keeps for every element,
//   so the map can choose a renderer (byte 0) and pre-filter (bytes 1 and 2)
//   without loading the element.
//
// Texts are UTF-8 byte strings. Information texts are HTI markup built from
// the pieces of ChartElementText.h, never by hand, so every text from chart
// data reaches the page escaped. Lengths and heights are whole feet inside an
// element and are converted only for display.
//
// Kinds placed by one position derive from APointElement. Elements keep no
// shared state: one belongs to the chart store that created it. Operations
// marked "default" have a body here that most kinds keep.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "util/ChartPosition.h"

class IniFile;
namespace units {
class UnitConverter;
}

// A radio frequency: 123.450 MHz is {123, 450}.
struct Frequency {
    int32_t mhz = 0;
    int32_t khz = 0;
};
inline bool operator==(const Frequency& a, const Frequency& b) { return a.mhz == b.mhz && a.khz == b.khz; }
// What every text shows for a frequency the data do not know or that cannot be one.
constexpr const char* kUnknownFrequencyText = "n/A";
// "118.500": megahertz, a point, kilohertz with three digits; kUnknownFrequencyText
// for megahertz of 0 or below or kilohertz outside 0 to 999 (unknown is 0 or -1).
std::string frequencyText(const Frequency& frequency);

// Frequency name -> its frequencies, names ordered byte-wise.
using FrequencyMap = std::map<std::string, std::vector<Frequency>>;

class IChartElement {
public:
    // Stored as a 32-bit signed number in records; the order is part of the
    // package format and indexes the factory and renderer tables.
    enum Type : int32_t {
        AIRSPACE = 0,
        AIRWAY_SEGMENT = 1,
        OBSTRUCTION = 2,
        WAYPOINT = 3,
        MARK = 4,
        NDB = 5,
        VOR = 6,
        AIRPORT = 7,
        GROUNDGEOMETRY = 8,
        POI = 9,
        INVALID = 10,
    };
    static constexpr int kKindCount = 10;  // types 0 to 9 are kinds
    static constexpr int kStaticDataSize = 3;

    IChartElement() = default;
    IChartElement(const IChartElement&) = default;
    IChartElement& operator=(const IChartElement&) = default;

    // The operations are declared in the order of their table slots.

    // Default 0.
    virtual int getAccuracy() const;
    // Folds another element of the same kind into this one. Default: nothing.
    virtual void merge(IChartElement* other);
    // Whether the other element describes the same object. Default: false.
    virtual bool equals(IChartElement* other) const;

    // Appends the record, type number first.
    virtual void write(std::ostream& out) const = 0;
    // Reads the payload (everything after the type number) from
    // buffer[offset, length) and advances the offset past it. False when a
    // field, string or list would run past `length`: nothing beyond it is
    // read, the offset is left unchanged and the element must be given up
    // (its fields are then partly read).
    virtual bool readFromBuffer(const char* buffer, unsigned& offset, unsigned length) = 0;

    // Diagnostics to standard output. Default: the INI text of the element.
    virtual void print() const;
    // Overwrites each field from its key; a missing or unreadable value gives
    // 0, the empty text or what the kind documents, never the default.
    virtual void setFromIni(IniFile* ini) = 0;
    virtual void writeToIni(IniFile* ini) const = 0;
    virtual void setDefaults() = 0;

    virtual ChartPosition getPosition() const = 0;
    virtual std::string getRemarks() const = 0;
    virtual Type getType() const = 0;
    // Multi-line diagnostic text (most kinds: their INI text, iniText()).
    virtual std::string createDescriptionString() const = 0;
    // Short label (full false) or long label. The converter gives the pilot's
    // units to kinds that show a height (they need one; the others ignore it).
    virtual std::string getIndicatedLabel(bool full, const units::UnitConverter* converter) const = 0;

    // Names in the search index; a count of 0 keeps the element out of it.
    virtual int getTrieInsertionNameCount() const = 0;
    virtual std::string getTrieInsertionName(int index) const = 0;
    // Points that place the element in the area index (any index is answered).
    virtual int getAreaDefiningPointCount() const = 0;
    virtual ChartPosition getAreaDefiningPoint(int index) const = 0;

    // Default true.
    virtual bool isLowAltitudeRelevant() const;
    virtual bool isHighAltitudeRelevant() const;
    // Default empty.
    virtual FrequencyMap getComFrequencies() const;
    virtual FrequencyMap getNavFrequencies() const;
    // The information text of the details page in HTI markup, heights in the
    // converter's units (as for labels). Default: a centred "n/A".
    virtual std::string createHTI(const units::UnitConverter* converter) const;

    virtual ~IChartElement();

    // Fills the kStaticDataSize bytes. Every kind starts with
    // writeTypeStaticData; bytes 1 and 2 are the kind's (0 when unused).
    virtual void writeStaticData(char* bytes) const = 0;

    // Not a slot of the table: why the INI form cannot be taken in (a
    // damaged file whose counts inside counts would ask for more entries
    // than any real element has), or the empty text when it can. The store
    // refuses such a file; setFromIni reads it without those entries.
    // Default: every form can.
    virtual std::string iniFormFault(const IniFile* ini) const;

protected:
    // Byte 0 = type in bits 0 to 5, bits 6 and 7 and bytes 1 and 2 zero.
    void writeTypeStaticData(char* bytes) const;
    // The INI text (IniFile::toString) of a new file filled by writeToIni.
    std::string iniText() const;
};

// The type word ("AIRSPACE" ... "POI", "INVALID") of a type number; every
// number outside 0 to 10 gives "INVALID". User files name their kind by it.
const char* elementTypeName(int type);
