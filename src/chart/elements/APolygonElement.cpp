#include "chart/elements/APolygonElement.h"

#include "chart/elements/ChartIni.h"
#include "chart/elements/ChartRecord.h"
#include "util/mathUtils.h"

ChartPosition APolygonElement::getAreaDefiningPoint(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return ChartPosition();
    return vertices[static_cast<size_t>(index)];
}

void APolygonElement::recalculateBoundingBox() {
    bbAvail = calculateBoundingBox(bbNorthWest, bbSouthEast, bbArea, vertices);
}

void APolygonElement::readVertices(PackedReader& in, uint64_t count) {
    constexpr uint64_t kVertexSize = 16;
    if (count > in.remaining() / kVertexSize) {
        in.skip(in.remaining() + 1); // fails the reader
        return;
    }
    std::vector<ChartPosition> read(static_cast<size_t>(count));
    for (ChartPosition& p : read) readLongLat(in, p);
    vertices.swap(read);
}

void APolygonElement::writeVertices(PackedWriter& out) const {
    for (const ChartPosition& p : vertices) writeLongLat(out, p);
}

void APolygonElement::readIniVertices(const IniFile* ini, int32_t count, const std::string& sectionPrefix) {
    vertices.assign(static_cast<size_t>(count < 0 ? 0 : count), ChartPosition());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const std::string section = sectionPrefix + std::to_string(i);
        vertices[i].longitude = readIniDouble(ini, "Long", section);
        vertices[i].latitude = readIniDouble(ini, "Lat", section);
    }
}

void APolygonElement::writeIniVertices(IniFile* ini, const std::string& sectionPrefix) const {
    for (size_t i = 0; i < vertices.size(); ++i) {
        const std::string section = sectionPrefix + std::to_string(i);
        writeIniNumber(ini, "Long", vertices[i].longitude, section);
        writeIniNumber(ini, "Lat", vertices[i].latitude, section);
    }
}

int32_t readIniVertexCount(const IniFile* ini, const std::string& key) {
    const long long count = convertStringTo<long long>(readIniText(ini, key));
    return count < 0 || count > kMaxIniVertexCount ? 0 : static_cast<int32_t>(count);
}
