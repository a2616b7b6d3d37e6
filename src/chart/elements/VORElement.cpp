#include "chart/elements/VORElement.h"

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"

namespace {

bool isKnownKind(int32_t kind) { return kind >= VORElement::KIND_VOR && kind <= VORElement::KIND_TACAN; }

bool hasTacan(int32_t kind) { return kind == VORElement::KIND_VORTAC || kind == VORElement::KIND_TACAN; }

bool hasVor(int32_t kind) { return kind == VORElement::KIND_VOR || kind == VORElement::KIND_VORTAC || kind == VORElement::KIND_VORDME; }

// The kind of a station that one source knows as `mine` and another as `other`:
// a VOR part and a TACAN part together are a VORTAC; otherwise the richer
// description wins (VORDME over VOR). Kinds outside 0 to 3 stay as they are.
int32_t combinedKind(int32_t mine, int32_t other) {
    if (!isKnownKind(mine) || !isKnownKind(other)) return mine;
    if (mine == other) return mine;
    if (mine == VORElement::KIND_VORTAC || other == VORElement::KIND_VORTAC) return VORElement::KIND_VORTAC;
    if (mine == VORElement::KIND_TACAN || other == VORElement::KIND_TACAN) return VORElement::KIND_VORTAC;
    return VORElement::KIND_VORDME;  // VOR with VORDME
}

}  // namespace

const wchar_t* VORElement::vorTypeName(int32_t kind) {
    static const wchar_t* const kNames[] = {L"VOR", L"VORTAC", L"VORDME", L"TACAN"};
    return isKnownKind(kind) ? kNames[kind] : kNames[KIND_VOR];
}

const char* VORElement::vorTypeWord(int32_t kind) {
    static const char* const kWords[] = {"VOR", "VORTAC", "VORDME", "TACAN"};
    return isKnownKind(kind) ? kWords[kind] : kWords[KIND_VOR];
}

VORElement::VORElement() { VORElement::setDefaults(); }

void VORElement::setDefaults() {
    position = ChartPosition();
    mhz = 0;
    khz = 0;
    ident = "0000";
    name = "unnamed";
    fss.clear();
    remarks.clear();
    vorType = KIND_VOR;
    tacan.clear();
    setUsageDefaults();
    magneticVariation = kUnknownVariation;
}

void VORElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        writeLatLong(w, position);
        w.i32(mhz);
        w.i32(khz);
        w.string(ident);
        w.string(name);
        w.string(fss);
        w.string(remarks);
        w.i32(vorType);
        w.string(tacan);
        writeUsage(w);
        w.f32(magneticVariation);
    });
}

bool VORElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    return readFields(buffer, offset, length, [this](PackedReader& in) {
        readLatLong(in, position);
        mhz = in.i32();
        khz = in.i32();
        in.string(ident);
        in.string(name);
        in.string(fss);
        in.string(remarks);
        vorType = in.i32();
        in.string(tacan);
        readUsage(in);
        magneticVariation = in.f32();
    });
}

void VORElement::setFromIni(IniFile* ini) {
    readIniPosition(ini, position);
    mhz = readIniLow32(ini, "MHZ");
    khz = readIniLow32(ini, "KHZ");
    ident = readIniText(ini, "Ident");
    name = readIniText(ini, "Name");
    fss = readIniText(ini, "FSS");
    remarks = readIniText(ini, "Rem");
    tacan = readIniText(ini, "Tacan");
    const std::string kind = readIniText(ini, "VORType");
    vorType = KIND_VOR;
    for (int32_t k = KIND_VORTAC; k <= KIND_TACAN; ++k)
        if (kind == vorTypeWord(k)) vorType = k;
    readUsageFromIni(ini);
    readVariationFromIni(ini);
}

void VORElement::writeToIni(IniFile* ini) const {
    writeIniPosition(ini, position);
    writeIniNumber(ini, "MHZ", mhz);
    writeIniNumber(ini, "KHZ", khz);
    writeIniText(ini, "Ident", ident);
    writeIniText(ini, "Name", name);
    writeIniText(ini, "FSS", fss);
    writeIniText(ini, "Rem", remarks);
    writeIniText(ini, "Tacan", tacan);
    writeIniText(ini, "VORType", vorTypeWord(vorType));
    writeIniText(ini, "Type", elementTypeName(getType()));
    writeUsageToIni(ini);
    writeVariationToIni(ini);
}

std::string VORElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
    if (!full) return ident;
    return ident + " - " + name + " - " + vorTypeWord(vorType);
}

FrequencyMap VORElement::getNavFrequencies() const {
    FrequencyMap frequencies;
    if (hasVor(vorType)) frequencies["VOR"].push_back(Frequency{mhz, khz});
    if (hasTacan(vorType)) frequencies["TACAN: " + tacan].push_back(Frequency{0, 0});
    return frequencies;
}

std::string VORElement::createHTI(const units::UnitConverter*) const {
    std::string text = hti::kDivisionStart;
    if (remarks.empty() && fss.empty() && tacan.empty()) {
        text += hti::textElement("No detailed description available.");
        text += hti::kSeparator;
    }
    if (!tacan.empty()) {
        text += hti::textElement("Tacan channel: " + tacan);
        text += hti::kSeparator;
    }
    if (!fss.empty()) {
        text += hti::headingElement("FSS:");
        text += hti::kSeparator;
        text += hti::textElement(hti::transformSeparators(fss));
        text += hti::kSeparator;
    }
    text += hti::textElement("");
    if (!remarks.empty()) {
        text += hti::kSeparator;
        text += hti::remarksBlock(remarks);
    }
    text += hti::kEnd;
    return text;
}

void VORElement::merge(IChartElement* other) {
    if (other == nullptr || other->getType() != VOR) return;
    const auto& vor = *static_cast<const VORElement*>(other);
    if (!hasKnownFrequency()) {
        mhz = vor.mhz;
        khz = vor.khz;
    }
    if (name.empty() || name == "unnamed") name = vor.name;
    fss = joinDifferingTexts(fss, vor.fss);
    if (tacan.empty()) tacan = vor.tacan;
    mergeRadioCommon(vor);
    vorType = combinedKind(vorType, vor.vorType);
}
