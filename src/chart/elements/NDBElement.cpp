#include "chart/elements/NDBElement.h"

#include <cstdio>

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"

NDBElement::NDBElement() { NDBElement::setDefaults(); }

void NDBElement::setDefaults() {
    position = ChartPosition();
    freq = 0;
    ident = "0000";
    name = "unnamed";
    remarks.clear();
    setUsageDefaults();
    magneticVariation = kUnknownVariation;
}

void NDBElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        writeLatLong(w, position);
        w.i32(freq);
        w.string(ident);
        w.string(name);
        w.string(remarks);
        writeUsage(w);
        w.f32(magneticVariation);
    });
}

bool NDBElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    return readFields(buffer, offset, length, [this](PackedReader& in) {
        readLatLong(in, position);
        freq = in.i32();
        in.string(ident);
        in.string(name);
        in.string(remarks);
        readUsage(in);
        magneticVariation = in.f32();
    });
}

void NDBElement::setFromIni(IniFile* ini) {
    readIniPosition(ini, position);
    remarks = readIniText(ini, "Rem");
    name = readIniText(ini, "Name");
    ident = readIniText(ini, "Ident");
    freq = readIniLow32(ini, "Freq");
    readUsageFromIni(ini);
    readVariationFromIni(ini);
}

void NDBElement::writeToIni(IniFile* ini) const {
    writeIniPosition(ini, position);
    writeIniText(ini, "Rem", remarks);
    writeIniText(ini, "Name", name);
    writeIniText(ini, "Ident", ident);
    writeIniNumber(ini, "Freq", freq);
    writeIniText(ini, "Type", elementTypeName(getType()));
    writeUsageToIni(ini);
    writeVariationToIni(ini);
}

std::string NDBElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
    return full ? ident + " - " + name + " - NDB" : ident;
}

FrequencyMap NDBElement::getNavFrequencies() const {
    FrequencyMap frequencies;
    frequencies["NDB: " + std::to_string(freq) + " khz"].push_back(Frequency{0, 0});
    return frequencies;
}

std::string NDBElement::createHTI(const units::UnitConverter*) const { return hti::remarksOnlyText(remarks); }

void NDBElement::merge(IChartElement* other) {
    if (other == nullptr || other->getType() != NDB) return;
    const auto& ndb = *static_cast<const NDBElement*>(other);
    if (!hasKnownFrequency()) freq = ndb.freq;
    if (name.empty()) name = ndb.name;
    mergeRadioCommon(ndb);
}

std::string NDBElement::getFormattedFrequency() const {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(freq));
    return text;
}
