// Base of the kinds drawn as a vertex list (airspace, ground geometry): the
// first vertex is the element's position, every vertex an area-defining
// point, and a bounding box is derived from the vertices after each read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/elements/IChartElement.h"

class PackedReader;
class PackedWriter;

class APolygonElement : public IChartElement {
public:
    // The first vertex; (0, 0) without vertices.
    ChartPosition getPosition() const override { return getAreaDefiningPoint(0); }
    int getAreaDefiningPointCount() const override { return static_cast<int>(vertices.size()); }
    // Vertex `index`; (0, 0) outside the list.
    ChartPosition getAreaDefiningPoint(int index) const override;

    // Recomputes the box from the vertices: both corners are the first vertex
    // for one vertex, area 0; nothing but the area changes without vertices;
    // bbAvail only for more than one vertex.
    void recalculateBoundingBox();

    // Longitude first, in drawing order.
    std::vector<ChartPosition> vertices;
    ChartPosition bbNorthWest;
    ChartPosition bbSouthEast;
    bool bbAvail = false;
    double bbArea = 0.0; // square metres

protected:
    // `count` vertices of two f64 (longitude, latitude) replace the list; a
    // count the bytes left cannot hold fails the reader and leaves the list
    // alone, so a damaged count never sizes an allocation.
    void readVertices(PackedReader& in, uint64_t count);
    void writeVertices(PackedWriter& out) const;

    // Vertex i lives in the section sectionPrefix + i with "Long" and "Lat".
    void readIniVertices(const IniFile* ini, int32_t count, const std::string& sectionPrefix);
    void writeIniVertices(IniFile* ini, const std::string& sectionPrefix) const;
};

// A vertex count of an INI form: the leading decimal integer, or 0 when it is
// missing, negative or above kMaxIniVertexCount (far beyond real polygons, so
// a damaged file cannot make a reader allocate without bound).
constexpr int32_t kMaxIniVertexCount = 1000000;
int32_t readIniVertexCount(const IniFile* ini, const std::string& key);
