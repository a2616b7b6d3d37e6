#include "chart/elements/AirportElement.h"

#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"
#include "util/IniFile.h"

namespace {

struct Attribute {
    const char* key;
    bool AirportElement::*field;
};
// In record, INI and static-bit order.
const Attribute kAttributes[] = {
    {"Clsd", &AirportElement::closed},   {"Heli", &AirportElement::heliport},      {"Prv", &AirportElement::isPrivate},
    {"Gldr", &AirportElement::glider},   {"Towered", &AirportElement::towered},    {"Military", &AirportElement::military},
};

std::string section(const char* word, size_t index) { return word + std::to_string(index); }

// Frequencies of one name: u32 count, then mhz and khz each, appended to the
// name's list (a repeated name collects; a count of 0 creates no entry).
void readFrequencies(PackedReader& in, FrequencyMap& frequencies) {
    const uint32_t names = in.u32();
    // Each name takes at least 8 bytes: refuse a count the record cannot hold.
    if (names > in.remaining() / 8) in.skip(in.remaining() + 1);
    for (uint32_t i = 0; i < names && in.ok(); ++i) {
        std::string name;
        in.string(name);
        const uint32_t count = in.u32();
        if (count > in.remaining() / 8) in.skip(in.remaining() + 1);
        for (uint32_t j = 0; j < count && in.ok(); ++j) {
            const int32_t mhz = in.i32();
            const int32_t khz = in.i32();
            frequencies[name].push_back(Frequency{mhz, khz});
        }
    }
}

}  // namespace

AirportElement::AirportElement() { AirportElement::setDefaults(); }

AirportElement::~AirportElement() = default;

void AirportElement::setDefaults() {
    position = ChartPosition();
    remarks.clear();
    elevation = kUnknownElevation;
    ident = "0000";
    name = "unnamed";
    fuel.clear();
    for (const Attribute& a : kAttributes) this->*a.field = false;
    trafficPatternAltitude = -1;
    accuracy = 0;
    namesDirty = true;
}

void AirportElement::dataChanged() {
    rebuildSketch();
    namesDirty = true;
}

void AirportElement::rebuildSketch() { sketch = std::make_unique<AirportSketch>(this); }

void AirportElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        writeLatLong(w, position);
        w.string(remarks);
        writeObjectVector(w, runways);
        w.i32(elevation);
        w.string(ident);
        w.string(name);
        w.string(fuel);
        w.u32(static_cast<uint32_t>(frequencies.size()));
        for (const auto& entry : frequencies) {
            w.string(entry.first);
            w.u32(static_cast<uint32_t>(entry.second.size()));
            for (const Frequency& f : entry.second) {
                w.i32(f.mhz);
                w.i32(f.khz);
            }
        }
        for (const Attribute& a : kAttributes) w.flag(this->*a.field);
        w.i32(trafficPatternAltitude);
        w.u8(static_cast<uint8_t>(accuracy));
    });
}

bool AirportElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    unsigned at = offset;
    FrequencyMap read;
    const bool ok =
        readFields(buffer, at, length,
                   [this](PackedReader& in) {
                       readLatLong(in, position);
                       in.string(remarks);
                   }) &&
        readUnalignedObjectVector(runways, buffer, at, length) &&
        readFields(buffer, at, length, [this, &read](PackedReader& in) {
            elevation = in.i32();
            in.string(ident);
            in.string(name);
            in.string(fuel);
            readFrequencies(in, read);
            for (const Attribute& a : kAttributes) this->*a.field = in.flag();
            trafficPatternAltitude = in.i32();
            accuracy = in.u8();
        });
    if (ok) {
        frequencies.swap(read);
        offset = at;
    }
    // Also after a refused record: the runways may have been replaced.
    dataChanged();
    return ok;
}

