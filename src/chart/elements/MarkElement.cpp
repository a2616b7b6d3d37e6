#include "chart/elements/MarkElement.h"

#include "chart/elements/ChartElementText.h"
#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"

MarkElement::MarkElement() { MarkElement::setDefaults(); }

void MarkElement::setDefaults() {
    position = ChartPosition();
    name = "unnamed";
    remarks.clear();
}

void MarkElement::write(std::ostream& out) const {
    writeRecord(out, getType(), [this](PackedWriter& w) {
        writeLatLong(w, position);
        w.string(name);
        w.string(remarks);
    });
}

bool MarkElement::readFromBuffer(const char* buffer, unsigned& offset, unsigned length) {
    return readFields(buffer, offset, length, [this](PackedReader& in) {
        readLatLong(in, position);
        in.string(name);
        in.string(remarks);
    });
}

void MarkElement::setFromIni(IniFile* ini) {
    readIniPosition(ini, position);
    remarks = readIniText(ini, "Rem");
    name = readIniText(ini, "Name");
}

void MarkElement::writeToIni(IniFile* ini) const {
    writeIniPosition(ini, position);
    writeIniText(ini, "Rem", remarks);
    writeIniText(ini, "Name", name);
    writeIniText(ini, "Type", elementTypeName(getType()));
}

std::string MarkElement::getIndicatedLabel(bool full, const units::UnitConverter*) const {
    return full ? name + " - Mark" : name;
}

std::string MarkElement::createHTI(const units::UnitConverter*) const { return hti::remarksOnlyText(remarks); }
