#include "chart/elements/WaypointElement.h"

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"

WaypointElement::WaypointElement() { WaypointElement::setDefaults(); }

void WaypointElement::setDefaults() {
    position = ChartPosition();
    ident = "0000";
    remarks.clear();
    setUsageDefaults();
    pub = true;
    rp = false;
}

void WaypointElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        writeLatLong(w, position);
        w.string(ident);
        w.string(remarks);
        writeUsage(w);
        w.flag(pub);
        w.flag(rp);
    });
}

bool WaypointElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    return readFields(buffer, offset, length, [this](PackedReader& in) {
        readLatLong(in, position);
        in.string(ident);
        in.string(remarks);
        readUsage(in);
        pub = in.flag();
        rp = in.flag();
    });
}

void WaypointElement::setFromIni(IniFile* ini) {
    readIniPosition(ini, position);
    remarks = readIniText(ini, "Rem");
    ident = readIniText(ini, "Ident");
    readUsageFromIni(ini);
    pub = readIniFlag(ini, "pub");
    rp = readIniFlag(ini, "rp");
}

void WaypointElement::writeToIni(IniFile* ini) const {
    writeIniPosition(ini, position);
    writeIniText(ini, "Rem", remarks);
    writeIniText(ini, "Ident", ident);
    writeIniText(ini, "Type", elementTypeName(getType()));
    writeUsageToIni(ini);
    writeIniFlag(ini, "pub", pub);
    writeIniFlag(ini, "rp", rp);
}

std::string WaypointElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
    if (!full) return ident;
    return pub ? ident + " - Waypoint" : "Waypoint (non public)";
}

std::string WaypointElement::createHTI(const units::UnitConverter*) const { return hti::remarksOnlyText(remarks); }

void WaypointElement::writeStaticData(char* bytes) const {
    writeUsageStaticData(bytes);
    bytes[1] = static_cast<char>(bytes[1] | (pub ? 0x08 : 0) | (rp ? 0x10 : 0));
}

void WaypointElement::merge(IChartElement* other) {
    if (other == nullptr || other->getType() != WAYPOINT) return;
    const auto& waypoint = *static_cast<const WaypointElement*>(other);
    if (!waypoint.remarks.empty() && waypoint.remarks != remarks)
        remarks = remarks.empty() ? waypoint.remarks : remarks + "\n" + waypoint.remarks;
    mergeUsage(waypoint);
    pub = pub || waypoint.pub;
    rp = rp || waypoint.rp;
}