void AirportElement::writeToIni(IniFile* ini) const {
    const int32_t oldRunways = readIniCount(ini, "RunCnt");
    const int32_t oldFrequencies = readIniCount(ini, "FreqCnt");
    for (int32_t i = 0; i < oldRunways; ++i) ini->removeSection(section("Run", static_cast<size_t>(i)));
    for (int32_t i = 0; i < oldFrequencies; ++i) ini->removeSection(section("Freq", static_cast<size_t>(i)));

    writeIniPosition(ini, position);
    writeIniText(ini, "Ident", ident);
    writeIniText(ini, "Name", name);
    writeIniText(ini, "Rem", remarks);
    writeIniNumber(ini, "RunCnt", runways.size());
    writeIniNumber(ini, "Ele", elevation);
    writeIniText(ini, "Fuel", fuel);
    writeIniNumber(ini, "FreqCnt", frequencies.size());
    for (const Attribute& a : kAttributes) writeIniFlag(ini, a.key, this->*a.field);
    writeIniNumber(ini, "TPAlt", trafficPatternAltitude);
    writeIniText(ini, "Type", elementTypeName(getType()));
    writeIniNumber(ini, "Accuracy", accuracy);

    for (size_t i = 0; i < runways.size(); ++i) runways[i].writeToIni(section("Run", i), ini);
    size_t k = 0;
    for (const auto& entry : frequencies) {
        const std::string freqSection = section("Freq", k++);
        writeIniNumber(ini, "Count", entry.second.size(), freqSection);
        for (size_t j = 0; j < entry.second.size(); ++j) {
            writeIniNumber(ini, "MHZ" + std::to_string(j), entry.second[j].mhz, freqSection);
            writeIniNumber(ini, "KHZ" + std::to_string(j), entry.second[j].khz, freqSection);
            writeIniText(ini, "Name", entry.first, freqSection);
        }
    }
}

std::string AirportElement::iniFormFault(const IniFile* ini) const {
    // Counted before anything is allocated; every count is at most kMaxIniCount.
    const int32_t runwayCount = readIniCount(ini, "RunCnt");
    const int32_t names = readIniCount(ini, "FreqCnt");
    int64_t entries = int64_t(runwayCount) + names;
    for (int32_t i = 0; i < runwayCount; ++i) entries += Runway::iniApproachCount(section("Run", size_t(i)), ini);
    for (int32_t k = 0; k < names; ++k) entries += readIniCount(ini, "Count", section("Freq", size_t(k)));
    if (entries <= kMaxIniEntries) return std::string();
    return "its counts ask for " + std::to_string(entries) + " runways, approaches and frequencies, more than " +
           std::to_string(kMaxIniEntries);
}

void AirportElement::setFromIni(IniFile* ini) {
    readIniPosition(ini, position);
    ident = readIniText(ini, "Ident");
    name = readIniText(ini, "Name");
    remarks = readIniText(ini, "Rem");
    const bool withEntries = iniFormFault(ini).empty();
    runways.assign(withEntries ? static_cast<size_t>(readIniCount(ini, "RunCnt")) : 0, Runway());
    for (size_t i = 0; i < runways.size(); ++i) runways[i].setFromIni(section("Run", i), ini);
    elevation = readIniLow32(ini, "Ele");
    fuel = readIniText(ini, "Fuel");
    frequencies.clear();
    const int32_t names = withEntries ? readIniCount(ini, "FreqCnt") : 0;
    for (int32_t k = 0; k < names; ++k) {
        const std::string freqSection = section("Freq", static_cast<size_t>(k));
        std::vector<Frequency>& list = frequencies[readIniText(ini, "Name", freqSection)];
        const int32_t count = readIniCount(ini, "Count", freqSection);
        for (int32_t j = 0; j < count; ++j)
            list.push_back(Frequency{readIniLow32(ini, "MHZ" + std::to_string(j), freqSection),
                                     readIniLow32(ini, "KHZ" + std::to_string(j), freqSection)});
    }
    for (const Attribute& a : kAttributes) this->*a.field = readIniFlag(ini, a.key);
    trafficPatternAltitude = readIniLow32(ini, "TPAlt");
    accuracy = readIniLow32(ini, "Accuracy");
    dataChanged();
}

void AirportElement::writeStaticData(char* bytes) const {
    writeTypeStaticData(bytes);
    unsigned bits = 0;
    for (size_t i = 0; i < sizeof kAttributes / sizeof kAttributes[0]; ++i)
        if (this->*kAttributes[i].field) bits |= 1u << i;
    if (runways.empty()) bits |= 1u << 6;
    bytes[1] = static_cast<char>(bits);
}
